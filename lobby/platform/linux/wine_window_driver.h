#pragma once

#include "platform/window_driver.h"

#include <memory>

class WineHelperClient;

// Windows of the programs running in GTA2's Wine prefix, worked through lobby-wine-helper.exe. When
// Wine cannot be used no window is found.
class WineWindowDriver : public WindowDriver {
public:
    explicit WineWindowDriver(std::shared_ptr<WineHelperClient> helper);

    std::optional<Window> findWindow(const QStringList &titles) override;
    ActionResult bringToFront(const Window &window) override;
    ActionResult sendAltC(const Window &window) override;

private:
    ActionResult act(const QByteArray &operation, const Window &window);

    std::shared_ptr<WineHelperClient> m_helper;
};
