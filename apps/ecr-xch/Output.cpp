#include "Output.h"

#include "FileNames.h"
#include "StandardStreams.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace StandardOutput {

namespace {
int FirstError = 0; // errno of the first write that failed
bool Raised = false; // and raised as the error of the command, which tells it
} // namespace

void Write(QByteArrayView Bytes)
{
    if (FirstError != 0 || Bytes.isEmpty())
        return;
    if (std::fwrite(Bytes.data(), 1, size_t(Bytes.size()), stdout) != size_t(Bytes.size()))
        FirstError = errno != 0 ? errno : EIO;
}

bool Flush()
{
    if (FirstError == 0 && std::fflush(stdout) != 0)
        FirstError = errno != 0 ? errno : EIO;
    return FirstError == 0;
}

bool Failed()
{
    return FirstError != 0;
}

QString Error()
{
    if (StandardStreams::OutputClosed())
        return Xch::tr("the standard output is closed");
    return Xch::tr("cannot write to the standard output: %1").arg(qt_error_string(FirstError));
}

void RaiseIfFailed()
{
    if (Flush())
        return;
    Raised = true;
    throw Exception(Error());
}

bool Told()
{
    return Raised;
}

} // namespace StandardOutput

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
    const QByteArray Bytes = FileNames::Shown(Text).toUtf8();
    if (Stream == stdout) {
        StandardOutput::Write(Bytes);
        StandardOutput::Write("\n");
        return;
    }
    StandardOutput::Flush();
    // One write: stderr is not buffered, and a message is not to be split.
    const QByteArray Line = Bytes + '\n';
    std::fwrite(Line.constData(), 1, size_t(Line.size()), Stream);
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
    // Written in place: a character takes at most four ("\\x1f"), and a caption is short.
    QString Result(Text.size() * 4 + 2, Qt::Uninitialized);
    char16_t *Out = reinterpret_cast<char16_t *>(Result.data());
    const auto Put = [&Out](QLatin1StringView Escape) {
        for (const char C : Escape)
            *Out++ = char16_t(C);
    };
    *Out++ = u'"';
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        // The control characters are U+0000 to U+001F and U+007F to U+009F, no others.
        const bool Control = U < 0x20 || (U >= 0x7F && U <= 0x9F);
        if (U == u'"' || U == u'\\') {
            *Out++ = u'\\';
            *Out++ = U;
        } else if (!Control) {
            *Out++ = U;
        } else if (U == u'\t') {
            Put(QLatin1StringView("\\t"));
        } else if (U == u'\n') {
            Put(QLatin1StringView("\\n"));
        } else if (U == u'\r') {
            Put(QLatin1StringView("\\r"));
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            *Out++ = u'\\';
            *Out++ = u'x';
            *Out++ = char16_t(Hex[U >> 4]);
            *Out++ = char16_t(Hex[U & 0xF]);
        }
    }
    *Out++ = u'"';
    Result.truncate(Out - reinterpret_cast<const char16_t *>(Result.constData()));
    return Result;
}

TOutput::TOutput(bool Json) : FJson(Json)
{
    // A terminal keeps the line buffering the C library gives it; anything else gets blocks as
    // large as a pipe holds.
    if (!isatty(STDOUT_FILENO))
        std::setvbuf(stdout, nullptr, _IOFBF, 64 * 1024);
}

void TOutput::Line(const QString &Text)
{
    if (FJson)
        return;
    PrintLine(stdout, Text);
    RaiseIfUnwritten();
}

void TOutput::Text(const QString &Text)
{
    if (FJson)
        return;
    StandardOutput::Write(FileNames::Shown(Text).toUtf8());
    RaiseIfUnwritten();
}

void TOutput::FlushLines()
{
    StandardOutput::RaiseIfFailed();
}

void TOutput::RaiseIfUnwritten()
{
    // Lines are buffered: only a failure already seen stops the command here.
    if (StandardOutput::Failed())
        StandardOutput::RaiseIfFailed();
}

namespace {

// A value as compact JSON text: inside an array of its own, that array's brackets left out.
QByteArray JsonText(const QJsonValue &Value)
{
    const QByteArray Text = QJsonDocument(QJsonArray{Value}).toJson(QJsonDocument::Compact);
    return Text.sliced(1, Text.size() - 2);
}

// An object's members as compact JSON text, without its braces.
QByteArray MembersText(const QJsonObject &Object)
{
    const QByteArray Text = QJsonDocument(Object).toJson(QJsonDocument::Compact);
    return Text.sliced(1, Text.size() - 2);
}

} // namespace

void TOutput::Print(QByteArrayView Text)
{
    StandardOutput::Write(Text);
}

void TOutput::BeginList(const QString &Key, const QJsonObject &Around, const QString &Inner)
{
    if (!FJson)
        return;
    if (FListOpen)
        EndList();
    Print(FStarted ? "," : "{");
    FStarted = true;
    FListed << Key;
    Print(JsonText(Key) + ':');
    if (Around.isEmpty() || Inner.isEmpty()) {
        Print("[");
        FListEnd = "]";
    } else {
        QByteArray Members = MembersText(Around);
        Print('{' + Members + (Members.isEmpty() ? "" : ",") + JsonText(Inner) + ":[");
        FListEnd = "]}";
    }
    FListOpen = true;
    FFirstItem = true;
}

void TOutput::Item(const QJsonValue &Value)
{
    if (!FJson || !FListOpen)
        return;
    if (!FFirstItem)
        Print(",");
    FFirstItem = false;
    Print(JsonText(ShownNames(Value)));
    RaiseIfUnwritten();
}

void TOutput::EndList()
{
    if (!FJson || !FListOpen)
        return;
    Print(FListEnd);
    FListOpen = false;
}

int TOutput::Finish(int Status)
{
    if (FJson) {
        EndList();
        QJsonObject Rest = ShownNames(FDocument).toObject();
        for (const QString &Key : std::as_const(FListed))
            Rest.remove(Key);
        if (!FStarted) {
            PrintLine(stdout, QString::fromUtf8(QJsonDocument(Rest).toJson(QJsonDocument::Compact)));
        } else {
            const QByteArray Members = MembersText(Rest);
            if (!Members.isEmpty())
                Print(',' + Members);
            Print("}\n");
        }
    }
    if (StandardOutput::Flush())
        return Status;
    if (!StandardOutput::Told())
        PrintLine(stderr, QStringLiteral("ecr-xch: ") + StandardOutput::Error());
    return 2;
}

void TOutput::Error(const QString &Message)
{
    const QString Text = OneLine(Message);
    PrintLine(stderr, QStringLiteral("ecr-xch: ") + Text);
    if (FJson)
        FDocument.insert(QStringLiteral("error"), Text);
}

void TOutput::Warn(const QStringList &Warnings)
{
    if (Warnings.isEmpty())
        return;
    QJsonArray Json = FDocument.value(QStringLiteral("warnings")).toArray();
    for (const QString &Warning : Warnings) {
        const QString Text = OneLine(Warning);
        PrintLine(stderr, Xch::tr("ecr-xch: warning: %1").arg(Text));
        if (FJson)
            Json.append(Text);
    }
    if (FJson)
        FDocument.insert(QStringLiteral("warnings"), Json);
}
