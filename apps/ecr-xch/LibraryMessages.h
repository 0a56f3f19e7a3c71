#pragma once

#include <QString>

// The exchange core words its file messages in Russian for the dialog, which speaks Russian
// whatever the locale. ecr-xch speaks the user's language: a message of the core in one of the
// forms known here is said again in ecr-xch's own words, with the same names and numbers; any
// other is left as it is.
namespace LibraryMessages {

QString InToolLanguage(const QString &Message);

} // namespace LibraryMessages
