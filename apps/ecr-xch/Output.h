#pragma once

#include "JsonWriter.h"
#include "TextLine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>
#include <memory>

// What a command prints: text lines on stdout, or with --json one JSON document instead. A file
// name is shown as FileNames::Shown() shows it, in text and JSON alike.
//
// Stdout is buffered: line by line on a terminal, in large blocks otherwise (a pipe, a file), so
// that a long listing costs few writes. What was printed goes out before anything is written to
// stderr, so that the two keep their order where they meet.
class TOutput
{
public:
    explicit TOutput(bool Json);

    bool Json() const { return FJson; }
    // A line of the text form; nothing in the JSON form. Raises once the standard output cannot be
    // written, so that a command stops at its next line rather than working on unseen.
    void Line(const QString &Text);
    // Text as it is, in the text form.
    void Text(const QString &Text);
    // A line of the text form put together in place: BeginLine() gives it empty, EndLine() prints
    // it as Line() would. Only in the text form: a listing's line for each entry costs no string
    // of its own.
    TTextLine &BeginLine();
    void EndLine();
    // What was printed goes out now: a line that must be seen before a long step. Raises when it
    // could not go out.
    void FlushLines();
    // The JSON document's members; printed by Flush in the JSON form.
    QJsonObject &Document() { return FDocument; }
    // A list member of the document printed item by item as the items come, so that a long list
    // never waits in memory: the list is Key's value, or with Around, the member Inner of an
    // object that also holds Around's members. One list at a time; members of Document() named
    // as a list are left out. Nothing in the text form.
    void BeginList(const QString &Key, const QJsonObject &Around = QJsonObject(), const QString &Inner = QString());
    void Item(const QJsonValue &Item);
    // An item written straight as JSON text, with no QJsonValue made: BeginItem() gives the
    // document's writer, EndItem() prints what it wrote. Only in the JSON form, in an open list.
    TJsonWriter &BeginItem();
    void EndItem();
    void EndList();
    // A list member printed at the end, in its place among the document's members, for a list
    // made while another is printed: its items are kept meanwhile as JSON text, which takes a
    // fraction of the memory QJsonValues would. KeepList() makes it, empty; KeptList() gives the
    // writer of its items. Nothing in the text form.
    void KeepList(const QString &Key);
    TJsonWriter &KeptList(const QString &Key);
    // The end: the JSON document's members not yet printed, and everything out. Returns Status,
    // or when the standard output could not be written, the failure's (2), with the reason told
    // on stderr unless the command's error told it already.
    int Finish(int Status);

    // An error as one line on stderr, "ecr-xch: " first; in the JSON form also the document's
    // "error".
    void Error(const QString &Message);
    // Each warning as one line on stderr, "ecr-xch: warning: " first; in the JSON form also an
    // item of the document's "warnings".
    void Warn(const QStringList &Warnings);

private:
    // What the writer wrote goes out.
    void PrintJson();
    void RaiseIfUnwritten();

    bool FJson;
    QJsonObject FDocument;
    TJsonWriter FWriter{TJsonWriter::TStrings::NamesShown};
    bool FStarted = false;  // the document's opening brace written, and a list after it
    bool FListOpen = false;
    bool FListInObject = false; // the open list is the member of an object of its own
    QStringList FListed;    // the members printed as lists
    TTextLine FLine;

    std::map<QString, std::unique_ptr<TJsonWriter>> FKept;
};

// Writes Text, its file names shown, and a line end to the stream, in UTF-8. A line for stderr
// first sends what stdout holds; a line for stdout goes through StandardOutput.
void PrintLine(FILE *Stream, const QString &Text);

// A message of several lines (where, then why) as one line.
QString OneLine(const QString &Message);

// What is shown in place of a password, in text and in JSON alike.
inline QString HiddenPassword()
{
    return QStringLiteral("***");
}
