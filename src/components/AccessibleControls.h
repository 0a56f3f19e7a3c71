#pragma once

class QLabel;
class QWidget;

// What screen readers are told about the library's controls. Qt's own accessibility describes
// the standard widgets; these fill in what it cannot know: a number edit is a spin box with a
// value and a range, its step buttons say what they do, a list says what it sets (Qt names a
// list by its current item on X11), the gauge is a progress bar, and a control in view-only
// mode is read-only rather than merely unresponsive.

// Ties Label to Control: the label's mnemonic reaches the control, and the control's accessible
// name is the label's text without the "&" marks and the trailing colon.
void LabelControl(QLabel *Label, QWidget *Control);

// Marks Control as shown for reading only, or no longer so, for accessibility (view-only mode
// takes its input).
void MarkViewOnly(QWidget *Control, bool ViewOnly = true);

// Installs the library's accessible interfaces once per process (they are removed when the
// library is unloaded). Every form of the library calls it as it is made, before any of its
// controls is asked about; a control is never shown outside a form.
void EnsureAccessibleControls();
