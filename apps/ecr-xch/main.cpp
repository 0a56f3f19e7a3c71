// ecr-xch: the exchange file on the command line, on the exchange core and without widgets.
#include "Commands.h"
#include "Output.h"
#include "XchOptions.h"

#include "platform/Exception.h"

#include <QCoreApplication>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ecr-xch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ECRWIZARD_VERSION_STRING));

    QString HelpText;
    const TXchOptions Options = TXchOptions::Parse(QCoreApplication::arguments(), &HelpText);
    if (!Options.Error.isEmpty()) {
        PrintLine(stderr, QStringLiteral("ecr-xch: %1 (see --help)").arg(Options.Error));
        return ExitStatus::Failure;
    }
    if (Options.Help) {
        std::fputs(HelpText.toUtf8().constData(), stdout);
        return ExitStatus::Success;
    }
    if (Options.Version) {
        PrintLine(stdout, QStringLiteral("ecr-xch %1").arg(QCoreApplication::applicationVersion()));
        return ExitStatus::Success;
    }

    TOutput Out(Options.Json);
    int Status = ExitStatus::Failure;
    try {
        switch (Options.Command) {
        case TXchOptions::TCommand::Export:
            Out.Document().insert(QStringLiteral("command"), QStringLiteral("export"));
            Status = RunExport(Options, Out);
            break;
        case TXchOptions::TCommand::Import:
            Out.Document().insert(QStringLiteral("command"), QStringLiteral("import"));
            Status = RunImport(Options, Out);
            break;
        case TXchOptions::TCommand::Diff:
            Out.Document().insert(QStringLiteral("command"), QStringLiteral("diff"));
            Status = RunDiff(Options, Out);
            break;
        case TXchOptions::TCommand::Show:
            Out.Document().insert(QStringLiteral("command"), QStringLiteral("show"));
            Status = RunShow(Options, Out);
            break;
        case TXchOptions::TCommand::None:
            break;
        }
    } catch (...) {
        Out.Error(MessageOf(std::current_exception()));
        Status = ExitStatus::Failure;
    }
    Out.Flush();
    return Status;
}
