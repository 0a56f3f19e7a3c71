#include "components/ExceptionDisplay.h"

#include "components/QalMessageBox.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QMetaObject>

void ShowException(const std::exception_ptr &error, QWidget *parent)
{
    // The message box has no owner: it stays on top of the task's windows by itself.
    Q_UNUSED(parent)
    if (error)
        ShowMessageBox(MessageOf(error), QalMessageBoxFlags::IconStop);
}

void ShowExceptionLater(std::exception_ptr Error)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [Error] { ShowException(Error); }, Qt::QueuedConnection);
}
