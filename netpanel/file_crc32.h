#pragma once

#include <filesystem>
#include <string>

// The checksum the add-on tells GTA2's stock files by: the standard CRC-32 (IEEE 802.3, zip) of a
// whole file as "$" and eight upper-case hexadecimal digits. Plain C++ so that it also builds off
// Windows. Throws std::runtime_error when the file cannot be opened or read.
std::string FileCrc32Text(const std::filesystem::path &path);
