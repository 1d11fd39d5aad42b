/*
 * Judges a file name by its text alone, without touching the disk: first length and edges, then
 * each character, then reserved device names.
 */
#include "data_file_name.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr size_t kMaxNameLength = 200;

std::wstring upper(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towupper(std::wint_t(c))); });
    return text;
}

// Opening "CON.gxt" opens the console, not a file, whatever the extension.
bool isDeviceName(const std::wstring &name)
{
    // The part before the first dot decides, without trailing blanks: "con .gxt" becomes "CON "
    // and then "CON", which matches.
    std::wstring base = upper(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t *device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"}) {
        if (base == device)
            return true;
    }
    // Exactly four characters are needed, so "COM1.gxt" is a device name but "COM10.gxt" and
    // "COMA.gxt" are not.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'0'
        && base[3] <= L'9';
}

} // namespace

bool DataFileName::isSafe(const std::wstring &name)
{
    // The empty case must come first, because back() and front() need at least one character.
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    // Windows drops trailing dots and blanks, so "..." and ". " would name the folder itself.
    if (name.back() == L'.' || name.back() == L' ' || name.front() == L' ')
        return false;
    for (const wchar_t c : name) {
        if (c < 32 || c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<'
            || c == L'>' || c == L'|')
            return false;
    }
    return !isDeviceName(name);
}
