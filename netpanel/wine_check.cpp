/*
 * Asks the already loaded ntdll for an export that Windows lacks.
 */
#include "wine_check.h"

#include <windows.h>

bool WineCheck::running()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
