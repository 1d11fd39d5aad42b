#pragma once

#include <string>

// The add-on's command line as the lobby writes it: "-C" (host) or "-J" (join), the game comment and
// the GTA2 folder without its trailing backslash. Missing parameters are allowed; any other first
// parameter (even "-c") leaves GTA2's create button alone.
class CommandLine {
public:
    enum class Button { Leave, Press, Disable };

    static CommandLine parse(const wchar_t *commandLine);

    Button button = Button::Leave;
    std::wstring comment;     // empty when not given
    std::wstring gta2Folder;  // always ends in a backslash
};
