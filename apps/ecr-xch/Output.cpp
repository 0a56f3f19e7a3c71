#include "Output.h"

#include "FileNames.h"
#include "StandardStreams.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QJsonArray>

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

TTextLine &TOutput::BeginLine()
{
    FLine.Clear();
    return FLine;
}

void TOutput::EndLine()
{
    if (FJson)
        return;
    if (FileNames::HasStandIns()) {
        PrintLine(stdout, FLine.Text());
    } else {
        FLineText.truncate(0);
        FileNames::AppendShownUtf8(FLineText, FLine.Text());
        FLineText.append('\n');
        StandardOutput::Write(FLineText);
    }
    RaiseIfUnwritten();
}

void TOutput::PrintJson()
{
    StandardOutput::Write(FJsonText);
    FJsonText.truncate(0);
}

void TOutput::BeginList(const QString &Key, const QJsonObject &Around, const QString &Inner)
{
    if (!FJson)
        return;
    if (FListOpen)
        EndList();
    if (!FStarted)
        FWriter.BeginObject();
    FStarted = true;
    FListed << Key;
    FWriter.Key(Key);
    FListInObject = !Around.isEmpty() && !Inner.isEmpty();
    if (FListInObject) {
        FWriter.BeginObject();
        for (auto It = Around.begin(); It != Around.end(); ++It) {
            FWriter.Key(It.key());
            FWriter.Value(It.value());
        }
        FWriter.Key(Inner);
    }
    FWriter.BeginArray();
    FListOpen = true;
    PrintJson();
}

void TOutput::Item(const QJsonValue &Value)
{
    if (!FJson || !FListOpen)
        return;
    FWriter.Value(Value);
    EndItem();
}

TJsonWriter &TOutput::BeginItem()
{
    Q_ASSERT(FJson && FListOpen);
    return FWriter;
}

void TOutput::EndItem()
{
    PrintJson();
    RaiseIfUnwritten();
}

void TOutput::EndList()
{
    if (!FJson || !FListOpen)
        return;
    FWriter.EndArray();
    if (FListInObject)
        FWriter.EndObject();
    FListOpen = false;
    PrintJson();
}

void TOutput::KeepList(const QString &Key)
{
    if (!FJson || FKept.count(Key) > 0)
        return;
    auto List = std::make_unique<TKeptList>();
    List->Writer.BeginArray();
    FKept.emplace(Key, std::move(List));
}

TJsonWriter &TOutput::KeptList(const QString &Key)
{
    Q_ASSERT(FJson);
    KeepList(Key);
    return FKept.at(Key)->Writer;
}

int TOutput::Finish(int Status)
{
    if (FJson) {
        EndList();
        if (!FStarted)
            FWriter.BeginObject();
        FStarted = true;
        // The members not printed as lists, the kept lists among them, in the order of their
        // names: the document's order.
        auto Kept = FKept.begin();
        const auto PrintKept = [this, &Kept] {
            Kept->second->Writer.EndArray();
            FWriter.Key(Kept->first);
            FWriter.Raw(Kept->second->Text);
            ++Kept;
        };
        for (auto It = FDocument.begin(); It != FDocument.end(); ++It) {
            if (FListed.contains(It.key()))
                continue;
            while (Kept != FKept.end() && Kept->first < It.key())
                PrintKept();
            if (Kept != FKept.end() && Kept->first == It.key()) {
                PrintKept(); // in the member's place
                continue;
            }
            FWriter.Key(It.key());
            FWriter.Value(It.value());
        }
        while (Kept != FKept.end())
            PrintKept();
        FWriter.EndObject();
        FJsonText.append('\n');
        PrintJson();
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
