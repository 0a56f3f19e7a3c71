#pragma once

#include <QDialog>
#include <QLabel>
#include <QList>
#include <QRect>

class QKeyEvent;
class QPushButton;
class QShowEvent;
class QTimer;

// The flag word of the message box, laid out as the system message box's flags.
namespace QalMessageBoxFlags {
constexpr quint32 ButtonSetMask = 0x0F;
constexpr quint32 IconMask = 0xF0;
constexpr quint32 FocusMask = 0xF00;
constexpr int FocusShift = 8;

constexpr quint32 IconStop = 0x10;
constexpr quint32 IconQuestion = 0x20;
constexpr quint32 IconExclamation = 0x30;
constexpr quint32 IconInformation = 0x40;
} // namespace QalMessageBoxFlags

// The modal results the box's buttons report.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// A plain-text label that keeps itself sized to its text: to the text's extent, or, with word
// wrap, to the height the text needs at the label's width. Every caption set through SetCaption
// is announced, so a form can keep a copy of it.
class TLabelEx : public QLabel
{
    Q_OBJECT

public:
    explicit TLabelEx(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &Text);
    void AdjustBounds();

Q_SIGNALS:
    void CaptionChanged(const QString &Text);

protected:
    void changeEvent(QEvent *event) override;
};

// The in-house message box: a text, an optional system icon and a set of Russian-captioned
// buttons chosen by a flag word, sized to its contents and closing itself after an optional
// timeout. Shown through ShowMessageBox.
class TfrmQalMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmQalMessageBox(QWidget *Owner = nullptr);
    ~TfrmQalMessageBox() override;

    // Builds the icon and the buttons from Tag, fits the box to the dialog font and sizes and
    // places everything around the text. Once, before the box is shown.
    void Prepare();

    // The flag word.
    quint32 Tag() const { return FTag; }
    void SetTag(quint32 Flags) { FTag = Flags; }
    // What the box reports when it is closed without a button.
    int CloseResult() const { return FCloseResult; }
    // What a timeout reports; 0 lets the timeout press the first button instead.
    int TimeoutResult() const { return FTimeoutResult; }
    void SetTimeoutResult(int Result) { FTimeoutResult = Result; }

    // The buttons btn1..btnN, in order.
    const QList<QPushButton *> &Buttons() const { return FButtons; }

    void setVisible(bool visible) override;
    // Every end of the modal loop passes here: a plain cancel becomes the set's close result.
    void done(int r) override;
    // Closing without a button (close box, Alt+F4) is a cancel.
    void reject() override;

    TLabelEx *lblText;
    QLabel *imgIcon;
    QLabel *stText;
    QTimer *tmrClose;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PrepareIcon();
    void CreateButtons();
    void ArrangeControls();
    void FocusButton();
    void tmrCloseTimer();

    QList<QPushButton *> FButtons;
    QPushButton *FCancelButton = nullptr;
    quint32 FTag = 0;
    int FCloseResult = 0;
    int FTimeoutResult = 0;
};

// Shows Text in a message box chosen by Flags and returns the modal result. A positive Timeout
// (milliseconds) closes the box by itself: with TimeoutResult, or else as its first button.
int ShowMessageBox(const QString &Text, quint32 Flags, int Timeout = 0, int TimeoutResult = 0);

// Centres Form on the desktop work area, keeping its size. With SetDesigned the position is
// final: showing the form does not place it again.
void CenterOnWorkArea(QWidget *Form, bool SetDesigned);

// The primary screen's work area, read on first use under each application.
QRect WorkArea();
