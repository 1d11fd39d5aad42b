#pragma once

#include <QString>
#include <functional>
#include <optional>

// What the lobby knows about the player at this computer, beyond the IRC session: the country, whether
// the computer sits behind a router, GTA2's language and the address GTA2 joins. The lobby fills it at
// start-up; the sign-in, the lobby's notices and GTA2's network settings read it.
class LocalPlayer {
public:
    // The player's two-letter country, "--" once signed in without one, or empty.
    const QString &countryCode() const { return m_countryCode; }
    void setCountryCode(const QString &code) { m_countryCode = code; }

    // Every local address is private: peers need the player's ports forwarded.
    bool behindRouter() const { return m_behindRouter; }
    void setBehindRouter(bool on) { m_behindRouter = on; }
    QString routerFlag() const { return m_behindRouter ? QStringLiteral("R") : QStringLiteral("-"); }

    // The address GTA2 joins: from the command line, "127.0.0.1" when hosting, the host's when joining.
    const QString &joinAddress() const { return m_joinAddress; }
    void setJoinAddress(const QString &address) { m_joinAddress = address; }

    // GTA2's Language value, read from GTA2's registry on first need: on Linux that may wait for Wine.
    const QString &gta2Language()
    {
        if (!m_gta2Language)
            m_gta2Language = m_languageSource ? m_languageSource() : QString();
        return *m_gta2Language;
    }
    void setGta2Language(const QString &language) { m_gta2Language = language; }
    void setLanguageSource(std::function<QString()> source) { m_languageSource = std::move(source); }

private:
    QString m_countryCode;
    bool m_behindRouter = true;
    QString m_joinAddress;
    std::optional<QString> m_gta2Language;
    std::function<QString()> m_languageSource;
};
