#pragma once

#include <string>

// GTA2's language letter ("e", "f", "g", "s", "i", "j") from its Option key; "e" when it is missing
// or not a single letter. Read afresh each time: the player may change it while the add-on runs.
class Gta2Language {
public:
    static std::wstring read();
};
