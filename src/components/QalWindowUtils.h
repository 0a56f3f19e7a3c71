#pragma once

class QFont;
class QWidget;

// Fits Form to Font: scales the form and its controls by the font's size ratio, capped so the
// form still fits the screen less the reserved room, then gives the form that font. A null Font
// changes nothing. Returns the scale factor used.
double FitFormToFont(QWidget *Form, const QFont *Font, int ReservedWidth, int ReservedHeight);

// Gives every descendant of Control that has a font of its own Font's family and style while
// keeping its own size. Descendants that take their parent's font follow it anyway.
void ApplyFontToChildren(QWidget *Control, const QFont &Font);

// Whether Window's window is on the screen: shown, and not merely being shown (a dialog reading
// its pages while it opens is visible to Qt before the windowing system shows it).
bool IsOnScreen(const QWidget *Window);

// Makes Wnd the active window again, if it is still an enabled, visible top-level window of this
// thread. Wnd may be null.
void ReactivateWindow(QWidget *Wnd);

// Scales the geometry of Form and of all its controls by M / D (rounded like MulDiv). A window
// that was never given a size keeps taking it from its contents.
void ScaleBy(QWidget *Form, int M, int D);
