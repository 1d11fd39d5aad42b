/*
 * Splits the command line by the Windows rules and fills in each part by its position, so a
 * missing argument, or a line that cannot be split, leaves the defaults.
 */
#include "command_line.h"

#include "own_folder.h"

#include <windows.h>

#include <shellapi.h>

CommandLine CommandLine::parse(const wchar_t *commandLine)
{
    CommandLine result;
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments && count > 1) {
        const std::wstring first = arguments[1];
        if (first == L"-C")
            result.button = Button::Press;
        else if (first == L"-J")
            result.button = Button::Disable;
    }
    if (arguments && count > 2)
        result.comment = arguments[2];
    if (arguments && count > 3)
        result.gta2Folder = arguments[3];
    LocalFree(arguments);
    // Both "C:\GTA2" and "C:\GTA2\\" end as "C:\GTA2\", and an empty folder falls back to
    // ownFolder().
    while (!result.gta2Folder.empty() && (result.gta2Folder.back() == L'\\' || result.gta2Folder.back() == L'/'))
        result.gta2Folder.pop_back();
    result.gta2Folder = result.gta2Folder.empty() ? ownFolder() : result.gta2Folder + L"\\";
    return result;
}
