#include "Output.h"

#include "FileNames.h"
#include "ProgramOutput.h"
#include "StandardStreams.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QJsonArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace StandardOutput {

namespace {
int FirstError = 0; // errno of the first write that failed
bool Raised = false; // and raised as the error of the command, which tells it

// Blocks as large as a pipe holds, held here rather than in stdio's buffer: a listing writes a
// line or an item at a time, and a copy into this costs a fraction of an fwrite().
constexpr qsizetype BlockSize = 64 * 1024;
bool InBlocks = false;
char Block[BlockSize];
qsizetype Held = 0;

void Send(const char *Data, qsizetype Size)
{
    if (FirstError == 0 && Size > 0 && std::fwrite(Data, 1, size_t(Size), stdout) != size_t(Size))
        FirstError = errno != 0 ? errno : EIO;
}

void SendBlock()
{
    Send(Block, Held);
    Held = 0;
}
} // namespace

void WriteInBlocks()
{
    // stdio's buffer would only copy the blocks once more.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    InBlocks = true;
}

void Write(QByteArrayView Bytes)
{
    if (FirstError != 0 || Bytes.isEmpty())
        return;
    if (!InBlocks) {
        Send(Bytes.data(), Bytes.size());
        return;
    }
    if (Bytes.size() > BlockSize - Held) {
        SendBlock();
        if (Bytes.size() >= BlockSize) {
            Send(Bytes.data(), Bytes.size());
            return;
        }
    }
    std::memcpy(Block + Held, Bytes.data(), size_t(Bytes.size()));
    Held += Bytes.size();
}

bool Flush()
{
    SendBlock();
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
    const QString Shown = FileNames::Shown(Text);
    if (Stream != stdout) {
        StandardOutput::Flush();
        ProgramOutput::printLine(Stream, Shown);
        return;
    }
    StandardOutput::Write(Shown.toUtf8());
    StandardOutput::Write("\n");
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
        StandardOutput::WriteInBlocks();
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
    // Straight in UTF-8 unless a path stands for a name, which a line of text shows as Line()
    // does.
    FLine.Clear(FileNames::HasStandIns() ? TTextLine::TForm::String : TTextLine::TForm::Utf8);
    return FLine;
}

void TOutput::EndLine()
{
    if (FJson)
        return;
    if (FLine.Form() == TTextLine::TForm::String) {
        PrintLine(stdout, FLine.Text());
    } else {
        FLine << '\n';
        StandardOutput::Write(FLine.Utf8());
    }
    RaiseIfUnwritten();
}

void TOutput::PrintJson()
{
    StandardOutput::Write(FWriter.Text());
    FWriter.ClearText();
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
    auto List = std::make_unique<TJsonWriter>(TJsonWriter::TStrings::NamesShown);
    List->BeginArray();
    FKept.emplace(Key, std::move(List));
}

TJsonWriter &TOutput::KeptList(const QString &Key)
{
    Q_ASSERT(FJson);
    KeepList(Key);
    return *FKept.at(Key);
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
            Kept->second->EndArray();
            FWriter.Key(Kept->first);
            FWriter.Raw(Kept->second->Text());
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
        PrintJson();
        StandardOutput::Write("\n");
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
