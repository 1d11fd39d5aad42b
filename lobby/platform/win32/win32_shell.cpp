/*
 * Hands one start or open request to ShellExecuteExW and puts a failure into the system's words.
 * Success means that the shell carried out the request, not that the started program has finished.
 */
#include "win32_shell.h"

#include "win32_error_text.h"

#include <windows.h>

#include <shellapi.h>

Win32Shell::Result Win32Shell::open(const std::wstring &verb, const std::wstring &file, const std::wstring &parameters,
                                    const std::wstring &folder, int show)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error dialog (the caller tells the user), and done starting before the call returns.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // A null verb asks for the file type's default action.
    info.lpVerb = verb.empty() ? nullptr : verb.c_str();
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = show;
    if (ShellExecuteExW(&info))
        return {true, {}};
    return {false, Win32ErrorText::of(GetLastError())};
}
