#include "Output.h"

#include "FileNames.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

QJsonValue ShownNames(const QJsonValue &Value)
{
    if (Value.isString())
        return FileNames::Shown(Value.toString());
    if (Value.isArray()) {
        QJsonArray Result;
        for (const QJsonValue &Item : Value.toArray())
            Result.append(ShownNames(Item));
        return Result;
    }
    if (Value.isObject()) {
        const QJsonObject Object = Value.toObject();
        QJsonObject Result;
        for (auto It = Object.begin(); It != Object.end(); ++It)
            Result.insert(It.key(), ShownNames(It.value()));
        return Result;
    }
    return Value;
}

} // namespace

void PrintLine(FILE *Stream, const QString &Text)
{
    const QByteArray Bytes = FileNames::Shown(Text).toUtf8() + '\n';
    std::fwrite(Bytes.constData(), 1, size_t(Bytes.size()), Stream);
    std::fflush(Stream);
}

QString OneLine(const QString &Message)
{
    QStringList Parts = Message.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &Part : Parts)
        Part = Part.trimmed();
    return Parts.join(QLatin1Char(' '));
}

QString QuotedText(const QString &Text)
{
    QString Result = QStringLiteral("\"");
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if (C == QLatin1Char('"') || C == QLatin1Char('\\'))
            Result += QLatin1Char('\\') + C;
        else if (U == u'\t')
            Result += QStringLiteral("\\t");
        else if (U == u'\n')
            Result += QStringLiteral("\\n");
        else if (U == u'\r')
            Result += QStringLiteral("\\r");
        else if (U < 0x20 || U == 0x7F || C.category() == QChar::Other_Control)
            Result += QStringLiteral("\\x%1").arg(int(U), 2, 16, QLatin1Char('0'));
        else
            Result += C;
    }
    return Result + QLatin1Char('"');
}

void TOutput::Line(const QString &Text)
{
    if (!FJson)
        PrintLine(stdout, Text);
}

void TOutput::Flush()
{
    if (FJson)
        PrintLine(stdout, QString::fromUtf8(QJsonDocument(ShownNames(FDocument).toObject()).toJson(QJsonDocument::Compact)));
}

void TOutput::Error(const QString &Message)
{
    const QString Text = OneLine(Message);
    PrintLine(stderr, QStringLiteral("ecr-xch: ") + Text);
    if (FJson)
        FDocument.insert(QStringLiteral("error"), Text);
}
