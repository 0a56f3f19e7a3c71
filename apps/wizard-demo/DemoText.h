#pragma once

#include <QCoreApplication>

// The translation context of the demo's command line messages; the dialog's own texts are the
// library's and stay Russian.
class Demo
{
    Q_DECLARE_TR_FUNCTIONS(Demo)
};
