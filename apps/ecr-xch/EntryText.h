#pragma once

#include "DeviceComparison.h"

#include <QString>

// How the comparison's values read in text: numbers as the file writes them (with a point),
// texts quoted on one line, a picture memory as "2 pictures (3 records)".
QString ShownValue(const QJsonValue &Value);
// "[Values] 34", "[Pictures]".
QString EntryName(const REntryComparison &Entry);
// The JSON form of an entry: section, key, state and the values there are.
QJsonObject EntryJson(const REntryComparison &Entry);
