#pragma once

#include <QObject>

class QWidget;

// Puts the controls of Root's tree into view-only state: they keep their normal look and their
// focus, so that every value stays legible and can be selected and copied, but none takes a
// change. Edits and grids turn read-only; lists and check boxes let no click, key or wheel
// through that would change or open them. Disabling would do the same, but greys every value.
void MakeViewOnly(QWidget *Root);

// The same, to be undone: each control counts the holds on it (a read-only dialog, a page that
// could not be read) and takes changes again once the last one is released. Releasing a hold
// that was not taken does nothing.
void SetViewOnly(QWidget *Root, bool ViewOnly);

// Swallows the input that would change a list or a check box held view-only, leaving what moves
// the focus or leaves the window (Tab, Escape, Enter, Ctrl with Tab or Page keys, which switch
// tabs).
class TViewOnlyInputFilter : public QObject
{
    Q_OBJECT

public:
    explicit TViewOnlyInputFilter(QObject *Parent = nullptr);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
