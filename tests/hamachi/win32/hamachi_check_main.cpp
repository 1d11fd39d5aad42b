// Runs one call of the lobby's Win32 Hamachi code and prints its answer on one line:
//   installed -> "yes <program>" or "no"; running -> "yes" or "no"; start -> "ok" or "failed <reason>";
//   documents -> the documents folder; open <path> -> "ok" or "failed <reason>".
#include "win32_hamachi.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void print(const std::wstring &text)
{
    const std::wstring line = text + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::wstring resultText(const Win32Shell::Result &result)
{
    return result.ok ? std::wstring(L"ok") : L"failed " + result.reason;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring call = argc > 1 ? argv[1] : L"";
    if (call == L"installed")
        print(Win32Hamachi::isInstalled() ? L"yes " + Win32Hamachi::program() : std::wstring(L"no"));
    else if (call == L"running")
        print(Win32Hamachi::isRunning() ? L"yes" : L"no");
    else if (call == L"start")
        print(resultText(Win32Hamachi::start()));
    else if (call == L"documents")
        print(Win32Hamachi::documentsFolder());
    else if (call == L"open" && argc > 2)
        print(resultText(Win32Hamachi::openCommandFile(argv[2])));
    else
        return 2;
    return 0;
}
