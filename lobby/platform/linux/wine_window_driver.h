#pragma once

#include "platform/window_driver.h"

#include <QObject>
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
    void findWindowLater(const QStringList &titles, std::function<void(std::optional<Window>)> done) override;
    void bringToFrontLater(const Window &window, std::function<void(ActionResult)> done) override;
    void sendAltCLater(const Window &window, std::function<void(ActionResult)> done) override;

private:
    void actLater(const QByteArray &operation, const Window &window, std::function<void(ActionResult)> done);

    std::shared_ptr<WineHelperClient> m_helper;
    QObject m_context; // answers for a driver that is gone are dropped
};
