/*
 * Says a known Russian message of the core again in the tool's language. InToolLanguage() tries
 * the patterns in the order of Forms, takes the captures of the first that matches, and puts them
 * into the translated words with Filled(). A capture that is itself a message goes through
 * InToolLanguage() first. Compiled() makes the regular expressions once, at the first message, and
 * keeps them.
 */
#include "LibraryMessages.h"

#include "XchText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace LibraryMessages {

namespace {

// A form of the core's messages: the whole message matches Pattern, and Words (in the Xch
// context) takes its captures as %1, %2, ...; the capture Reason (from 1, 0 for none) is itself a
// message of the core.
struct RForm
{
    // A regular expression in UTF-8, without anchors of its own: Compiled() adds them. Literal
    // brackets and full stops need their backslashes.
    const char *Pattern;
    // Only marked for translation here; Xch::tr() looks it up at each match. Filled() reads one
    // digit after the percent sign, so a form can use %1 to %9.
    const char *Words;
    int Reason;
};

// The first match wins, so a form that also fits another's messages has to stand after it. The
// texts have to follow the core's wording to the letter, or the message stays in Russian. The lazy
// (.+?) ends a name at the first place where the rest fits: in "файл a.xch: это папка" it takes
// "a.xch" and leaves "это папка" as the reason.
constexpr RForm Forms[] = {
    {"Не удалось прочитать файл (.+?): (.+)", QT_TRANSLATE_NOOP("Xch", "cannot read the file %1: %2"), 2},
    {"Не удалось записать файл (.+?): (.+)", QT_TRANSLATE_NOOP("Xch", "cannot write the file %1: %2"), 2},
    {"Файл (.+) не найден\\.", QT_TRANSLATE_NOOP("Xch", "the file %1 does not exist."), 0},
    {"(.+) — папка, а не файл настроек\\.", QT_TRANSLATE_NOOP("Xch", "%1 is a folder, not a settings file."), 0},
    {"(.+) — канал или устройство, а не файл настроек\\.",
     QT_TRANSLATE_NOOP("Xch", "%1 is a pipe or a device, not a settings file."), 0},
    {"Файл (.+) не является файлом обмена настройками: в нём нет ни одного из разделов \\[ECR\\], \\[Values\\], "
     "\\[Captions\\] и \\[Pictures\\]\\.",
     QT_TRANSLATE_NOOP("Xch", "%1 is not a settings exchange file: it has none of the sections [ECR], [Values], "
                              "[Captions] and [Pictures]."),
     0},
    {"Файл (.+) записан в UTF-8, но байт 0x([0-9a-f]+) по смещению (\\d+) — не UTF-8: файл повреждён\\.",
     QT_TRANSLATE_NOOP("Xch", "the file %1 says it is UTF-8, but the byte 0x%2 at offset %3 is not: the file "
                              "is damaged."),
     0},
    {"Файл (.+) оборван: его последняя строка не закончена\\.",
     QT_TRANSLATE_NOOP("Xch", "the file %1 is cut short: its last line does not end."), 0},
    {"Файл (.+), раздел \\[ECR\\], ключ \"(.+)\": число записей — не целое число: \"(.*)\"\\.",
     QT_TRANSLATE_NOOP("Xch", "file %1, section [ECR], key \"%2\": the number of entries is not a whole number: "
                              "\"%3\"."),
     0},
    {"Файл (.+) оборван или дополнен: в нём записей (\\d+), а его заголовок \\(\\[ECR\\] (\\w+)\\) говорит о (\\d+)\\.",
     QT_TRANSLATE_NOOP("Xch", "the file %1 is cut short or added to: it holds %2 entries, and its header "
                              "([ECR] %3) says %4."),
     0},
    {"Файл (.+), раздел \\[(.+)\\], ключ \"(.*)\": настройка (\\d+) уже задана выше; записана первая из её "
     "записей, эта пропущена\\.",
     QT_TRANSLATE_NOOP("Xch", "file %1, section [%2], key \"%3\": setting %4 is set above already; its first "
                              "entry is written, this one passed over."),
     0},
    {"Файл (.+): ещё записей настроек, уже заданных выше: (\\d+); все они пропущены\\.",
     QT_TRANSLATE_NOOP("Xch", "file %1: %2 more entries of settings set above already; all passed over."), 0},
    // Why a file cannot be read or written.
    {"это папка", QT_TRANSLATE_NOOP("Xch", "it is a folder"), 0},
    {"это не обычный файл", QT_TRANSLATE_NOOP("Xch", "it is not a plain file"), 0},
    {"файл больше (\\d+) МБ", QT_TRANSLATE_NOOP("Xch", "the file is larger than %1 MB"), 0},
    {"имя файла не задано", QT_TRANSLATE_NOOP("Xch", "no file name is given"), 0},
    {"файл защищён от записи", QT_TRANSLATE_NOOP("Xch", "the file is write-protected"), 0},
    {"нет папки (.+)", QT_TRANSLATE_NOOP("Xch", "there is no folder %1"), 0},
    {"имя файла длиннее, чем допускает папка", QT_TRANSLATE_NOOP("Xch", "the name is longer than the folder allows"), 0},
    {"в папке (.+?) нельзя создать файл: (.+)", QT_TRANSLATE_NOOP("Xch", "no file can be made in the folder %1: %2"), 0},
    {"в папке (.+) нельзя создать временный файл",
     QT_TRANSLATE_NOOP("Xch", "no temporary file can be made in the folder %1"), 0},
    {"запись не выполнена", QT_TRANSLATE_NOOP("Xch", "the write was not done"), 0},
};

struct RCompiled
{
    QRegularExpression Pattern;
    // Points into Forms, which lives as long as the program, so it stays valid for the kept list.
    const RForm *Form;
};

const QList<RCompiled> &Compiled()
{
    static const QList<RCompiled> List = [] {
        QList<RCompiled> Result;
        // By reference, since the address of Form is kept. anchoredPattern() wraps the pattern in
        // a group that does not capture, so the capture numbers stay those of %1, %2 and Reason.
        // The dot matches line breaks too, so that a name holding one is still recognised.
        for (const RForm &Form : Forms)
            Result.append({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(Form.Pattern)),
                                              QRegularExpression::DotMatchesEverythingOption),
                           &Form});
        return Result;
    }();
    return List;
}

// Words with %1, %2, ... replaced in one pass, so that a name holding "%2" stays as it is.
QString Filled(const QString &Words, const QStringList &Values)
{
    QString Result;
    for (qsizetype I = 0; I < Words.size(); ++I) {
        // The digit after this character, or -1 when there is none, as at the end of Words. A
        // number without a value, such as %0 or %3 with two values, is copied as it stands.
        const int Number = I + 1 < Words.size() ? Words.at(I + 1).digitValue() : -1;
        if (Words.at(I) == QLatin1Char('%') && Number >= 1 && Number <= Values.size()) {
            Result += Values.at(Number - 1);
            ++I;
        } else {
            Result += Words.at(I);
        }
    }
    return Result;
}

} // namespace

QString InToolLanguage(const QString &Message)
{
    for (const RCompiled &Known : Compiled()) {
        const QRegularExpressionMatch Match = Known.Pattern.match(Message);
        if (!Match.hasMatch())
            continue;
        QStringList Values;
        for (int Group = 1; Group <= Match.lastCapturedIndex(); ++Group) {
            const QString Captured = Match.captured(Group);
            // The reason is shorter than the message around it, so the recursion ends. "Не удалось
            // записать файл b.xch: нет папки c" gives "there is no folder c" for the inner part,
            // then "cannot write the file b.xch: there is no folder c". A reason of no known form
            // is put in unchanged.
            Values << (Group == Known.Form->Reason ? InToolLanguage(Captured) : Captured);
        }
        return Filled(Xch::tr(Known.Form->Words), Values);
    }
    return Message;
}

} // namespace LibraryMessages
