#pragma once

class QString;

// Makes sure OrvanLogPath names the drivers' log folder: an unset or empty variable is set to
// DriversFolder(), which is created; a non-empty one is left alone.
void PrepareLogFolder();

// The drivers' log folder under the user's application data, both levels created; empty when
// there is no such base folder.
QString DriversFolder();
