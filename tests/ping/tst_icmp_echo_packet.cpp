// ICMP echo packets: the request's bytes and checksum, and reading replies with and without the IP
// header a raw socket delivers. Whatever arrives on the socket is read without overrunning it.
#include "platform/linux/icmp_echo_packet.h"

#include <QTest>
#include <QtEndian>

namespace {

// Tests IcmpEchoPacket on bytes built in memory, without opening a socket. The two helpers make an
// IPv4 header and an ICMP echo, which read_data joins, cuts short or patches into rows for read.
// Each row says whether the data starts with an IP header and whether a packet should come out of
// it, and for valid rows which type, sequence and source it carries.
QByteArray ipHeader(int words, quint32 source, int totalAfter)
{
    QByteArray header(words * 4, '\0');
    header[0] = char(0x40 | words);
    qToBigEndian(quint16(words * 4 + totalAfter), header.data() + 2);
    header[9] = 1; // ICMP
    qToBigEndian(source, header.data() + 12);
    return header;
}

QByteArray echo(quint8 type, quint16 id, quint16 seq)
{
    QByteArray packet = IcmpEchoPacket::request(id, seq, "hello");
    // Only the type byte changes after request() has filled in the checksum, so an echo reply
    // keeps the sum of the request. The valid reply rows thus rely on read() accepting a packet
    // whose checksum does not match.
    packet[0] = char(type);
    return packet;
}

} // namespace

class IcmpEchoPacketTest : public QObject {
    Q_OBJECT

private slots:
    // The first words add up to 0x2ddf0; folding the carry gives 0xddf0 + 2 = 0xddf2, whose
    // complement is 0x220d. The single byte 01 is summed as 0x0100, giving 0xfeff.
    void checksumOfKnownWords()
    {
        // The worked example of RFC 1071.
        QCOMPARE(IcmpEchoPacket::checksum(QByteArray::fromHex("0001f203f4f5f6f7")), quint16(0x220d));
        // An odd byte counts as the high half of a last word.
        QCOMPARE(IcmpEchoPacket::checksum(QByteArray::fromHex("01")), quint16(0xfeff));
    }

    void requestLayout()
    {
        const QByteArray packet = IcmpEchoPacket::request(0x1234, 0xBEEF, "hello");
        // Eight bytes of ICMP header and five of payload.
        QCOMPARE(packet.size(), 13);
        QCOMPARE(packet.left(2), QByteArray::fromHex("0800"));
        QCOMPARE(packet.mid(4, 4), QByteArray::fromHex("1234beef"));
        QCOMPARE(packet.mid(8), QByteArray("hello"));
        // A packet with its checksum in place sums to zero.
        QCOMPARE(IcmpEchoPacket::checksum(packet), quint16(0));
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hasIpHeader");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sequence");
        QTest::addColumn<quint32>("source");

        const QByteArray reply = echo(IcmpEchoPacket::kEchoReply, 0x4242, 7);
        QTest::newRow("datagram reply") << reply << false << true << 0 << 7 << 0u;
        QTest::newRow("raw reply") << ipHeader(5, 0x7F000001, 13) + reply << true << true << 0 << 7 << 0x7F000001u;
        // Six words make a 24-byte header. Reading the echo at a fixed offset of 20 would take its
        // identifier from bytes 24 and 25, the type and checksum fields' neighbourhood, instead of
        // finding 0x4242.
        QTest::newRow("raw with IP options") << ipHeader(6, 0xC0000207, 13) + reply << true << true << 0 << 7 << 0xC0000207u;
        QTest::newRow("raw own request") << ipHeader(5, 0x7F000001, 13) + echo(IcmpEchoPacket::kEchoRequest, 0x4242, 7) << true << true << 8 << 7 << 0x7F000001u;
        QTest::newRow("empty") << QByteArray() << false << false << 0 << 0 << 0u;
        QTest::newRow("short ICMP header") << reply.left(7) << false << false << 0 << 0 << 0u;
        QTest::newRow("IP header only") << ipHeader(5, 1, 0) << true << false << 0 << 0 << 0u;
        QTest::newRow("cut in the IP header") << ipHeader(5, 1, 13).left(19) << true << false << 0 << 0 << 0u;
        // The header claims 15 words, 60 bytes, but only 44 bytes are there, so the claimed length
        // must be checked against the data before anything behind it is read.
        QTest::newRow("header longer than data") << ipHeader(15, 1, 0).left(40) + reply.left(4) << true << false << 0 << 0 << 0u;
        QByteArray tooShortIhl = ipHeader(5, 1, 13) + reply;
        // Version 4 with a length of four words: 16 bytes, less than the 20 of the smallest IPv4
        // header.
        tooShortIhl[0] = char(0x44);
        QTest::newRow("IHL below five words") << tooShortIhl << true << false << 0 << 0 << 0u;
        QByteArray ipv6 = ipHeader(5, 1, 13) + reply;
        // Version 6 with the length still five words, so only the version can make read() refuse
        // it.
        ipv6[0] = char(0x65);
        QTest::newRow("not IPv4") << ipv6 << true << false << 0 << 0 << 0u;
    }

    void read()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, hasIpHeader);
        QFETCH(bool, valid);
        const std::optional<IcmpEchoPacket> packet = IcmpEchoPacket::read(data, hasIpHeader);
        QCOMPARE(packet.has_value(), valid);
        // An invalid row ends here, because the optional is empty and must not be dereferenced
        // below.
        if (!valid)
            return;
        QTEST(int(packet->type), "type");
        QTEST(int(packet->sequence), "sequence");
        QTEST(packet->source, "source");
        QCOMPARE(packet->identifier, quint16(0x4242));
    }
};

QTEST_APPLESS_MAIN(IcmpEchoPacketTest)
#include "tst_icmp_echo_packet.moc"
