/*
 * Reads a file in small blocks and folds each byte into a running CRC through a 256-entry table
 * that is built at compile time.
 */
#include "file_crc32.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u; // reflected form of 04C11DB7
constexpr std::streamsize kBlockBytes = 256;

constexpr std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kTable = makeTable();

} // namespace

std::string FileCrc32Text(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path.string());
    std::uint32_t crc = 0xFFFFFFFFu;
    char block[kBlockBytes];
    // The last, short read sets the stream's fail state, but gcount() still reports its bytes, so
    // they are counted before the loop ends.
    while (file) {
        file.read(block, kBlockBytes);
        const std::streamsize n = file.gcount();
        for (std::streamsize i = 0; i < n; ++i)
            crc = kTable[(crc ^ static_cast<unsigned char>(block[i])) & 0xFFu] ^ (crc >> 8);
    }
    if (file.bad())
        throw std::runtime_error("cannot read " + path.string());
    char text[10];
    // The final inversion undoes the starting value for an empty file, which gives "$00000000".
    // The dollar sign, eight digits and terminator fill the ten characters exactly.
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(~crc));
    return text;
}
