#pragma once

#include "driver/DriverResults.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// Moving one setting between the driver and the controls that show it. The driver's
// result code decides: success shows the setting, a "not supported" code disables its
// controls (reads) or is passed over (writes), anything else raises an Exception with
// the driver's ResultDescription.
using ControlList = QList<QWidget *>;

double ReadValue(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column);
bool ReadCaption(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column,
                 QString &Text);
void WriteValue(int Purpose, const QVariant &Driver, double Value);
void WriteCaption(int Purpose, const QString &Text, const QVariant &Driver);

void ApplyCaptionLength(QWidget *Control, const QVariant &Driver, int Column);
bool HasNoGridRows(const QWidget *Control);
