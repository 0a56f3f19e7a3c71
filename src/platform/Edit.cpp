/*
 * Treats a length limit of 0 or less as QLineEdit's default maximum, and reports that maximum as
 * 0.
 */
#include "platform/Edit.h"

namespace {
constexpr int NoLimit = 32767; // QLineEdit's own default
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

TEdit::~TEdit() = default;

void TEdit::SetMaxLength(int length)
{
    setMaxLength(length > 0 ? length : NoLimit);
}

int TEdit::MaxLength() const
{
    return maxLength() == NoLimit ? 0 : maxLength();
}
