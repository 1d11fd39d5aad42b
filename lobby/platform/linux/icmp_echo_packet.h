#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// ICMP echo messages as they travel: the request the lobby sends and the reply it waits for.
struct IcmpEchoPacket {
    quint8 type = 0;
    quint16 identifier = 0;
    quint16 sequence = 0;
    quint32 source = 0; // host byte order; from the IP header, or 0 when the data had none

    static constexpr quint8 kEchoReply = 0;
    static constexpr quint8 kEchoRequest = 8;

    // An echo request with `payload`, checksum filled in.
    static QByteArray request(quint16 identifier, quint16 sequence, QByteArrayView payload);
    // Reads the ICMP header of `data`; with `hasIpHeader` (raw sockets) the IP header comes first and
    // gives the source. Anything too short or not IPv4 gives nothing.
    static std::optional<IcmpEchoPacket> read(QByteArrayView data, bool hasIpHeader);
    // The Internet checksum (one's complement of the one's-complement sum of 16-bit words).
    static quint16 checksum(QByteArrayView data);
};
