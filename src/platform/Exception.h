#pragma once

#include <QString>
#include <QByteArray>

#include <exception>

// The library's error type. Hosts catch it as std::exception; what() is the UTF-8 message.
class Q_DECL_EXPORT Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not convert to the number it should hold.
class Q_DECL_EXPORT ConversionError : public Exception
{
public:
    using Exception::Exception;
    ~ConversionError() override;
};

// The message of any error caught as an exception_ptr: the library's own, a standard one's
// what(), or a fixed text for anything else.
QString MessageOf(const std::exception_ptr &Error);
