/*
 * Splits lines into words and converts bytes and UTF-16 text to and from hex. The text functions
 * build on the byte functions, and both decoders give nullopt for malformed input rather than a
 * partial result.
 */
#include "helper_line.h"

#include "platform/hex_digit.h"

namespace HelperLine {

std::vector<std::string> split(const std::string &line)
{
    // Starting with one empty word means the result has at least one element, even for an empty
    // line; two spaces in a row give an empty word between them.
    std::vector<std::string> words(1);
    for (char c : line) {
        if (c == ' ')
            words.emplace_back();
        else
            words.back() += c;
    }
    return words;
}

std::string toHex(const std::vector<std::uint8_t> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string &hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // High digit first: "4f" gives 4 << 4 | 15, which is 0x4f.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<std::wstring> textFromHex(const std::string &hex)
{
    const auto bytes = fromHex(hex);
    if (!bytes || bytes->size() % 2 != 0)
        return std::nullopt;
    std::wstring text;
    for (size_t i = 0; i < bytes->size(); i += 2) {
        // Low byte first: "4100" gives the bytes 0x41 and 0x00, which make 'A'.
        const wchar_t c = static_cast<wchar_t>((*bytes)[i] | (*bytes)[i + 1] << 8);
        // A zero would cut the name short inside the registry call: refuse it rather than reach another key.
        if (c == 0)
            return std::nullopt;
        text += c;
    }
    return text;
}

std::string textToHex(const std::wstring &text)
{
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xff));
    }
    return toHex(bytes);
}

} // namespace HelperLine
