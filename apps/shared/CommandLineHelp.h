#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

// The parser's help with the program's name in its usage line, where Qt puts the path it was
// started by (or a placeholder before the application object is made).
inline QString HelpWithProgramName(const QCommandLineParser &Parser, const QString &Name)
{
    QString Text = Parser.helpText();
    const qsizetype LineEnd = Text.indexOf(QLatin1Char('\n'));
    QString Usage = Text.left(LineEnd);
    const QString Started = QCoreApplication::instance() ? QCoreApplication::arguments().value(0) : QString();
    Usage.replace(QStringLiteral("<executable_name>"), Name);
    if (!Started.isEmpty())
        Usage.replace(Started, Name);
    return Usage + Text.mid(LineEnd);
}
