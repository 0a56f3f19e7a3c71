#include "ProgramCommandLine.h"

#include "CommandLineHelp.h"
#include "ProgramOutput.h"

#include "FpDeviceAddress.h"

ProgramCommandLine::ProgramCommandLine(const QString &programName)
    : m_programName(programName)
    , m_help({QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help and exit."))
{
    // Qt's own options (-style, -platform) are gone by the time the command line is parsed, and
    // take one dash: the programs' own take it too.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
}

void ProgramCommandLine::addStateOption(const QString &description)
{
    m_state.emplace(QStringLiteral("state"), description.arg(FpDeviceAddress::DefaultStateFile()), tr("FILE"));
    m_parser.addOption(*m_state);
}

void ProgramCommandLine::addLinkBaudOption()
{
    m_linkBaud.emplace(QStringLiteral("link-baud"), tr("Emulate the serial link's delay at N baud (0: none)."),
                       tr("N"));
    m_parser.addOption(*m_linkBaud);
}

void ProgramCommandLine::addVersionOption()
{
    // Not Qt's own option, whose text differs from the other options' and is Qt's to translate.
    m_version.emplace(QStringList{QStringLiteral("v"), QStringLiteral("version")}, tr("Show the version and exit."));
    m_parser.addOption(*m_version);
}

bool ProgramCommandLine::parse(const QStringList &arguments, CommonOptions &options, Positionals positionals)
{
    options.helpText = helpText();
    if (!m_parser.parse(arguments)) {
        options.error = m_parser.errorText();
        return false;
    }
    if (positionals == Positionals::Refused && !m_parser.positionalArguments().isEmpty()) {
        options.error = tr("Unexpected argument: %1").arg(m_parser.positionalArguments().constFirst());
        return false;
    }
    options.helpShown = helpAsked();
    options.versionShown = versionAsked();
    if (m_state) {
        options.stateFileGiven = m_parser.isSet(*m_state);
        options.stateFile =
            options.stateFileGiven ? m_parser.value(*m_state) : FpDeviceAddress::DefaultStateFile();
    }
    if (m_linkBaud && m_parser.isSet(*m_linkBaud)) {
        const QString given = m_parser.value(*m_linkBaud);
        bool ok = false;
        options.linkBaud = given.toInt(&ok);
        if (!ok || options.linkBaud < 0)
            options.error = tr("--link-baud needs a baud rate such as 9600 or 115200, not \"%1\".").arg(given);
    }
    return true;
}

QString ProgramCommandLine::helpText() const
{
    return HelpWithProgramName(m_parser, m_programName);
}

bool ProgramCommandLine::helpAsked() const
{
    return m_parser.isSet(m_help);
}

bool ProgramCommandLine::versionAsked() const
{
    return m_version && m_parser.isSet(*m_version);
}

QString ProgramCommandLine::versionLine()
{
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
}

QString ProgramCommandLine::usageError(const QString &reason)
{
    return tr("%1 (see --help)").arg(reason);
}

std::optional<int> ProgramCommandLine::answer(const CommonOptions &options)
{
    if (!options.error.isEmpty()) {
        ProgramOutput::printMessage(stderr, usageError(options.error));
        return 2;
    }
    if (options.helpShown) {
        ProgramOutput::printLine(stdout, options.helpText);
        return 0;
    }
    if (options.versionShown) {
        ProgramOutput::printLine(stdout, versionLine());
        return 0;
    }
    return std::nullopt;
}
