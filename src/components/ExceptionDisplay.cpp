#include "components/ExceptionDisplay.h"

#include "components/QalMessageBox.h"
#include "platform/Exception.h"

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

} // namespace

void ShowException(const std::exception_ptr &error, QWidget *parent)
{
    // The message box has no owner: it stays on top of the task's windows by itself.
    Q_UNUSED(parent)
    if (error)
        ShowMessageBox(MessageOf(error), QalMessageBoxFlags::IconStop);
}
