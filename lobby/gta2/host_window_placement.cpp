/*
 * Turns the create-game window's state, size and position into text settings and back, one number
 * per setting. Loading copes with any stored text: a bad state becomes 0, a bad size its default,
 * and a bad position stays unset. Storing a maximised window touches only the state.
 */
#include "host_window_placement.h"

#include "settings/lobby_settings_store.h"

namespace {

// Going through `ok` keeps a stored "0" apart from empty or non-numeric text, for which toInt()
// also returns 0.
std::optional<int> storedNumber(LobbySettingsStore &settings, Setting setting)
{
    bool ok = false;
    const int value = settings.text(setting).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

HostWindowPlacement HostWindowPlacement::load(LobbySettingsStore &settings)
{
    HostWindowPlacement placement;
    placement.state = storedNumber(settings, Setting::HostWindowState).value_or(0);
    // Read even for a maximised window: it is the size to restore to, and what a later close stores.
    const auto height = storedNumber(settings, Setting::HostHeight);
    const auto width = storedNumber(settings, Setting::HostWidth);
    // A stored 999 gives 6500, while 1000 is kept.
    placement.height = height && *height >= kMinHeight ? *height : kDefaultHeight;
    placement.width = width && *width >= kMinWidth ? *width : kDefaultWidth;
    placement.left = storedNumber(settings, Setting::HostLeft);
    placement.top = storedNumber(settings, Setting::HostTop);
    return placement;
}

void HostWindowPlacement::store(LobbySettingsStore &settings) const
{
    settings.setText(Setting::HostWindowState, QString::number(state));
    if (maximised())
        return;
    settings.setText(Setting::HostHeight, QString::number(height));
    settings.setText(Setting::HostWidth, QString::number(width));
    settings.setText(Setting::HostLeft, QString::number(left.value_or(0)));
    settings.setText(Setting::HostTop, QString::number(top.value_or(0)));
}
