#pragma once

#include <QCommandLineOption>
#include <QString>

// The colours the demo shows the dialog in (--palette): the platform's own, or a dark palette
// to see that every part of the dialog follows the application's palette.
namespace DemoPalette {

QCommandLineOption Option();
// Empty when Name is a palette the demo knows (an empty name is the platform's); the reason
// otherwise.
QString Check(const QString &Name);
// Sets the palette Name on the running application; the dark one comes with the Fusion style,
// which draws from the palette alone.
void Apply(const QString &Name);

} // namespace DemoPalette
