/*
 * Writes the player name into GTA2's registry key, and keeps it in the lobby's own settings when
 * that write fails. A later writeWaiting tries the kept name again. Once GTA2 holds the name, the
 * kept copy is deleted, so that an old name is not written again over a newer one.
 */
#include "kept_gta2_values.h"

#include "settings/lobby_settings_store.h"
#include "settings/registry_values.h"
#include "settings/setting_keys.h"

namespace {

const QString kGta2NetworkKey = QStringLiteral("software\\dma design ltd\\gta2\\network");
const QString kPlayerName = QStringLiteral("PlayerName");

} // namespace

KeptGta2Values::Outcome KeptGta2Values::writePlayerName(const QString &name)
{
    if (writeIntoGta2(name)) {
        forgetPlayerName();
        return Outcome::Written;
    }
    // Keeping what GTA2 already holds would later write over a name typed in GTA2 meanwhile.
    const auto held = m_store.gta2Registry().read(RegRoot::LocalMachine, kGta2NetworkKey, kPlayerName);
    // A missing value reads as empty text, so an empty name counts as already held.
    if ((held ? held->data.toString() : QString()) == name) {
        forgetPlayerName();
        return Outcome::Written;
    }
    m_store.setText(Setting::KeptGta2PlayerName, name);
    return Outcome::Kept;
}

// As stored, without the expansion of "%" references that text() applies.
std::optional<QString> KeptGta2Values::playerName()
{
    const SettingKey &key = settingKey(Setting::KeptGta2PlayerName);
    const auto kept = m_store.registry().read(RegRoot::CurrentUser, key.keyPath(), key.storedName());
    // No value means nothing is waiting; a kept empty text is still a name to write.
    if (!kept)
        return std::nullopt;
    return kept->data.toString();
}

// True when nothing is waiting or GTA2 took the name; false leaves the name kept for another try.
bool KeptGta2Values::writeWaiting()
{
    const std::optional<QString> name = playerName();
    if (!name)
        return true;
    if (!writeIntoGta2(*name))
        return false;
    try {
        forgetPlayerName();
    } catch (const std::exception &) {
        // Still kept: it is written again next time, which changes nothing.
    }
    return true;
}

// Turns the exception of a refused write into false, which both callers take as the signal to keep
// the name.
bool KeptGta2Values::writeIntoGta2(const QString &name)
{
    try {
        RegistryValues(m_store.gta2Registry()).write(RegRoot::LocalMachine, kGta2NetworkKey, kPlayerName, RegType::Sz, name);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void KeptGta2Values::forgetPlayerName()
{
    const QString name = settingKey(Setting::KeptGta2PlayerName).storedName();
    if (m_store.hasProgramValue(name))
        m_store.deleteProgramValue(name);
}
