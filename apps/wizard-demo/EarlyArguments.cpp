/*
 * Walks the arguments once and turns three option names into flags. Named() strips the dashes,
 * matches the name and hands back the text after '='; Scan() looks at that text for the device
 * alone. An argument of another name is passed over without a message, and a bare "--" ends the
 * walk.
 */
#include "EarlyArguments.h"

#include <cstring>
#include <string_view>

namespace {

// The option's value when Argument is the option (one dash or two, as the parser takes it).
bool Named(std::string_view Argument, std::string_view Name, std::string_view *Inline)
{
    if (Argument.substr(0, 2) == "--")
        Argument.remove_prefix(2);
    else if (Argument.substr(0, 1) == "-")
        Argument.remove_prefix(1);
    else
        return false;
    if (Argument.substr(0, Name.size()) != Name)
        return false;
    Argument.remove_prefix(Name.size());
    if (Argument.empty()) {
        *Inline = std::string_view();
        return true;
    }
    // What follows the name must be '=' or nothing: "--screenshots" begins with "screenshot", but
    // the 's' left over refuses it.
    if (Argument.front() != '=')
        return false;
    *Inline = Argument.substr(1);
    return true;
}

} // namespace

EarlyArguments EarlyArguments::Scan(int argc, char *argv[])
{
    EarlyArguments Result;
    for (int I = 1; I < argc; ++I) {
        const std::string_view Argument(argv[I]);
        if (Argument == "--")
            break;
        std::string_view Value;
        if (Named(Argument, "screenshot", &Value)) {
            Result.screenshot = true;
        } else if (Named(Argument, "platform", &Value)) {
            Result.platformGiven = true;
        } else if (Named(Argument, "device", &Value)) {
            if (Value.empty() && I + 1 < argc)
                Value = argv[I + 1];
            Result.busDevice = Value.substr(0, 5) == "dbus:";
        }
    }
    return Result;
}
