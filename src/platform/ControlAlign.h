#pragma once

class QWidget;

// How a control placed in a host fills it: at the top with its own height, or the
// whole space the top-aligned controls leave.
enum class TAlign { None = 0, Top = 1, Client = 5 };

// Places Control into Host: top-aligned controls stack from the top in the order they
// are placed, a client-aligned one takes the rest. Host gets a layout for it when it
// has none; controls with TAlign::None keep the geometry they have.
void AlignInHost(QWidget *Host, QWidget *Control, TAlign Align);
