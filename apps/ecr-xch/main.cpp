// ecr-xch: the exchange file on the command line, on the exchange core and without widgets.
#include "Commands.h"
#include "FileNames.h"
#include "Output.h"
#include "ProgramCommandLine.h"
#include "StopSignals.h"
#include "XchOptions.h"
#include "StandardStreams.h"
#include "ToolTranslation.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <csignal>
#include <exception>
#include <memory>

namespace {

// The program's arguments by their bytes, which QCoreApplication::arguments() would decode
// with loss where they are not UTF-8.
QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments << FileNames::FromArgument(QByteArray(argv[I]));
    return Arguments;
}

int Run(const TXchOptions &Options, TOutput &Out)
{
    TXchOptions Opened = Options;
    // The file a command reads is opened by its bytes; the one an export writes is written so.
    // "-" is the standard input, read whole into a file of its own first.
    std::unique_ptr<TStandardInput> Input;
    if (Options.Command != TXchOptions::TCommand::Export) {
        for (QString &File : Opened.Files) {
            if (File == QLatin1String("-")) {
                Input = std::make_unique<TStandardInput>();
                File = Input->Path();
            } else {
                File = FileNames::ReadPath(File);
            }
        }
        Opened.File = Opened.Files.first();
    }
    switch (Options.Command) {
    case TXchOptions::TCommand::Export:
        return RunExport(Opened, Out);
    case TXchOptions::TCommand::Import:
        return RunImport(Opened, Out);
    case TXchOptions::TCommand::Diff:
        return RunDiff(Opened, Out);
    case TXchOptions::TCommand::Show:
        return RunShow(Opened, Out);
    case TXchOptions::TCommand::None:
        break;
    }
    return ExitStatus::Failure;
}

} // namespace

int main(int argc, char *argv[])
{
    StandardStreams::HoldClosed();
    const StopSignals Stops(StopSignals::Ignored::StayIgnored);
#ifdef SIGXFSZ
    // A write past the file size limit then fails with its reason, told, instead of ending the
    // program unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecr-xch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ECRWIZARD_VERSION_STRING));
    ToolTranslation::Install(App, QStringLiteral("ecrwizard-tools"), ToolTranslation::CoreMessages::InProgramLanguage);

    QString HelpText;
    const TXchOptions Options = TXchOptions::Parse(ArgumentsOf(argc, argv), &HelpText);
    TOutput Out(Options.Json);
    Out.Document().insert(QStringLiteral("command"),
                          Options.CommandWord.isEmpty() ? QJsonValue() : QJsonValue(Options.CommandWord));
    if (!Options.Error.isEmpty()) {
        Out.Error(ProgramCommandLine::usageError(Options.Error));
        return Out.Finish(ExitStatus::Failure);
    }

    int Status = ExitStatus::Failure;
    try {
        if (Options.Help) {
            Out.Text(HelpText);
            Out.Document().insert(QStringLiteral("help"), HelpText);
            Status = ExitStatus::Success;
        } else if (Options.Version) {
            Out.Line(ProgramCommandLine::versionLine());
            Out.Document().insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
            Status = ExitStatus::Success;
        } else {
            Status = Run(Options, Out);
        }
    } catch (...) {
        Out.Error(MessageOf(std::current_exception()));
        Status = ExitStatus::Failure;
    }
    return Out.Finish(Status);
}
