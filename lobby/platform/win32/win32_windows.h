#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain Win32 work on other programs' top-level windows, shared by the Windows lobby and the helper
// the Linux lobby runs under Wine. Window handles travel as numbers.
class Win32Windows {
public:
    struct Found {
        std::uintptr_t handle = 0;
        size_t titleIndex = 0; // which of the titles asked for
    };

    // Done, or the reason in words for the user.
    struct Result {
        bool ok = false;
        std::wstring reason;
    };

    // The first of `titles`, in that order, that a top-level window carries (exact title).
    static std::optional<Found> find(const std::vector<std::wstring> &titles);
    // Restores the window when minimised and makes it the foreground window.
    static Result bringToFront(std::uintptr_t handle);
    // Brings the window to the front and types Alt+C; types nothing when it did not get there.
    static Result sendAltC(std::uintptr_t handle);
};
