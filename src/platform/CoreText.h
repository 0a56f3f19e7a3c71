#pragma once

#include <QCoreApplication>

// The core's messages, Russian in the code as the dialog shows them. A program that speaks
// another language loads their catalogue (ecrwizard-core); with none loaded they stay as written.
class CoreText
{
    Q_DECLARE_TR_FUNCTIONS(ecrwizard)
};
