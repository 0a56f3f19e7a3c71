#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, checked: a known command with exactly the options it takes.
struct TXchOptions
{
    enum class TCommand { None, Export, Import, Diff, Show };

    TCommand Command = TCommand::None;
    QString File;
    QString Device;        // the --device spec; empty for the default device
    QStringList Groups;    // --groups, split at the commas; empty for everything
    bool GroupsGiven = false;
    bool DryRun = false;
    bool NoBackup = false;
    bool Json = false;
    bool Help = false;
    bool Version = false;
    QString Error;         // set when the command line is wrong

    static TXchOptions Parse(const QStringList &Arguments, QString *HelpText);
};
