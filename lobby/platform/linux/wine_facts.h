#pragma once

#include <QString>

// What the Wine that runs GTA2 is, and whether it runs 32-bit Windows programs as GTA2 is one.
struct WineFacts {
    enum class Bits32 {
        Runs,     // a 32-bit program ran and ended with the expected code
        Missing,  // Wine could not run it: its 32-bit part (wine32, or a WoW64 build) is missing or broken
        NotTried, // no trial: no Wine, no answer to --version, or no prefix to try it in
        NoAnswer, // the trial did not end in time and was stopped
    };

    bool found = false;
    QString program;                  // the Wine program that was asked, as a path when found
    QString version;                  // "wine-8.0 (Debian 8.0~repack-4)"; empty when unknown
    Bits32 bits32 = Bits32::NotTried;
    QString detail;                   // why, when it is not Runs: Wine's own words, trimmed, or the reason
};
