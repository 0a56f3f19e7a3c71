#pragma once

#include <QCoreApplication>

// The translation context of fpemulator-service's own messages.
class FpService
{
    Q_DECLARE_TR_FUNCTIONS(FpService)
};
