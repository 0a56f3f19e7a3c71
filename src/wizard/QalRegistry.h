#pragma once

#include <QSettings>

class QTabWidget;

// The user's settings store under the dialog's key, with the few reads and writes
// the dialog needs: the active tab of its page control, kept from one use to the next.
class TQalRegistry : public QSettings
{
    Q_OBJECT

public:
    explicit TQalRegistry(QObject *parent = nullptr);
    ~TQalRegistry() override;

    // Whether the key is there at all (the dialog was closed at least once).
    bool KeyExists() const;

    int ReadIntegerDef(const QString &Name, int Default) const;
    void WriteInteger(const QString &Name, int Value);
    void RestoreActivePage(QTabWidget *PageControl) const;
    void SaveActivePage(QTabWidget *PageControl);

    static QString ActivePageValueName(const QTabWidget *PageControl);

    // The store kept while the application runs, for writes that need not wait for the disk:
    // Qt writes what is set on it from its event loop, or when the store goes with the
    // application. Every store of the same key sees those values at once.
    static TQalRegistry &ForApplication();
};
