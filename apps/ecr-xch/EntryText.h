#pragma once

#include "DeviceComparison.h"

#include <QString>

class TJsonWriter;
class TTextLine;

// How the comparison's values read in text: numbers as the file writes them (with a point),
// texts quoted on one line, a picture memory as "2 pictures (3 records)".
QString ShownValue(const RComparedValue &Value);
void AppendShownValue(TTextLine &Line, const RComparedValue &Value);
// "[Values] 34", "[Pictures]".
void AppendEntryName(TTextLine &Line, const REntryComparison &Entry);
// The JSON form of an entry, an object: section, key, state and the values there are (a picture
// memory as {"pictures": n, "records": m}).
void WriteEntryJson(TJsonWriter &Json, const REntryComparison &Entry);
