#pragma once

#include <QCoreApplication>

// The translation context of ecr-xch's own messages.
class Xch
{
    Q_DECLARE_TR_FUNCTIONS(Xch)
};
