#pragma once

#include <string>
#include <string_view>

// The few words of the launcher's messages that name the system's own ways
// (platform_texts_posix.cpp, platform_texts_windows.cpp).
struct PlatformTexts {
    std::string_view openTerminal;     // what to open to begin, after "Per cominciare"
    std::string_view homeFolder;       // the default lesson folder, as a user writes it
    std::string_view openHelp;         // what apri does, in the help
    std::string_view rightsNote;       // how the launcher treats someone else's folder, in the help
    std::string_view askAdministrator; // before a command that checks with every right
};
extern const PlatformTexts kPlatformTexts;

// The line that points to the check of every learner.
std::string wholeClassHint();
