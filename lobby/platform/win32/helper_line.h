#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The helper's line format: one request or answer per line, words separated by single spaces. Every
// word that carries data (key paths, value names, value bytes) is hex, so any byte travels and no
// data can be read as a word of the protocol; an empty word is allowed.
namespace HelperLine {

std::vector<std::string> split(const std::string &line);
std::string toHex(const std::vector<std::uint8_t> &bytes);
std::optional<std::vector<std::uint8_t>> fromHex(const std::string &hex);

// Texts travel as their UTF-16LE bytes.
std::optional<std::wstring> textFromHex(const std::string &hex);
std::string textToHex(const std::wstring &text);

} // namespace HelperLine
