#pragma once

#include "exchange/SettingsCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The settings an exchange file has set so far, by which an entry of a setting set above is
// told: a setting is written once, with its first entry, the one a reader of the file shows.
// Each entry passed over is warned of; past the first few they are only counted, so that a
// file of nothing but repeats takes no memory for them.
class TRepeatedEntries
{
public:
    static constexpr qsizetype WarningsInFull = 20;

    TRepeatedEntries(const QString &FileName, bool Utf8);

    // Whether an entry above set the setting; marks it set otherwise. Purposes outside the
    // ranges are never written, so never repeated.
    bool Repeated(TSettingKind Kind, const QByteArray &Key, int Purpose);
    qsizetype Count() const { return FCount; }
    // The first warnings in full, then one that counts the rest.
    QStringList Warnings() const;

private:
    QString FFileName;
    bool FUtf8;
    std::vector<bool> FValues;
    std::vector<bool> FCaptions;
    QStringList FWarnings;
    qsizetype FCount = 0;
};
