#include "platform/Exception.h"

#include "platform/CoreText.h"

Exception::Exception(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    return m_utf8.constData();
}

ConversionError::~ConversionError() = default;

QString MessageOf(const std::exception_ptr &Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const Exception &E) {
        return E.message();
    } catch (const std::exception &E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return CoreText::tr("Неизвестная ошибка");
    }
}
