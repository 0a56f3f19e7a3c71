#include "XchOptions.h"

#include "XchText.h"

#include "ProgramCommandLine.h"

namespace {

QString Usage()
{
    return Xch::tr(
        "Usage:\n"
        "  ecr-xch [--device SPEC] export [--groups LIST] [--json] FILE\n"
        "  ecr-xch [--device SPEC] import [--dry-run] [--only-differing] [--no-backup] [--json] FILE...\n"
        "  ecr-xch [--device SPEC] diff [--json] FILE...\n"
        "  ecr-xch show [--json] FILE\n"
        "  ecr-xch --help | --version\n"
        "\n"
        "Exports the device's settings to an exchange file (.xch), writes a file into the device\n"
        "(saving what it changes to a backup first), compares a file with the device, or shows a\n"
        "file.\n"
        "\n"
        "SPEC is state:PATH (the emulated device kept in the state file PATH) or dbus:NAME (a\n"
        "driver served on the session bus under NAME). LIST names groups, comma-separated, by\n"
        "name or number: 0 Настройки (all), 1 Основные, 2 Оплата, 3 Клише/реклама.\n"
        "diff exits with 0 when the device holds the file, 1 when something differs, 2 on an\n"
        "error; the other commands with 0 on success and 2 on an error.\n"
        "FILE - is the standard input, or for export the standard output. Several FILEs of import\n"
        "and diff are taken as one, a later file's entry of a setting replacing an earlier one's\n"
        "and the pictures those of the last file that has any.\n");
}

TXchOptions::TCommand CommandNamed(const QString &Name)
{
    using C = TXchOptions::TCommand;
    if (Name == QLatin1String("export"))
        return C::Export;
    if (Name == QLatin1String("import"))
        return C::Import;
    if (Name == QLatin1String("diff"))
        return C::Diff;
    if (Name == QLatin1String("show"))
        return C::Show;
    return C::None;
}

} // namespace

TXchOptions TXchOptions::Parse(const QStringList &Arguments, QString *HelpText)
{
    ProgramCommandLine CommandLine(QStringLiteral("ecr-xch"));
    CommandLine.addVersionOption();
    QCommandLineParser &Parser = CommandLine.parser();
    const QCommandLineOption Device(QStringLiteral("device"),
                                    Xch::tr("The device: state:PATH or dbus:NAME (default: the "
                                            "emulated device of wizard-demo)."),
                                    Xch::tr("SPEC"));
    const QCommandLineOption Groups(QStringLiteral("groups"),
                                    Xch::tr("export: the groups to export, by name or number "
                                            "(default: everything, the pictures included)."),
                                    Xch::tr("LIST"));
    const QCommandLineOption DryRun(QStringLiteral("dry-run"),
                                    Xch::tr("import: write nothing, print what would change."));
    const QCommandLineOption OnlyDiffering(QStringLiteral("only-differing"),
                                           Xch::tr("import: write only the entries the device does not hold "
                                                   "yet, and back up only those."));
    const QCommandLineOption NoBackup(QStringLiteral("no-backup"),
                                      Xch::tr("import: save no backup of what the import changes."));
    const QCommandLineOption Json(QStringLiteral("json"), Xch::tr("Print one JSON document instead of text."));
    Parser.addOptions({Device, Groups, DryRun, OnlyDiffering, NoBackup, Json});
    Parser.addPositionalArgument(Xch::tr("command"), Xch::tr("export, import, diff or show."));
    Parser.addPositionalArgument(Xch::tr("FILE"), Xch::tr("The exchange file; - for the standard input or output."),
                                 Xch::tr("FILE..."));
    *HelpText = Usage() + QLatin1Char('\n')
                + Parser.helpText().section(QLatin1Char('\n'), 2).replace(QStringLiteral("<executable_name>"),
                                                                          QStringLiteral("ecr-xch"));

    TXchOptions Options;
    const auto Fail = [&Options](const QString &Message) {
        Options.Error = Message;
        return Options;
    };
    // What the answer's form is and what it answers are known even of a wrong command line.
    CommonOptions Common;
    const bool Parsed = CommandLine.parse(Arguments, Common, ProgramCommandLine::Positionals::Taken);
    Options.Json = Parser.isSet(Json);
    const QStringList Positional = Parser.positionalArguments();
    if (!Positional.isEmpty())
        Options.CommandWord = Positional.first();
    if (!Parsed)
        return Fail(Common.error);
    Options.Help = Common.helpShown;
    Options.Version = Common.versionShown;
    if (Options.Help || Options.Version)
        return Options;

    if (Positional.isEmpty())
        return Fail(Xch::tr("no command given"));
    Options.Command = CommandNamed(Positional.first());
    if (Options.Command == TCommand::None)
        return Fail(Xch::tr("unknown command \"%1\"").arg(Positional.first()));
    const bool Several = Options.Command == TCommand::Import || Options.Command == TCommand::Diff;
    if (Positional.size() < 2 || (!Several && Positional.size() != 2))
        return Fail(Several ? Xch::tr("%1 takes one FILE or more").arg(Positional.first())
                            : Xch::tr("%1 takes exactly one FILE").arg(Positional.first()));
    Options.Files = Positional.mid(1);
    Options.File = Options.Files.first();
    if (Options.Files.contains(QString()))
        return Fail(Xch::tr("the FILE is empty"));
    if (Options.Files.count(QStringLiteral("-")) > 1)
        return Fail(Xch::tr("the standard input (-) can be read only once"));

    Options.DryRun = Parser.isSet(DryRun);
    Options.OnlyDiffering = Parser.isSet(OnlyDiffering);
    Options.NoBackup = Parser.isSet(NoBackup);
    Options.GroupsGiven = Parser.isSet(Groups);
    if (Options.GroupsGiven)
        Options.Groups = Parser.value(Groups).split(QLatin1Char(','));
    if (Parser.isSet(Device))
        Options.Device = Parser.value(Device);

    if (Options.GroupsGiven && Options.Command != TCommand::Export)
        return Fail(Xch::tr("--groups belongs to export"));
    if ((Options.DryRun || Options.NoBackup || Options.OnlyDiffering) && Options.Command != TCommand::Import)
        return Fail(Xch::tr("--dry-run, --only-differing and --no-backup belong to import"));
    if (Parser.isSet(Device) && Options.Command == TCommand::Show)
        return Fail(Xch::tr("show reads only the file and takes no --device"));
    if (Options.Json && Options.Command == TCommand::Export && Options.File == QLatin1String("-"))
        return Fail(Xch::tr("export to - writes the file to the standard output, where --json cannot go too"));
    return Options;
}
