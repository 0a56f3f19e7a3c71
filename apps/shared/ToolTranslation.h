#pragma once

class QCoreApplication;
class QString;

// The programs speak the language of the user's locale (LC_ALL, LC_MESSAGES, LANG, then LANGUAGE):
// their own messages from their catalogue (Name: ecrwizard-tools, ecrwizard-demo) and Qt's (the command line parser's) from
// qtbase. The catalogues are looked up beside the program, where both the build and an install
// put them (../share/ecrwizard/translations). The English catalogue is always loaded under the
// locale's: it holds the English plural forms of the messages that count. The library core's
// messages, when asked for, come from ecrwizard-core: English unless the program speaks Russian.
namespace ToolTranslation {

// Whether the library core's messages (Russian in the code, as the dialog shows them) follow the
// program's language: a program that shows the dialog leaves them as they are.
enum class CoreMessages { AsWritten, InProgramLanguage };

void Install(QCoreApplication &App, const QString &Name, CoreMessages Core = CoreMessages::AsWritten);
// Drops Qt's own catalogue of the locale: the demo's dialog speaks Russian whatever the locale,
// and Qt's dialogs with it.
void RemoveQtCatalogue(QCoreApplication &App);
// The folder of the catalogues.
QString Folder();

} // namespace ToolTranslation
