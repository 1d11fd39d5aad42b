/*
 * Lists the files matching *.mmp in one folder and tells an empty folder, a missing folder and a
 * failed search apart. A Listing starts out as Failed, so a path that sets just the error code
 * reports a failure.
 */
#include "win32_map_files.h"

#include <windows.h>

Win32MapFiles::Listing Win32MapFiles::list(const std::wstring &folder)
{
    Listing listing;
    std::wstring pattern = folder;
    // "C:\gta2\data" is searched as "C:\gta2\data\*.mmp".
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L"*.mmp";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // Read before GetFileAttributesW, which may overwrite the last error.
        const DWORD error = GetLastError();
        // Windows and Wine do not agree on the code for a missing folder versus no match: ask the folder.
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            listing.outcome = Outcome::NoFolder;
        } else if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES) {
            listing.outcome = Outcome::Listed;
        } else {
            listing.error = error;
        }
        return listing;
    }
    do {
        // A folder named "x.mmp" is no map.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            listing.names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    // Read before FindClose for the same reason.
    const DWORD error = GetLastError();
    FindClose(search);
    // ERROR_NO_MORE_FILES is the regular end of the search. After any other code the names
    // gathered so far are dropped, so that no caller takes a partial list for the whole.
    if (error != ERROR_NO_MORE_FILES) {
        listing.names.clear();
        listing.error = error;
        return listing;
    }
    listing.outcome = Outcome::Listed;
    return listing;
}
