#include "platform/Panel.h"

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

TPanel::~TPanel() = default;
