#include "netpanel_settings.h"

#include "own_folder.h"

#include <windows.h>

#include <cwctype>
#include <iterator>

namespace {

// GTA2's released stock files could not be checked when this was written, so no digest is built
// in; netpanel.ini supplies them. A file without a digest is handled by MapAddon's cautious rules.
constexpr const wchar_t *kDefaultContact = L"the Anywhere Lobby forum";

std::wstring readText(const std::wstring &ini, const wchar_t *section, const wchar_t *key, const wchar_t *fallback)
{
    wchar_t buffer[512];
    const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer, DWORD(std::size(buffer)), ini.c_str());
    return std::wstring(buffer, n);
}

// "$" and eight hexadecimal digits, given in any case; anything else counts as unknown.
std::wstring normalisedDigest(std::wstring text)
{
    if (text.size() != 9 || text[0] != L'$')
        return {};
    for (size_t i = 1; i < text.size(); ++i) {
        if (!std::iswxdigit(std::wint_t(text[i])))
            return {};
        text[i] = wchar_t(std::towupper(std::wint_t(text[i])));
    }
    return text;
}

} // namespace

NetpanelSettings NetpanelSettings::load()
{
    NetpanelSettings settings;
    settings.iniPath = ownFolder() + L"netpanel.ini";
    settings.contact = readText(settings.iniPath, L"netpanel", L"Contact", kDefaultContact);
    settings.link1 = readText(settings.iniPath, L"netpanel", L"Link1", L"");
    settings.link2 = readText(settings.iniPath, L"netpanel", L"Link2", L"");
    return settings;
}

std::wstring NetpanelSettings::stockDigest(const std::wstring &fileName) const
{
    return normalisedDigest(readText(iniPath, L"StockDigests", fileName.c_str(), L""));
}
