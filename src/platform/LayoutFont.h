#pragma once

#include <QFont>
#include <QString>

// A font named the way form layouts name them: a family, which may be missing on this
// system, followed by look-alikes of the same metrics, and a style hint that picks a
// similar font when none of them is there (sans-serif, fixed pitch).
QFont MakeFont(const QString &Family, int PointSize, QFont::StyleHint Hint);
