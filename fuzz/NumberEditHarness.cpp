#include "FuzzHarness.h"

#include "components/QalNumberEdit.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

namespace FuzzHarness {

namespace {

// The input: one byte of options, then MinValue, MaxValue, Increment and a value for code
// (four bytes each, little-endian), one byte whose remainder by 12 is IntDecimals, then the
// text as UTF-8. Missing bytes count as zero.
//
// The text is typed character by character, except that U+0001..U+0014 press the editing
// keys of KeyTable; then it is pasted over the whole field; then set by code.
enum TOption : quint8 {
    opSigned = 1,
    opMaxBoundCheck = 2,
    opMinBoundCheck = 4,
    opEditorDisabled = 8,
    opReadOnly = 16,
};
constexpr qsizetype HeaderSize = 18;

struct TConfig
{
    quint8 Options = 0;
    int Min = 0;
    int Max = 0;
    int Increment = 0;
    int CodeValue = 0;
    int Decimals = 0;
    QString Text;

    bool Has(TOption O) const { return (Options & O) != 0; }
};

int Int32At(QByteArrayView Input, qsizetype At)
{
    quint32 V = 0;
    for (int I = 3; I >= 0; --I)
        V = (V << 8) | (At + I < Input.size() ? static_cast<unsigned char>(Input.at(At + I)) : 0u);
    return static_cast<int>(V);
}

TConfig Decode(QByteArrayView Input)
{
    TConfig C;
    C.Options = Input.size() > 0 ? static_cast<quint8>(Input.at(0)) : 0;
    C.Min = Int32At(Input, 1);
    C.Max = Int32At(Input, 5);
    C.Increment = Int32At(Input, 9);
    C.CodeValue = Int32At(Input, 13);
    C.Decimals = Input.size() > 17 ? static_cast<unsigned char>(Input.at(17)) % 12 : 0;
    if (Input.size() > HeaderSize)
        C.Text = QString::fromUtf8(Input.sliced(HeaderSize));
    return C;
}

// How the edit judges what a key does: typing (bounds only when their checks are set), a
// clipboard change or a step (both bounds always), or nothing to judge (caret and selection).
enum class TKind { Typing, Clipboard, Step, Caret };

struct TKey
{
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    TKind Kind;
    // The text the edit window makes of the old one before it is judged, where that is plain.
    enum { Other, Backspace, Delete } Edit = Other;
};

// U+0001 is KeyTable[0], and so on.
const TKey KeyTable[] = {
    {Qt::Key_Home, Qt::NoModifier, TKind::Caret},
    {Qt::Key_End, Qt::NoModifier, TKind::Caret},
    {Qt::Key_Left, Qt::NoModifier, TKind::Caret},
    {Qt::Key_Right, Qt::NoModifier, TKind::Caret},
    {Qt::Key_Left, Qt::ShiftModifier, TKind::Caret},
    {Qt::Key_Right, Qt::ShiftModifier, TKind::Caret},
    {Qt::Key_Home, Qt::ShiftModifier, TKind::Caret},
    {Qt::Key_Backspace, Qt::NoModifier, TKind::Typing, TKey::Backspace},
    {Qt::Key_Delete, Qt::NoModifier, TKind::Typing, TKey::Delete},
    {Qt::Key_Up, Qt::NoModifier, TKind::Step},
    {Qt::Key_Down, Qt::NoModifier, TKind::Step},
    {Qt::Key_A, Qt::ControlModifier, TKind::Caret},
    {Qt::Key_X, Qt::ControlModifier, TKind::Clipboard},
    {Qt::Key_V, Qt::ControlModifier, TKind::Clipboard},
    {Qt::Key_C, Qt::ControlModifier, TKind::Caret},
    {Qt::Key_Z, Qt::ControlModifier, TKind::Typing},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, TKind::Typing},
    {Qt::Key_Backspace, Qt::ControlModifier, TKind::Typing},
    {Qt::Key_Delete, Qt::ControlModifier, TKind::Typing},
    {Qt::Key_End, Qt::ShiftModifier, TKind::Caret},
};
constexpr int KeyCount = int(sizeof(KeyTable) / sizeof(KeyTable[0]));

// The number a text is when the edit may show it, judged apart from the edit's own code: an
// optional minus (signed edits only), one zero or digits without a leading zero, at most
// IntDecimals digits, within int.
std::optional<int> WellFormed(const QString &Text, const TConfig &C)
{
    const bool Negative = Text.startsWith(QLatin1Char('-'));
    if (Negative && !C.Has(opSigned))
        return std::nullopt;
    const QStringView Digits = QStringView(Text).sliced(Negative ? 1 : 0);
    if (Digits.isEmpty() || Digits.size() > C.Decimals)
        return std::nullopt;
    if (Digits.size() > 1 && Digits.front() == QLatin1Char('0'))
        return std::nullopt;
    qint64 Value = 0;
    for (const QChar D : Digits) {
        if (D < QLatin1Char('0') || D > QLatin1Char('9'))
            return std::nullopt;
        Value = Value * 10 + (D.unicode() - '0');
        if (Value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (Negative)
        Value = -Value;
    if (Value < std::numeric_limits<int>::min() || Value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(Value);
}

bool WithinBounds(int V, const TConfig &C)
{
    return V >= C.Min && V <= C.Max;
}

// What a change judged strictly leaves in the field: the new text when it is a number within
// both bounds, else the old text.
QString StrictOutcome(const QString &Old, const QString &New, const TConfig &C)
{
    const std::optional<int> V = WellFormed(New, C);
    return V && WithinBounds(*V, C) ? New : Old;
}

// The same for typing: the bounds count only where their checks are set.
bool TypingAccepts(const QString &New, const TConfig &C)
{
    const std::optional<int> V = WellFormed(New, C);
    return V && !C.Has(opReadOnly) && !C.Has(opEditorDisabled) && !(C.Has(opMaxBoundCheck) && *V > C.Max)
           && !(C.Has(opMinBoundCheck) && *V < C.Min);
}

// Qt's complaints about the calls the edit makes to its line edit, caught while an input runs.
class TLineEditWarnings
{
public:
    TLineEditWarnings() { Previous = qInstallMessageHandler(&Handler); }
    ~TLineEditWarnings() { qInstallMessageHandler(Previous); }
    TLineEditWarnings(const TLineEditWarnings &) = delete;
    TLineEditWarnings &operator=(const TLineEditWarnings &) = delete;

    static QStringList &Seen()
    {
        static QStringList All;
        return All;
    }

private:
    static void Handler(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
    {
        if (Message.startsWith(QLatin1String("QLineEdit::")))
            Seen().append(Message);
        if (Previous)
            Previous(Type, Context, Message);
    }

    static inline QtMessageHandler Previous = nullptr;
};

QApplication *Application()
{
    if (QApplication *App = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return App;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzz_numberedit";
    static char *Argv[] = {Name, nullptr};
    static QApplication *const App = new QApplication(Argc, Argv);
    return App;
}

class TEditRun
{
public:
    explicit TEditRun(const TConfig &Config)
        : C(Config)
    {
        Edit = new TQalIntNumberEdit(&Window);
        Edit->setObjectName(QStringLiteral("lveFuzz"));
        Edit->setGeometry(10, 10, 153, 21);
        Edit->SetUpDownButtons(true);
        Edit->SetSigned(C.Has(opSigned));
        Edit->SetMaxBoundCheck(C.Has(opMaxBoundCheck));
        Edit->SetMinBoundCheck(C.Has(opMinBoundCheck));
        Edit->SetEditorEnabled(!C.Has(opEditorDisabled));
        Edit->setReadOnly(C.Has(opReadOnly));
        Edit->SetMinValue(C.Min);
        Edit->SetMaxValue(C.Max);
        Edit->SetIncrement(C.Increment);
        Edit->SetIntDecimals(C.Decimals);
        QObject::connect(Edit, &TQalCustomNumberEdit::Change, Edit, [this] { ++Changes; });
        QObject::connect(Edit, &QLineEdit::textChanged, Edit, [this] { ++TextChanges; });
        // Showing offers the field a 0, judged like a value set by code.
        Window.show();
        const QString Offered = StrictOutcome(QString(), QStringLiteral("0"), C);
        if (Edit->text() != Offered)
            Fail(QStringLiteral("shown, the field holds \"%1\", not \"%2\"").arg(Edit->text(), Offered));
        CheckShown(QString());
    }

    void Type(const QString &Text)
    {
        for (const QChar Ch : Text) {
            const int Index = int(Ch.unicode()) - 1;
            if (Index >= 0 && Index < KeyCount)
                Press(KeyTable[Index]);
            else
                TypeCharacter(Ch);
        }
    }

    void PasteOverAll(const QString &Text)
    {
        QGuiApplication::clipboard()->setText(Text);
        Send(Qt::Key_A, Qt::ControlModifier, QString());
        const QString Old = Edit->text();
        const int Before = Changes;
        Send(Qt::Key_V, Qt::ControlModifier, QString());
        const QString Now = Edit->text();
        // The clipboard's own text may differ from what was put there (line breaks, say);
        // a number it holds is pasted unchanged.
        const QString Pasted = QGuiApplication::clipboard()->text();
        const bool Editable = !C.Has(opReadOnly) && !C.Has(opEditorDisabled);
        const QString Expected = Editable ? StrictOutcome(Old, Pasted, C) : Old;
        if (Now != Expected)
            Fail(QStringLiteral("pasting \"%1\" over \"%2\" left \"%3\", not \"%4\"").arg(Pasted, Old, Now, Expected));
        CheckChangeCount(Before, Old, Now, QStringLiteral("paste"));
        CheckShown(Old);
    }

    void SetTextFromCode(const QString &Text)
    {
        const QString Old = Edit->text();
        const int Before = Changes;
        Edit->setText(Text);
        const QString Expected = StrictOutcome(Old, Text, C);
        if (Edit->text() != Expected)
            Fail(QStringLiteral("text \"%1\" set by code over \"%2\" left \"%3\", not \"%4\"")
                     .arg(Text, Old, Edit->text(), Expected));
        Check(Changes == Before, "text set by code raised Change");
        CheckShown(Old);
    }

    void SetValue(int Value)
    {
        const QString Old = Edit->text();
        const int Before = Changes;
        Edit->SetValue(Value);
        const int Clamped = C.Min < C.Max ? std::clamp(Value, C.Min, C.Max) : Value;
        const QString Expected = StrictOutcome(Old, QString::number(Clamped), C);
        if (Edit->text() != Expected)
            Fail(QStringLiteral("Value := %1 over \"%2\" left \"%3\", not \"%4\"")
                     .arg(Value)
                     .arg(Old, Edit->text(), Expected));
        Check(Changes == Before, "a value set by code raised Change");
        CheckShown(Old);
    }

private:
    void Send(Qt::Key Key, Qt::KeyboardModifiers Modifiers, const QString &Text)
    {
        QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
        QApplication::sendEvent(Edit, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
        QApplication::sendEvent(Edit, &Release);
    }

    // The caret and the selection, which a refused edit puts back.
    struct TCaret
    {
        int Cursor = 0;
        int SelStart = -1;
        int SelLength = 0;
        // Qt's redo of a removed selection can leave a selection without a start (-1), and
        // what follows a cursor outside the text; what the line edit then makes of a keystroke
        // cannot be foreseen, and there is no caret or selection that could be put back.
        bool Broken = false;
        bool operator==(const TCaret &) const = default;
    };

    TCaret Caret() const
    {
        const int Start = Edit->selectionStart();
        const int Cursor = Edit->cursorPosition();
        const bool Broken = (Start < 0 && Edit->hasSelectedText()) || Cursor < 0 || Cursor > Edit->text().size();
        return {Cursor, Start, Start < 0 ? 0 : int(Edit->selectedText().size()), Broken};
    }

    // The text the edit window makes of Old by inserting Insert or deleting, before judging.
    static QString Candidate(const QString &Old, const TCaret &At, const QString &Insert, int Delete)
    {
        if (At.SelLength > 0)
            return Old.left(At.SelStart) + Insert + Old.mid(At.SelStart + At.SelLength);
        if (Delete < 0)
            return At.Cursor > 0 ? Old.left(At.Cursor - 1) + Old.mid(At.Cursor) : Old;
        if (Delete > 0)
            return Old.left(At.Cursor) + Old.mid(At.Cursor + 1);
        return Old.left(At.Cursor) + Insert + Old.mid(At.Cursor);
    }

    void Press(const TKey &K)
    {
        const QString Old = Edit->text();
        const TCaret Before = Caret();
        const int Count = Changes;
        const int TextCount = TextChanges;
        Send(K.Key, K.Modifiers, QString());
        const QString What = QStringLiteral("key %1").arg(QKeySequence(K.Key | K.Modifiers).toString());
        if (K.Edit != TKey::Other)
            ExpectTyping(Old, Before, TextCount, Candidate(Old, Before, QString(), K.Edit == TKey::Backspace ? -1 : 1), What);
        Judge(K.Kind, Old, Count, What);
    }

    void TypeCharacter(QChar Ch)
    {
        const QString Old = Edit->text();
        const TCaret Before = Caret();
        const int Count = Changes;
        const int TextCount = TextChanges;
        Send(Qt::Key(0), Qt::NoModifier, QString(Ch));
        const QString What = QStringLiteral("typing U+%1").arg(Ch.unicode(), 4, 16, QLatin1Char('0'));
        // A character the edit window does not insert can never make a number, so the
        // outcome is the same whether it inserts it or not.
        ExpectTyping(Old, Before, TextCount, Candidate(Old, Before, QString(Ch), 0), What);
        Judge(TKind::Typing, Old, Count, What);
    }

    // A typed change is kept exactly when it makes a number the typing rules allow; a refused
    // one leaves the text, the caret and the selection as they were. (When the line edit
    // changed nothing, the caret is its own business.)
    void ExpectTyping(const QString &Old, const TCaret &Before, int TextCount, const QString &New, const QString &What)
    {
        if (Before.Broken)
            return;
        const QString Now = Edit->text();
        const QString Expected = New != Old && TypingAccepts(New, C) ? New : Old;
        if (Now != Expected)
            Fail(QStringLiteral("%1 turned \"%2\" into \"%3\", not \"%4\"").arg(What, Old, Now, Expected));
        const bool PutBack = Now == Old && TextChanges != TextCount;
        if (PutBack && New != Old && !New.isEmpty() && Caret() != Before)
            Fail(QStringLiteral("%1 was refused but moved the caret or the selection in \"%2\"").arg(What, Old));
    }

    void Judge(TKind Kind, const QString &Old, int Count, const QString &What)
    {
        const QString Now = Edit->text();
        const auto Refuse = [&](const char *Why) {
            Fail(QStringLiteral("%1 turned \"%2\" into \"%3\": %4").arg(What, Old, Now, QString::fromUtf8(Why)));
        };
        if (Now != Old) {
            if (C.Has(opReadOnly))
                Refuse("the field is read-only");
            if (C.Has(opEditorDisabled) && Kind != TKind::Step)
                Refuse("the editor is disabled");
            if (Kind == TKind::Caret)
                Refuse("the key only moves the caret or the selection");
            if (const std::optional<int> V = WellFormed(Now, C)) {
                if ((Kind == TKind::Step || Kind == TKind::Clipboard) && !WithinBounds(*V, C))
                    Refuse("a change judged strictly left the bounds");
                if (C.Has(opMaxBoundCheck) && *V > C.Max)
                    Refuse("above the checked upper bound");
                if (C.Has(opMinBoundCheck) && *V < C.Min)
                    Refuse("below the checked lower bound");
            }
        }
        CheckChangeCount(Count, Old, Now, What);
        CheckShown(Old);
    }

    void CheckChangeCount(int Before, const QString &Old, const QString &Now, const QString &What)
    {
        const int Expected = Before + (Now != Old ? 1 : 0);
        if (Changes != Expected)
            Fail(QStringLiteral("%1 (\"%2\" to \"%3\") raised Change %4 times").arg(What, Old, Now).arg(Changes - Before));
    }

    // What holds after every event: the field shows a number of its own rules, or stays empty
    // only while it never held one; Value() is that number.
    void CheckShown(const QString &Old)
    {
        const QString Now = Edit->text();
        if (Now.isEmpty()) {
            if (!Old.isEmpty())
                Fail(QStringLiteral("the field became empty after \"%1\"").arg(Old));
            return;
        }
        const std::optional<int> V = WellFormed(Now, C);
        if (!V)
            Fail(QStringLiteral("the field shows \"%1\", which is not a number it may show").arg(Now));
        if (!Edit->IsWellFormed())
            Fail(QStringLiteral("the field shows \"%1\" but calls it malformed").arg(Now));
        try {
            if (Edit->Value() != *V)
                Fail(QStringLiteral("the field shows \"%1\" but Value() is %2").arg(Now).arg(Edit->Value()));
        } catch (const Exception &E) {
            Fail(QStringLiteral("Value() of \"%1\" raised: %2").arg(Now, E.message()));
        }
    }

    const TConfig &C;
    QWidget Window;
    TQalIntNumberEdit *Edit = nullptr;
    int Changes = 0;
    int TextChanges = 0; // every change of the text, put back ones included
};

} // namespace

void NumberEdit(QByteArrayView Input)
{
    Application();
    const TConfig C = Decode(Input);
    TLineEditWarnings::Seen().clear();
    {
        const TLineEditWarnings Catch;
        TEditRun Run(C);
        // Whatever the clipboard held before must not make this input behave differently.
        QGuiApplication::clipboard()->setText(C.Text);
        Run.Type(C.Text);
        Run.PasteOverAll(C.Text);
        Run.SetTextFromCode(C.Text);
        Run.SetValue(C.CodeValue);
        Run.SetValue(C.Increment);
    }
    // No event loop runs between inputs: what the window posted (and what it left to delete
    // later) is delivered now, and due timers fire (Qt's font cache is trimmed by one), so that
    // nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!TLineEditWarnings::Seen().isEmpty())
        Fail(QStringLiteral("the edit misused its line edit: %1").arg(TLineEditWarnings::Seen().constFirst()));
}

} // namespace FuzzHarness
