#pragma once

#include <QString>
#include <optional>

// One entry of the server list as the player wrote it in servers.ini:
//
//   ADDRESS [OPTION ...] [DESCRIPTION]
//
// ADDRESS is a host name or address, optionally with ":PORT" (plain text) or ":+PORT" (TLS); a bare
// ":+" asks for TLS on the session's TLS port. An IPv6 address with a port is written "[ADDRESS]:PORT".
// The words after it that are options:
//   +PORT               TLS on that port (the form "host +6697 (Germany)")
//   sha256=FINGERPRINT  trust this server's certificate even where the system does not
//   sasl-without-tls    allow the password to go with SASL on a plain-text connection to it
// The first other word starts the free description shown to the player.
struct ServerEntry {
    QString host;
    std::optional<quint16> port; // none: the session's port for the kind of connection
    bool tls = false;
    // The SHA-256 digest of the certificate to trust, as 32 bytes; empty when none is given.
    QByteArray trustedSha256;
    bool saslWithoutTls = false;
    QString description;
    // Empty when the entry can be used; otherwise what is wrong with it, for the chat.
    QString problem;

    static ServerEntry parse(const QString &entry);
    // The entry as a list shows it: a trusted fingerprint shortened to its first two and last pair
    // ("sha256=3F:A2…01"), so that the description stays in sight.
    static QString shownText(const QString &entry);
};

// "AB:CD:..." for 32 bytes, as the failure line shows a fingerprint and the entry takes it back.
QString fingerprintText(const QByteArray &sha256);
