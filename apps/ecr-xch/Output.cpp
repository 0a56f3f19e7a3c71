#include "Output.h"

#include "FileNames.h"
#include "ProgramOutput.h"
#include "StandardStreams.h"
#include "XchText.h"

#include "platform/Exception.h"

#include <QJsonArray>

#include <cstdio>
#include <unistd.h>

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
