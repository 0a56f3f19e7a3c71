#include "wizard/SettingTransfer.h"

#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"
#include "platform/Edit.h"
#include "platform/Exception.h"
#include "platform/StringGrid.h"

#include <QWidget>

namespace {

void DisableControls(const ControlList &Controls)
{
    for (QWidget *control : Controls)
        control->setEnabled(false);
}

QWidget *FirstControl(const ControlList &Controls)
{
    if (Controls.isEmpty() || !Controls.first())
        throw Exception(QStringLiteral("Не задан элемент управления для настройки."));
    return Controls.first();
}

QString ReadCaptionDirect(const QVariant &Driver)
{
    QObject *dispatch = DriverAccess::DriverObject(Driver);
    QVariant result;
    GetDispProperty(dispatch, GetDispID(dispatch, "Caption"), result);
    // A failed read is empty text; an answer that is no text at all is an error, not an empty
    // caption that a later write would put into the device.
    return result.isValid() ? DriverAccess::TextResult("Caption", result) : QString();
}

void CheckWriteResult(int Code, const QVariant &Driver)
{
    if (ClassifyResult(Code, TResultUse::ControlWrite) == TResultClass::Error)
        RaiseDriverError(Driver);
}

} // namespace

double ReadValue(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column)
{
    QWidget *first = FirstControl(Controls);
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    const TResultClass result = ClassifyResult(DriverAccess::Call(Driver, "GetValue"), TResultUse::ControlRead);
    if (result == TResultClass::Success) {
        ApplyCaptionLength(first, Driver, Column);
        return DriverAccess::GetDouble(Driver, "Value");
    }
    if (result == TResultClass::PassedOver) {
        if (HasNoGridRows(first))
            DisableControls(Controls);
        return 0.0;
    }
    RaiseDriverError(Driver);
}

bool ReadCaption(int Purpose, const QVariant &Driver, const ControlList &Controls, int Column,
                 QString &Text)
{
    QWidget *first = FirstControl(Controls);
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    const TResultClass result = ClassifyCaptionRead(DriverAccess::Call(Driver, "GetCaption"), Purpose);
    if (result == TResultClass::Success) {
        ApplyCaptionLength(first, Driver, Column);
        Text = ReadCaptionDirect(Driver);
        return true;
    }
    if (result == TResultClass::PassedOver) {
        if (HasNoGridRows(first))
            DisableControls(Controls);
        Text.clear();
        return false;
    }
    RaiseDriverError(Driver);
}

void WriteValue(int Purpose, const QVariant &Driver, double Value)
{
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    DriverAccess::Put(Driver, "Value", Value);
    CheckWriteResult(DriverAccess::Call(Driver, "SetValue"), Driver);
}

void WriteCaption(int Purpose, const QString &Text, const QVariant &Driver)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(Driver, "Caption", Text);
    CheckWriteResult(DriverAccess::Call(Driver, "SetCaption"), Driver);
}

void ApplyCaptionLength(QWidget *Control, const QVariant &Driver, int Column)
{
    if (auto *grid = qobject_cast<TStringGrid *>(Control)) {
        if (Column == grid->FixedCols()) {
            grid->SetTag(grid->Tag() + 1);
            grid->SetRowCount(grid->Tag() + grid->FixedRows());
        }
        grid->SetObject(Column, 0, DriverAccess::GetInt(Driver, "MaxCaptionLength"));
        return;
    }
    if (auto *edit = qobject_cast<TEdit *>(Control))
        edit->SetMaxLength(DriverAccess::GetInt(Driver, "MaxCaptionLength"));
}

bool HasNoGridRows(const QWidget *Control)
{
    if (const auto *grid = qobject_cast<const TStringGrid *>(Control))
        return grid->Tag() == 0;
    return true;
}
