#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the options every program reads alike say, once parsed. A program's own options struct
// derives from it.
struct CommonOptions
{
    QString stateFile;     // the emulated device's state, by default the demo's
    bool stateFileGiven = false;
    int linkBaud = 0;      // 0 = no emulated link delay
    QString error;         // set when the arguments are wrong
    bool helpShown = false;
    bool versionShown = false;
    QString helpText;      // the help, the program's name in its usage line
};

// A program's command line on one parser, with the options the programs share: -h and --help
// first, --version, and for the programs that keep an emulated device --state and --link-baud.
// One dash names a long option as two do (-help, -version), in every program alike. The program
// adds its own options to parser() between the shared ones, in the order its help lists them.
class ProgramCommandLine
{
    Q_DECLARE_TR_FUNCTIONS(ProgramCommandLine)

public:
    explicit ProgramCommandLine(const QString &programName);

    QCommandLineParser &parser() { return m_parser; }
    const QCommandLineParser &parser() const { return m_parser; }

    // --state FILE; the description's %1 is the default file.
    void addStateOption(const QString &description);
    void addLinkBaudOption();
    // -v and --version, alike in every program.
    void addVersionOption();

    enum class Positionals { Refused, Taken };
    // Fills the shared options of Options. False when the command line cannot be read further (an
    // unknown option, a missing value, an argument where none is taken): Options.error says why.
    // A wrong value of a shared option is told in Options.error too, but leaves the rest readable.
    bool parse(const QStringList &arguments, CommonOptions &options, Positionals positionals = Positionals::Refused);

    // The help with the program's name in its usage line.
    QString helpText() const;
    bool helpAsked() const;
    bool versionAsked() const;

    // "NAME VERSION", of the application.
    static QString versionLine();
    // A wrong command line as told: the reason, and where to look.
    static QString usageError(const QString &reason);
    // What a program answers before it does anything else: the usage error (status 2), its help or
    // its version (0); std::nullopt when it goes on.
    static std::optional<int> answer(const CommonOptions &options);

private:
    QString m_programName;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    std::optional<QCommandLineOption> m_version;
    std::optional<QCommandLineOption> m_state;
    std::optional<QCommandLineOption> m_linkBaud;
};
