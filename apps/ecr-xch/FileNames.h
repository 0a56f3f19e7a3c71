#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// File names from the command line, used by their bytes. A name that is not valid UTF-8 (made
// where another encoding was in use) is kept in a QString with each byte that is not UTF-8 as an
// unpaired surrogate, U+DC80 to U+DCFF, so that its bytes come back exactly. Qt's file classes
// cannot spell such a name, so they are given another path to the same file (on Linux, through
// /proc/self/fd); messages and JSON show the name, each such byte as \xHH.
namespace FileNames {

QString FromArgument(const QByteArray &Argument);
QByteArray Bytes(const QString &Name);
// True when Qt's file classes spell the name as it is.
bool Spelled(const QString &Name);

// Text for a message: the paths that stand for names Qt cannot spell replaced by those names, and
// each byte that is not UTF-8 as \xHH.
QString Shown(const QString &Text);
// Whether any path stands for a name (see StandsFor): until one does, Shown() only spells the
// bytes that are not UTF-8, character by character.
bool HasStandIns();
// A byte that is not UTF-8 (0x80 to 0xFF) is kept as NameByteBase + the byte.
constexpr char16_t NameByteBase = 0xDC00;
// The byte that is not UTF-8 which C stands for, or -1; Shown() writes it as \xHH.
inline int NameByte(char16_t C)
{
    return C >= NameByteBase + 0x80 && C <= NameByteBase + 0xFF ? int(C - NameByteBase) : -1;
}
// Shown(Text).toUtf8() written at Out, which has room for four bytes a character, without a
// string of its own, while no path stands for a name; returns where it ends.
char *ShownUtf8(char *Out, QStringView Text);
// The room ShownUtf8() needs for Text.
inline qsizetype ShownUtf8Room(QStringView Text)
{
    return Text.size() * 4;
}

// A path by which Qt's classes read the file that is there under Name: Name itself when it is
// spelled; else the file opened by its bytes, kept open while the program runs. A file that
// cannot be opened so (it is not there) gets Name as shown, which is not there either.
QString ReadPath(const QString &Name);

// Messages and JSON show Name where Path stands for it (the standard input's copy stands for "-").
void StandsFor(const QString &Path, const QString &Name);

// A path for Name's place whether a file is there or not, as a lock beside it needs: Name itself
// when it is spelled; else its folder opened by its bytes and in it the name with its bytes that
// are not UTF-8 made U+FFFD.
QString SpelledPlace(const QString &Name);

} // namespace FileNames

// Where a file given by name is written: the name itself when it is spelled; else a new file
// beside the target under a spelled name (the target's permissions when it is there), which
// takes the target's name on Commit(), and is removed when the object goes before that. Raises
// the library's Exception when the target is a folder or not a plain file, or its folder takes no
// new file. A target that is a symbolic link is written through it, as the safe writer does.
class TWriteTarget
{
public:
    explicit TWriteTarget(const QString &Name);
    ~TWriteTarget();
    TWriteTarget(const TWriteTarget &) = delete;
    TWriteTarget &operator=(const TWriteTarget &) = delete;

    QString Path() const { return FPath; }
    void Commit();

private:
    void Reserve(unsigned Mode, bool Exists);

    QString FName;
    QString FPath;
    int FFolder = -1;    // the target's folder, opened by its bytes
    QByteArray FBase;    // the target's name in it
    QByteArray FStandIn; // the stand-in's name in it, until it takes the target's
};
