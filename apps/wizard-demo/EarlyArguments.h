#pragma once

// What must be known of the command line before the application object is made, which in turn
// must be made before the command line is parsed (it takes Qt's own options out first): a
// screenshot is rendered offscreen, Qt was told its platform, a device on the session bus is
// wanted. Read from the raw arguments, in both --name VALUE and --name=VALUE forms.
struct EarlyArguments
{
    bool screenshot = false;
    bool platformGiven = false;
    bool busDevice = false;

    static EarlyArguments Scan(int argc, char *argv[]);
};
