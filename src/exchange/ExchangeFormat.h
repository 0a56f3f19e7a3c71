#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// The pieces of the settings exchange file that both export and import rely on.
namespace ExchangeFormat {

inline QByteArray HeaderSection() { return QByteArrayLiteral("ECR"); }
inline QByteArray ValuesSection() { return QByteArrayLiteral("Values"); }
inline QByteArray CaptionsSection() { return QByteArrayLiteral("Captions"); }
inline QByteArray PicturesSection() { return QByteArrayLiteral("Pictures"); }
// The header's count of the file's entries ("Values", "Captions" and "Pictures" together), by
// which a reader tells a whole file from one cut short. Readers that do not know it pass it over.
inline QByteArray EntriesKey() { return QByteArrayLiteral("Entries"); }

// Control bytes (below 32) become 127 followed by the byte plus 32; 127 itself becomes 127, 159.
// Every other byte is kept, so an escaped text never holds a line break.
QByteArray EscapeCaption(const QByteArray &Text);
// 127 and the byte after it become that byte minus 32 (modulo 256); a lone 127 at the very end
// is kept as it is.
QByteArray UnescapeCaption(const QByteArray &Text);

// A driver text as a "Captions" entry: Windows-1251, escaped, in double quotes; and back, from
// an entry without its quotes, of a file in Windows-1251 or in UTF-8.
QByteArray CaptionEntry(const QString &Text);
QString CaptionFromEntry(const QByteArray &Entry, bool Utf8 = false);

// General floating-point text: at most 15 significant digits, no trailing zeros, the locale's
// decimal separator only with a fractional part, no group separators, exponent form ("1E15")
// from 1E15 up and below 1E-5.
QByteArray FormatValue(double Value, const QLocale &Locale);
// The reverse, taking the locale's decimal separator, a point or a comma; false (and Value
// untouched) for a text that is not a finite number, an empty one included.
bool ParseValue(const QByteArray &Text, const QLocale &Locale, double *Value);
// A "Values"/"Captions" key: a decimal integer; false when it is not one.
bool ParsePurpose(const QByteArray &Key, int *Purpose);

} // namespace ExchangeFormat
