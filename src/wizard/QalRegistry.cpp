#include "wizard/QalRegistry.h"

#include "platform/ApplicationLocal.h"

#include <QFileInfo>
#include <QTabWidget>

#include <memory>

namespace {
constexpr QLatin1String Organization("Orvan");
constexpr QLatin1String KeyPath("5.0/ECRs/Corvo/WizardForm");
} // namespace

TQalRegistry::TQalRegistry(QObject *parent)
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, Organization, KeyPath, parent)
{
}

TQalRegistry::~TQalRegistry() = default;

TQalRegistry &TQalRegistry::ForApplication()
{
    static TApplicationLocal<std::unique_ptr<TQalRegistry>> store;
    return *store.Get([] { return std::make_unique<TQalRegistry>(); });
}

bool TQalRegistry::KeyExists() const
{
#ifdef Q_OS_WIN
    const QSettings parentKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvan\\5.0\\ECRs\\Corvo"),
                              QSettings::NativeFormat);
    return parentKey.childGroups().contains(QStringLiteral("WizardForm"), Qt::CaseInsensitive);
#else
    return QFileInfo::exists(fileName());
#endif
}

int TQalRegistry::ReadIntegerDef(const QString &Name, int Default) const
{
    if (!contains(Name))
        return Default;
    const QVariant stored = value(Name);
    switch (stored.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const int number = stored.toInt(&ok);
        return ok ? number : Default;
    }
#ifndef Q_OS_WIN
    case QMetaType::QString: {
        // A settings file keeps every value as text; only a plain decimal counts as an integer.
        bool ok = false;
        const int number = stored.toString().toInt(&ok, 10);
        return ok ? number : Default;
    }
#endif
    default:
        return Default;
    }
}

void TQalRegistry::WriteInteger(const QString &Name, int Value)
{
    setValue(Name, Value);
}

QString TQalRegistry::ActivePageValueName(const QTabWidget *PageControl)
{
    return PageControl->objectName() + QStringLiteral("_ActivePage");
}

void TQalRegistry::RestoreActivePage(QTabWidget *PageControl) const
{
    const int index = ReadIntegerDef(ActivePageValueName(PageControl), 0);
    for (int tab = 0; tab < PageControl->count(); ++tab) {
        if (tab == index)
            PageControl->setCurrentIndex(tab);
    }
}

void TQalRegistry::SaveActivePage(QTabWidget *PageControl)
{
    // A dialog closed on the tab it opened on changes nothing: no write, and no wait for the disk.
    const QString name = ActivePageValueName(PageControl);
    if (contains(name) && ReadIntegerDef(name, -1) == PageControl->currentIndex())
        return;
    WriteInteger(name, PageControl->currentIndex());
}
