#include "ToolTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const char QtCatalogueName[] = "ecrwizard-qt-catalogue";

QTranslator *Load(QCoreApplication &App, const QLocale &Locale, const QString &Name, const QString &Folder)
{
    auto *Translator = new QTranslator(&App);
    if (!Translator->load(Locale, Name, QStringLiteral("_"), Folder)) {
        delete Translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(Translator);
    return Translator;
}

// gettext's rule, which Qt does not keep: LANGUAGE counts only when the messages' locale is not C.
QLocale MessagesLocale()
{
    QString Messages = qEnvironmentVariable("LC_ALL");
    if (Messages.isEmpty())
        Messages = qEnvironmentVariable("LC_MESSAGES");
    if (Messages.isEmpty())
        Messages = qEnvironmentVariable("LANG");
    const QString Name = Messages.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (Name.isEmpty() || Name == QLatin1String("C") || Name == QLatin1String("POSIX"))
        return QLocale::c();
    return QLocale();
}

} // namespace

namespace ToolTranslation {

QString Folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ecrwizard/translations");
}

void Install(QCoreApplication &App, const QString &Name, CoreMessages Core)
{
    const QString Catalogues = Folder();
    Load(App, QLocale(QLocale::English), Name, Catalogues);
    const QLocale Locale = MessagesLocale();
    const QTranslator *Own = nullptr;
    if (Locale.language() != QLocale::C && Locale.language() != QLocale::English) {
        Own = Load(App, Locale, Name, Catalogues);
        if (QTranslator *QtMessages = Load(App, Locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QtMessages->setObjectName(QLatin1String(QtCatalogueName));
    }
    // The core speaks Russian by itself; in whatever else the program speaks (English when it has
    // no catalogue of the locale's language) its messages are English.
    const bool Russian = Own && QLocale(Own->language()).language() == QLocale::Russian;
    if (Core == CoreMessages::InProgramLanguage && !Russian)
        Load(App, QLocale(QLocale::English), QStringLiteral("ecrwizard-core"), Catalogues);
}

void RemoveQtCatalogue(QCoreApplication &App)
{
    if (auto *Catalogue = App.findChild<QTranslator *>(QLatin1String(QtCatalogueName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(Catalogue);
        delete Catalogue;
    }
}

} // namespace ToolTranslation
