/*
 * Builds echo requests and parses ICMP messages, with multi-byte fields in network byte order.
 * request() lays out header and payload, then sums them; read() steps over an IP header when told
 * there is one and then takes type, identifier and sequence.
 */
#include "icmp_echo_packet.h"

#include <QtEndian>

namespace {

constexpr qsizetype kIcmpHeader = 8;
constexpr qsizetype kIpHeaderMin = 20;

quint16 word(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.data() + at);
}

} // namespace

quint16 IcmpEchoPacket::checksum(QByteArrayView data)
{
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < data.size(); i += 2)
        sum += word(data, i);
    // An odd last byte is the high half of a zero-padded word: 0x6F adds 0x6F00.
    if (i < data.size())
        sum += quint32(quint8(data[i])) << 8;
    // Folding can carry again, hence the loop: 0x1FFFF gives 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray IcmpEchoPacket::request(quint16 identifier, quint16 sequence, QByteArrayView payload)
{
    QByteArray packet(kIcmpHeader, '\0');
    packet[0] = char(kEchoRequest);
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequence, packet.data() + 6);
    packet.append(payload);
    // The checksum field must still be zero while the sum is taken.
    qToBigEndian(checksum(packet), packet.data() + 2);
    return packet;
}

std::optional<IcmpEchoPacket> IcmpEchoPacket::read(QByteArrayView data, bool hasIpHeader)
{
    IcmpEchoPacket packet;
    if (hasIpHeader) {
        if (data.size() < kIpHeaderMin || (quint8(data[0]) >> 4) != 4)
            return std::nullopt;
        // The length counts 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
        const qsizetype headerLength = (quint8(data[0]) & 0x0F) * 4;
        if (headerLength < kIpHeaderMin || data.size() < headerLength)
            return std::nullopt;
        packet.source = qFromBigEndian<quint32>(data.data() + 12);
        data = data.sliced(headerLength);
    }
    if (data.size() < kIcmpHeader)
        return std::nullopt;
    packet.type = quint8(data[0]);
    packet.identifier = word(data, 4);
    packet.sequence = word(data, 6);
    return packet;
}
