#pragma once

#include "platform/window_driver.h"

// Other programs' windows on Windows, through the same Win32 code the Linux lobby's helper runs.
class Win32WindowDriver : public WindowDriver {
public:
    std::optional<Window> findWindow(const QStringList &titles) override;
    ActionResult bringToFront(const Window &window) override;
    ActionResult sendAltC(const Window &window) override;
};
