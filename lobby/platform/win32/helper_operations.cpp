#include "helper_operations.h"

#include "helper_line.h"
#include "win32_registry.h"

#include <windows.h>

#include <optional>

namespace {

using Words = std::vector<std::string>;

struct Operation {
    const char *name;
    size_t wordCount; // words after the name
    std::string (*run)(const Words &words);
};

std::optional<Win32Registry::Root> rootOf(const std::string &word)
{
    if (word == "HKLM")
        return Win32Registry::Root::LocalMachine;
    if (word == "HKCU")
        return Win32Registry::Root::CurrentUser;
    return std::nullopt;
}

std::string code(const char *lead, long value)
{
    return std::string(lead) + ' ' + std::to_string(value);
}

// hello -> ok <protocol version> <operation names...>
std::string hello(const Words &)
{
    std::string out = "ok 1";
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
    std::uint32_t type = 0;
    if (words[3] == "1")
        type = REG_SZ;
    else if (words[3] == "2")
        type = REG_EXPAND_SZ;
    else if (words[3] == "3")
        type = REG_BINARY;
    else if (words[3] == "4")
        type = REG_DWORD;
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
    return code(keyMissing ? "nokey" : "error", status.code);
}

const Operation kOperations[] = {
    {"hello", 0, hello},
    {"read", 3, readValue},
    {"write", 5, writeValue},
    {"delete", 3, deleteValue},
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

std::string answer(const std::string &requestLine)
{
    const Words words = HelperLine::split(requestLine);
    for (const Operation &operation : kOperations) {
        if (words[0] != operation.name)
            continue;
        if (words.size() != operation.wordCount + 1)
            return "bad";
        return operation.run(Words(words.begin() + 1, words.end()));
    }
    return "bad";
}

} // namespace HelperOperations
