#pragma once

#include <QFont>
#include <QString>

// A font named the way form layouts name them: a family, which may be missing on this
// system, and a style hint that picks a look-alike then (sans-serif, fixed pitch).
QFont MakeFont(const QString &Family, int PointSize, QFont::StyleHint Hint);
