/*
 * Shows a caught error to the user in a critical message box and returns once it is closed.
 */
#include "platform/ExceptionDisplay.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString MessageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка");
    }
}

void ShowMessage(const QString &text, QWidget *parent)
{
    // Without a given parent the box belongs to the active window, if there is one.
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ExceptionMessageBox"));
    box.exec();
}

} // namespace

void ShowException(const std::exception_ptr &error, QWidget *parent)
{
    // A null pointer shows nothing; it must not reach rethrow_exception.
    if (error)
        ShowMessage(MessageOf(error), parent);
}
