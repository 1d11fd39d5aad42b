#include "map_addon.h"

#include "data_file_name.h"
#include "file_crc32.h"
#include "gta2_language.h"

#include <windows.h>

#include <cwctype>
#include <optional>
#include <stdexcept>

namespace {

constexpr const wchar_t *kStyleFile = L"nyc.gci";
constexpr const wchar_t *kStyleBackup = L"nyc.BAK";
constexpr const wchar_t *kStockFiles[][2] = {
    {L"nyc.gci", L"nyc.BAK"}, {L"e.gxt", L"e.BAK"}, {L"f.gxt", L"f.BAK"},
    {L"g.gxt", L"g.BAK"},     {L"s.gxt", L"s.BAK"}, {L"i.gxt", L"i.BAK"},
};
constexpr LONG kLanguageOffset = 3;

std::optional<std::wstring> digestOf(const std::wstring &path)
{
    try {
        const std::string text = FileCrc32Text(std::filesystem::path(path));
        return std::wstring(text.begin(), text.end());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

MapAddon::Result MapAddon::apply(const std::wstring &gxtFile, const std::wstring &gciFile)
{
    for (const auto &[file, backup] : kStockFiles)
        backUp(file, backup);
    if (exists(m_data + L"j.gxt"))
        return Result::Blocked;

    const std::wstring language = Gta2Language::read();
    const std::wstring textFile = language + L".gxt";
    SetFileAttributesW((m_data + textFile).c_str(), FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesW((m_data + kStyleFile).c_str(), FILE_ATTRIBUTE_ARCHIVE);
    const std::wstring textBackup = language + L".BAK";
    if (!gxtFile.empty() && copyIn(gxtFile, textFile, textBackup)) {
        writeLanguageLetter(m_data + textFile, language[0]);
        remember(textFile, textBackup);
    }
    if (!gciFile.empty() && copyIn(gciFile, kStyleFile, kStyleBackup))
        remember(kStyleFile, kStyleBackup);
    return Result::Done;
}

void MapAddon::restore()
{
    for (auto it = m_swapped.begin(); it != m_swapped.end();) {
        const std::wstring file = m_data + it->first;
        // Changed since the swap: it is the player's now, and its backup may not match it.
        const bool ours = digestOf(file) == it->second.digest;
        if (ours && !CopyFileW((m_data + it->second.backup).c_str(), file.c_str(), FALSE)) {
            ++it; // no backup or a locked file: the next restore tries again
            continue;
        }
        it = m_swapped.erase(it);
    }
}

void MapAddon::backUp(const std::wstring &file, const std::wstring &backup)
{
    const std::optional<std::wstring> current = digestOf(m_data + file);
    if (!current)
        return; // missing or unreadable: nothing to keep
    const std::wstring stock = m_settings.stockDigest(file);
    if (!stock.empty()) {
        if (*current == stock)
            CopyFileW((m_data + file).c_str(), (m_data + backup).c_str(), FALSE);
        return;
    }
    if (!exists(m_data + backup))
        CopyFileW((m_data + file).c_str(), (m_data + backup).c_str(), TRUE);
}

// A file may give way to a map's file only when nothing of the player's is lost: it is missing, it is
// what this run swapped in, or its backup holds exactly the same bytes (a stale backup does not).
bool MapAddon::mayReplace(const std::wstring &file, const std::wstring &backup) const
{
    if (!exists(m_data + file))
        return true;
    const std::optional<std::wstring> current = digestOf(m_data + file);
    if (!current)
        return false;
    if (const auto swapped = m_swapped.find(file); swapped != m_swapped.end() && swapped->second.digest == *current)
        return true;
    return isFile(m_data + backup) && digestOf(m_data + backup) == current;
}

bool MapAddon::copyIn(const std::wstring &source, const std::wstring &target, const std::wstring &backup)
{
    if (!DataFileName::isSafe(source) || !isFile(m_data + source) || !mayReplace(target, backup))
        return false;
    return CopyFileW((m_data + source).c_str(), (m_data + target).c_str(), FALSE) != 0;
}

void MapAddon::remember(const std::wstring &target, const std::wstring &backup)
{
    if (const std::optional<std::wstring> digest = digestOf(m_data + target))
        m_swapped[target] = Swap{backup, *digest};
    else
        m_swapped.erase(target);
}

// GTA2 checks the language letter, upper case, at this offset of its text file.
void MapAddon::writeLanguageLetter(const std::wstring &path, wchar_t language)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const char letter = char(std::towupper(std::wint_t(language)));
    DWORD written = 0;
    if (SetFilePointer(file, kLanguageOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        WriteFile(file, &letter, 1, &written, nullptr);
    CloseHandle(file);
}
