#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, checked: a known command with exactly the options it takes.
struct TXchOptions
{
    enum class TCommand { None, Export, Import, Diff, Show };

    TCommand Command = TCommand::None;
    QString CommandWord;   // the command as given, known or not; empty when none was
    QString File;          // as FileNames keeps a name from the command line; the first of Files
    QStringList Files;     // import and diff take several, merged, a later one winning
    QString Device;        // the --device spec, likewise; empty for the default device
    QStringList Groups;    // --groups, split at the commas; empty for everything
    bool GroupsGiven = false;
    bool DryRun = false;
    bool OnlyDiffering = false;
    bool NoBackup = false;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    QString Error;         // set when the command line is wrong; Json and CommandWord are set still

    // Arguments as FileNames::FromArgument makes them of the program's.
    static TXchOptions Parse(const QStringList &Arguments, QString *HelpText);
};
