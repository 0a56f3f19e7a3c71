#include "ProgramOutput.h"

#include <QByteArray>
#include <QCoreApplication>

namespace ProgramOutput {

void printLine(FILE *stream, const QString &text)
{
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stream);
    std::fflush(stream);
}

void printMessage(FILE *stream, const QString &text)
{
    printLine(stream, QCoreApplication::applicationName() + QStringLiteral(": ") + text);
}

} // namespace ProgramOutput
