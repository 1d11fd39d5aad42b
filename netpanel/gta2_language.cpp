/*
 * Reads one registry string and reduces it to a single lower-case letter, with "e" standing in for
 * whatever does not fit.
 */
#include "gta2_language.h"

#include <windows.h>

#include <cwctype>

std::wstring Gta2Language::read()
{
    wchar_t value[8] = {};
    DWORD bytes = sizeof value - sizeof(wchar_t);
    // GTA2 is a 32-bit program: its settings live in the registry's 32-bit view.
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\dma design ltd\\gta2\\Option", 0,
                                   KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key);
    if (status == ERROR_SUCCESS) {
        status = RegGetValueW(key, nullptr, L"Language", RRF_RT_REG_SZ, nullptr, value, &bytes);
        RegCloseKey(key);
    }
    // A value too long for the buffer fails the read, and a second character fails the next test:
    // "F" gives "f", "fr" gives "e".
    if (status != ERROR_SUCCESS || value[0] == L'\0' || value[1] != L'\0' || !std::iswalpha(std::wint_t(value[0])))
        return L"e";
    return std::wstring(1, wchar_t(std::towlower(std::wint_t(value[0]))));
}
