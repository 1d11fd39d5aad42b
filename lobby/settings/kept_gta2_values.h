#pragma once

#include <QString>
#include <optional>

class LobbySettingsStore;

// GTA2's values that the settings dialog's OK could not write into GTA2's registry (on Linux: no usable
// Wine prefix yet, or no Wine; on Windows: a refused write). They wait in the lobby's own settings, so
// that neither the refusal nor a restart loses them, until GTA2's registry takes them. Today that is
// GTA2's player name.
class KeptGta2Values {
public:
    explicit KeptGta2Values(LobbySettingsStore &store) : m_store(store) {}

    enum class Outcome { Written, Kept };
    // Writes GTA2's player name into GTA2's registry and forgets a name kept before. When GTA2's
    // registry refuses it and does not already hold it, the name is kept instead. Throws LobbyError
    // 26001 when the lobby's own settings refuse to keep it.
    Outcome writePlayerName(const QString &name);
    // The player name waiting for GTA2's registry, if one does.
    std::optional<QString> playerName();
    // Writes what waits; true when nothing waits any more. Never throws: what is not written waits on.
    bool writeWaiting();

private:
    bool writeIntoGta2(const QString &name);
    void forgetPlayerName();

    LobbySettingsStore &m_store;
};
