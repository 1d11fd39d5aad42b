/*
 * Turns one request line into one answer line. The line is split into words, the first picks a row
 * of the operation table, and the rest go to that row's function, which decodes them, calls the
 * matching Win32 module and words the outcome. The number of words is checked against the table
 * before the function runs, so the functions index their words without checking. A word that does
 * not decode gives "bad" before the system is asked for anything. No state is kept between
 * requests.
 */
#include "helper_operations.h"

#include "helper_line.h"
#include "win32_map_files.h"
#include "win32_registry.h"
#include "win32_shell.h"
#include "win32_windows.h"

#include <windows.h>

#include <optional>

namespace {

using Words = std::vector<std::string>;

// One row of the table. `run` may read words[0] to words[wordCount - 1] without a check, because
// answer() refuses shorter requests.
struct Operation {
    const char *name;
    size_t wordCount; // words after the name
    std::string (*run)(const Words &words);
    bool orMore = false; // wordCount is the least
};

std::optional<Win32Registry::Root> rootOf(const std::string &word)
{
    if (word == "HKLM")
        return Win32Registry::Root::LocalMachine;
    if (word == "HKCU")
        return Win32Registry::Root::CurrentUser;
    return std::nullopt;
}

// An answer with a number: code("missing", 2) gives "missing 2".
std::string code(const char *lead, long value)
{
    return std::string(lead) + ' ' + std::to_string(value);
}

// hello -> ok <protocol version> <operation names...>
std::string hello(const Words &)
{
    std::string out = "ok 1";
    // The names come from the table itself, so a new row is announced without a change here;
    // "hello" is among them.
    for (const std::string &name : HelperOperations::names())
        out += ' ' + name;
    return out;
}

// read <root> <key> <name> -> ok <type> <bytes> | missing <code>
std::string readValue(const Words &words)
{
    const auto root = rootOf(words[0]);
    const auto key = HelperLine::textFromHex(words[1]);
    const auto name = HelperLine::textFromHex(words[2]);
    // An empty word decodes to an empty text and is passed on; only a malformed word or an unknown
    // root is refused.
    if (!root || !key || !name)
        return "bad";
    long error = 0;
    const auto value = Win32Registry::read(*root, *key, *name, &error);
    if (!value)
        return code("missing", error);
    return "ok " + std::to_string(value->type) + ' ' + HelperLine::toHex(value->data);
}

// write <root> <key> <name> <type> <bytes> -> ok | error <code>
std::string writeValue(const Words &words)
{
    const auto root = rootOf(words[0]);
    const auto key = HelperLine::textFromHex(words[1]);
    const auto name = HelperLine::textFromHex(words[2]);
    const auto data = HelperLine::fromHex(words[4]);
    // Stays 0 for any word but "1" to "4", and 0 is refused below, so no other type can be
    // written.
    std::uint32_t type = 0;
    if (words[3] == "1")
        type = REG_SZ;
    else if (words[3] == "2")
        type = REG_EXPAND_SZ;
    else if (words[3] == "3")
        type = REG_BINARY;
    else if (words[3] == "4")
        type = REG_DWORD;
    // A REG_DWORD must be exactly four bytes: "01000000" passes, "01" is refused. The other types
    // take data of any length, including none.
    if (!root || !key || !name || !data || type == 0 || (type == REG_DWORD && data->size() != 4))
        return "bad";
    const Win32Registry::Status status = Win32Registry::write(*root, *key, *name, {type, *data});
    return status.ok() ? "ok" : code("error", status.code);
}

// delete <root> <key> <name> -> ok | nokey <code> | error <code>
std::string deleteValue(const Words &words)
{
    const auto root = rootOf(words[0]);
    const auto key = HelperLine::textFromHex(words[1]);
    const auto name = HelperLine::textFromHex(words[2]);
    if (!root || !key || !name)
        return "bad";
    bool keyMissing = false;
    const Win32Registry::Status status = Win32Registry::remove(*root, *key, *name, &keyMissing);
    if (status.ok())
        return "ok";
    // Both failures carry the system's code; the lead word tells a key that was not reached from a
    // value that was not deleted.
    return code(keyMissing ? "nokey" : "error", status.code);
}

// A window handle as a decimal number; nothing for any other word.
std::optional<std::uintptr_t> handleOf(const std::string &word)
{
    // Nineteen digits fit a 64-bit handle without overflow: the largest, 9999999999999999999, is
    // below 2^64, about 1.8 * 10^19. Twenty digits might not fit.
    if (word.empty() || word.size() > 19)
        return std::nullopt;
    std::uintptr_t handle = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        handle = handle * 10 + std::uintptr_t(c - '0');
    }
    return handle;
}

// The reason is sent as a single hex word, since its own spaces would otherwise split it into
// several.
std::string failure(const std::wstring &reason)
{
    return "error " + HelperLine::textToHex(reason);
}

// findwindow <title> [<title>...] -> ok <handle> <index of the title found> | none
std::string findWindow(const Words &words)
{
    std::vector<std::wstring> titles;
    for (const std::string &word : words) {
        const auto title = HelperLine::textFromHex(word);
        // An empty title would find any untitled window.
        if (!title || title->empty())
            return "bad";
        titles.push_back(*title);
    }
    const auto found = Win32Windows::find(titles);
    if (!found)
        return "none";
    return "ok " + std::to_string(found->handle) + ' ' + std::to_string(found->titleIndex);
}

// front <handle> -> ok | error <reason>
std::string bringToFront(const Words &words)
{
    const auto handle = handleOf(words[0]);
    if (!handle)
        return "bad";
    const Win32Windows::Result result = Win32Windows::bringToFront(*handle);
    return result.ok ? "ok" : failure(result.reason);
}

// altc <handle> -> ok | error <reason>
std::string sendAltC(const Words &words)
{
    const auto handle = handleOf(words[0]);
    if (!handle)
        return "bad";
    const Win32Windows::Result result = Win32Windows::sendAltC(*handle);
    return result.ok ? "ok" : failure(result.reason);
}

// The protocol's own words for the window state, sent plain rather than as hex; any other word
// makes the request "bad".
std::optional<int> showOf(const std::string &word)
{
    if (word == "normal")
        return SW_SHOWNORMAL;
    if (word == "min")
        return SW_SHOWMINIMIZED;
    if (word == "max")
        return SW_SHOWMAXIMIZED;
    if (word == "hidden")
        return SW_HIDE;
    return std::nullopt;
}

// open <verb> <file> <parameters> <folder> <normal|min|max|hidden> -> ok | error <reason>
std::string openFile(const Words &words)
{
    const auto verb = HelperLine::textFromHex(words[0]);
    const auto file = HelperLine::textFromHex(words[1]);
    const auto parameters = HelperLine::textFromHex(words[2]);
    const auto folder = HelperLine::textFromHex(words[3]);
    const auto show = showOf(words[4]);
    // Only the file must not be empty. The verb, parameters and folder may be empty words and
    // reach the shell call as empty texts.
    if (!verb || !file || file->empty() || !parameters || !folder || !show)
        return "bad";
    const Win32Shell::Result result = Win32Shell::open(*verb, *file, *parameters, *folder, *show);
    return result.ok ? "ok" : failure(result.reason);
}

// listmaps <folder> -> ok [<name>...] | none | error <code>
// The names in the order FindFirstFile returns them; "ok" alone for a folder without maps, "none"
// when the folder does not exist.
std::string listMaps(const Words &words)
{
    const auto folder = HelperLine::textFromHex(words[0]);
    // An empty folder would list the helper's working folder.
    if (!folder || folder->empty())
        return "bad";
    const Win32MapFiles::Listing listing = Win32MapFiles::list(*folder);
    switch (listing.outcome) {
    case Win32MapFiles::Outcome::NoFolder:
        return "none";
    case Win32MapFiles::Outcome::Failed:
        return code("error", long(listing.error));
    case Win32MapFiles::Outcome::Listed:
        break;
    }
    std::string out = "ok";
    for (const std::wstring &name : listing.names)
        out += ' ' + HelperLine::textToHex(name);
    return out;
}

// The counts leave out the operation's name: "write" has 5 for root, key, name, type and bytes. A
// count must cover the highest index its function reads, or the function would read past the end
// of its words. Only "findwindow" takes more words than its count.
const Operation kOperations[] = {
    {"hello", 0, hello},
    {"read", 3, readValue},
    {"write", 5, writeValue},
    {"delete", 3, deleteValue},
    {"findwindow", 1, findWindow, true},
    {"front", 1, bringToFront},
    {"altc", 1, sendAltC},
    {"open", 5, openFile},
    {"listmaps", 1, listMaps},
};

} // namespace

namespace HelperOperations {

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const Operation &operation : kOperations)
        out.push_back(operation.name);
    return out;
}

// Names match exactly, including case. "front 123" splits into two words, so one is given, which
// fits the count of "front", and bringToFront() receives just "123".
std::string answer(const std::string &requestLine)
{
    // split() returns at least one word, so words[0] exists even for an empty line, which matches
    // no name and ends as "bad".
    const Words words = HelperLine::split(requestLine);
    for (const Operation &operation : kOperations) {
        if (words[0] != operation.name)
            continue;
        const size_t given = words.size() - 1;
        // Empty words count too: "hello" followed by a space has one word too many and is refused.
        if (given < operation.wordCount || (given > operation.wordCount && !operation.orMore))
            return "bad";
        return operation.run(Words(words.begin() + 1, words.end()));
    }
    return "bad";
}

} // namespace HelperOperations
