#pragma once

#include <string>

// Map files are written by players and name the files the add-on copies ("GXTfile", "GCIfile").
// Only a plain file name inside GTA2's data folder is accepted: no folder part, no drive, no "..",
// no device name (CON, NUL, COM1, ...), nothing that could reach outside "data".
class DataFileName {
public:
    static bool isSafe(const std::wstring &name);
};
