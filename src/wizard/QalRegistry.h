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

    // The store kept while the application runs, so that a dialog opened again does not read
    // the file anew. What is set on it reaches the disk at sync(), or else from Qt's event loop;
    // every store of the same key sees it at once.
    static TQalRegistry &ForApplication();
};
