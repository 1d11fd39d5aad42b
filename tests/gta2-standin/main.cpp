// A stand-in for gta2.exe: "-n" opens the network window (unless told to end at once); without it the
// single-player start only records the Debug values it was given and ends. See standin_record.h for what is recorded.
#include "gta2_registry.h"
#include "network_window.h"
#include "standin_record.h"

#include <windows.h>

#include <shellapi.h>

#include <iterator>

namespace {

std::wstring environment(const wchar_t *name)
{
    wchar_t buffer[256];
    const DWORD n = GetEnvironmentVariableW(name, buffer, DWORD(std::size(buffer)));
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : std::wstring();
}

// The window title follows GTA2's language; tests pick it with GTA2_STANDIN_LANGUAGE (e, f, g, s, i).
std::wstring networkTitle()
{
    const std::wstring language = environment(L"GTA2_STANDIN_LANGUAGE");
    if (language == L"f")
        return L"GTA2 en r\u00e9seau";
    if (language == L"g")
        return L"Netzwerk GTA2";
    if (language == L"s")
        return L"GTA2 en red";
    if (language == L"i")
        return L"Rete GTA2";
    return L"Network GTA2";
}

std::uint16_t enumerationPort()
{
    const std::wstring text = environment(L"GTA2_STANDIN_ENUM_PORT");
    const unsigned long port = text.empty() ? 0 : wcstoul(text.c_str(), nullptr, 10);
    return port > 0 && port < 65536 ? std::uint16_t(port) : DplayEnumResponder::kDefaultPort;
}

bool hasNetworkSwitch()
{
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool found = false;
    for (int i = 1; arguments && i < count; ++i)
        found = found || std::wstring(arguments[i]) == L"-n";
    LocalFree(arguments);
    return found;
}

// A GTA2 that ends as soon as it starts (a crash, a missing file): a file "standin-exit-at-once" beside
// the stand-in asks for it.
bool exitsAtOnce()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    std::wstring path(buffer, n < std::size(buffer) ? n : 0);
    path.erase(path.find_last_of(L"\\/") + 1);
    return GetFileAttributesW((path + L"standin-exit-at-once").c_str()) != INVALID_FILE_ATTRIBUTES;
}

void recordDebugValues()
{
    const auto values = Gta2Registry::readAll(L"Debug");
    if (values.empty())
        StandinRecord::write(L"debug", L"<missing>");
    for (const auto &[name, value] : values)
        StandinRecord::write(L"debug." + name, Gta2Registry::describe(value));
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    StandinRecord::write(L"command_line", GetCommandLineW());
    if (!hasNetworkSwitch()) {
        StandinRecord::write(L"mode", L"single");
        recordDebugValues();
        return 0;
    }
    StandinRecord::write(L"mode", L"network");
    if (exitsAtOnce()) {
        StandinRecord::write(L"exited", L"at once");
        return 1;
    }
    NetworkWindow window(networkTitle(), enumerationPort());
    return window.run(instance);
}
