#pragma once

#include "DeviceComparison.h"

#include <QString>

class TJsonWriter;
class TTextLine;

// How the comparison's values read in text: numbers as the file writes them (with a point),
// texts quoted on one line, a picture memory as "2 pictures (3 records)".
QString ShownValue(const QJsonValue &Value);
void AppendShownValue(TTextLine &Line, const QJsonValue &Value);
// "[Values] 34", "[Pictures]".
void AppendEntryName(TTextLine &Line, const REntryComparison &Entry);
// The JSON form of an entry, an object: section, key, state and the values there are.
void WriteEntryJson(TJsonWriter &Json, const REntryComparison &Entry);
