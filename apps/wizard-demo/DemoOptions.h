#pragma once

#include "ProgramCommandLine.h"

#include <QString>
#include <QStringList>

// What the demo host was asked to do.
struct DemoOptions : CommonOptions
{
    bool readOnly = false;
    QString busName;        // a device service on the session bus instead of the emulator in process
    QString screenshotFile; // render the dialog to this PNG and exit
    int tab = 0;            // 1..3: the tab to open on; 0 = the one used last
    bool readOnlyNames = false; // payment names 1 to 4 refuse writes
    // A setting whose reading the device answers with "no link", to see a reading that fails:
    // readErrorPurpose < 0 for none.
    bool readErrorCaption = false;
    int readErrorPurpose = -1;
    // For scripts: the button pressed once the dialog shows; the file dialog of "Импорт" is
    // answered with importFile (absolute). The screenshot is then of the window that opens.
    bool exportTree = false;
    QString importFile;
    bool titleBar = false;  // the screenshot gets a drawn title bar
    QString palette;        // --palette: see DemoPalette; empty for the platform's

    static DemoOptions Parse(const QStringList &arguments);
};
