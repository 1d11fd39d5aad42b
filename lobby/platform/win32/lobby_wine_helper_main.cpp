// lobby-wine-helper: the Linux lobby's hands inside a Wine prefix. It reads request lines from its
// standard input and writes one answer line for each; it ends when its input closes.
#include "helper_operations.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// For the tests of a helper that stops answering: the file named by LOBBY_WINE_HELPER_STALL_FILE holds
// a request's first word and milliseconds ("open 5000"); when such a request arrives, the helper
// deletes the file and sleeps that long before it does the work.
void stallWhenAsked(const std::string &line)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOBBY_WINE_HELPER_STALL_FILE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    FILE *file = _wfopen(path, L"rb");
    if (!file)
        return;
    char text[64] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    const std::string asked(text);
    const std::string::size_type space = asked.find(' ');
    if (space == std::string::npos || line.compare(0, line.find(' '), asked, 0, space) != 0)
        return;
    DeleteFileW(path);
    Sleep(DWORD(std::strtoul(asked.c_str() + space + 1, nullptr, 10)));
}

} // namespace

int wmain()
{
    // Bytes as they come: no text-mode line-end translation in either direction.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // The shell may hand an "open" to a COM-based handler.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::string line;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        stallWhenAsked(line);
        const std::string reply = HelperOperations::answer(line) + '\n';
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fflush(stdout);
        line.clear();
    }
    return 0;
}
