// lobby-wine-helper: the Linux lobby's hands inside a Wine prefix. It reads request lines from its
// standard input and writes one answer line for each; it ends when its input closes.
#include "helper_operations.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <string>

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
        const std::string reply = HelperOperations::answer(line) + '\n';
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fflush(stdout);
        line.clear();
    }
    return 0;
}
