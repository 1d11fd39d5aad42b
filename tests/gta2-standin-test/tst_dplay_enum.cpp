/*
 * Checks how a DirectPlay enumeration request is built, judged and answered. One known request,
 * kProbeRequest, is the reference: building must reproduce it, and the parse rows damage one field
 * at a time to see which check reports it. The responder tests then send requests over real
 * loopback sockets, where the answer arrives as a new TCP connection to the port named inside the
 * request. Reports come through a callback and are read under a mutex, so the test polls for them
 * instead of expecting them at once.
 */
#include "dplay_enum_request.h"
#include "dplay_enum_responder.h"

#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The request as the lobby's probe sends it, naming port 2300.
const QByteArray kProbeRequest = QByteArray::fromHex(
    "3400B0FA020008FC000000000000000000000000706C617902000E0020891E56705CD211AD0000A0C9B613980000000011000000");

QByteArray bytes(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
}

// Overwrites as many bytes as the replacement holds, so the length stays at 52 and parsing gets
// past the size check to the field under test.
QByteArray changed(int offset, QByteArray replacement)
{
    QByteArray request = kProbeRequest;
    request.replace(offset, replacement.size(), replacement);
    return request;
}

// The probe socket closes on return, which releases the port so that the responder can bind it.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

class TestDplayEnum : public QObject {
    Q_OBJECT

private slots:
    void buildsTheProbeRequest();
    void parse_data();
    void parse();
    void responderAnswersOnlyValidRequests();
    void responderRefusesATakenPort();
};

void TestDplayEnum::buildsTheProbeRequest()
{
    // Port 2300 is 0x08FC and stands in network byte order at offset 6, as the bytes 08 FC.
    QCOMPARE(bytes(DplayEnumRequest::build(2300)), kProbeRequest);
}

void TestDplayEnum::parse_data()
{
    QTest::addColumn<QByteArray>("request");
    // Name of the check that refuses the request, or "ok"; a refused request is expected to leave
    // the return port at 0.
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("port");
    QTest::newRow("probe") << kProbeRequest << QStringLiteral("ok") << 2300;
    // C3 50 read high byte first is 0xC350, which is 50000.
    QTest::newRow("other return port") << changed(6, QByteArray::fromHex("C350")) << QStringLiteral("ok") << 50000;
    // The address at offset 8 has no influence on the result.
    QTest::newRow("return address set") << changed(8, QByteArray::fromHex("7F000001")) << QStringLiteral("ok") << 2300;
    QTest::newRow("empty") << QByteArray() << QStringLiteral("size") << 0;
    QTest::newRow("one byte short") << kProbeRequest.chopped(1) << QStringLiteral("size") << 0;
    QTest::newRow("one byte more") << kProbeRequest + '\0' << QStringLiteral("size") << 0;
    // The field says 0x35, or 53, while the data is still 52 bytes long, so the header check
    // refuses it and not the size check.
    QTest::newRow("size field") << changed(0, QByteArray::fromHex("35")) << QStringLiteral("header") << 0;
    QTest::newRow("token") << changed(3, QByteArray::fromHex("FB")) << QStringLiteral("header") << 0;
    QTest::newRow("IPv6 family") << changed(4, QByteArray::fromHex("1700")) << QStringLiteral("family") << 0;
    QTest::newRow("port 0") << changed(6, QByteArray::fromHex("0000")) << QStringLiteral("port") << 0;
    QTest::newRow("signature") << changed(20, "PLAY") << QStringLiteral("signature") << 0;
    QTest::newRow("command 1") << changed(24, QByteArray::fromHex("0100")) << QStringLiteral("command") << 0;
    QTest::newRow("version 13") << changed(26, QByteArray::fromHex("0D00")) << QStringLiteral("version") << 0;
    // Offset 43 is the last byte of the 16-byte application id that starts at 28, so a comparison
    // that stops early would be caught.
    QTest::newRow("other game") << changed(43, QByteArray::fromHex("99")) << QStringLiteral("application") << 0;
    QTest::newRow("flags 0x01") << changed(48, QByteArray::fromHex("01")) << QStringLiteral("flags") << 0;
    // Offset 51 is the top byte of the little-endian flags, giving 0x80000011; a test of the low
    // byte alone would let this pass.
    QTest::newRow("flags high bits") << changed(51, QByteArray::fromHex("80")) << QStringLiteral("flags") << 0;
}

void TestDplayEnum::parse()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, check);
    QFETCH(int, port);
    DplayEnumRequest parsed;
    const auto result = parsed.parse(reinterpret_cast<const std::uint8_t *>(request.constData()), size_t(request.size()));
    QCOMPARE(QLatin1String(DplayEnumRequest::name(result)), check);
    QCOMPARE(int(parsed.returnPort()), port);
}

// The same loop the stand-in runs under Wine, here over BSD sockets: a damaged request is reported and
// not answered, a valid one by UDP or by TCP is answered on its return port.
void TestDplayEnum::responderAnswersOnlyValidRequests()
{
    QMutex mutex;
    QStringList reports;
    DplayEnumResponder responder([&](const std::string &key, const std::string &value) {
        QMutexLocker lock(&mutex);
        reports << QString::fromStdString(key + '=' + value);
    });
    // Returns a copy taken under the lock, so comparisons work on a list that cannot change
    // meanwhile.
    auto reported = [&] {
        QMutexLocker lock(&mutex);
        return reports;
    };
    const quint16 port = freeUdpPort();
    QVERIFY(responder.start(port));

    // Listening has to come first, because the system picks the port that is then written into the
    // request.
    QTcpServer answers;
    QVERIFY(answers.listen(QHostAddress::LocalHost));
    QByteArray request = bytes(DplayEnumRequest::build(answers.serverPort()));
    QByteArray damaged = request;
    // Flags become 0x10 instead of 0x11, and nothing else differs.
    damaged[48] = 0x10;

    QUdpSocket udp;
    udp.writeDatagram(damaged, QHostAddress::LocalHost, port);
    // Waiting for the report proves the datagram was handled; without it the check for no
    // connection could pass too early.
    QTRY_COMPARE(reported(), QStringList{QStringLiteral("enum_rejected=flags")});
    QVERIFY(!answers.hasPendingConnections());

    const QString answered = QStringLiteral("enum_answered=%1").arg(answers.serverPort());
    udp.writeDatagram(request, QHostAddress::LocalHost, port);
    QVERIFY(answers.waitForNewConnection(5000));
    QTcpSocket *answer = answers.nextPendingConnection();
    // TCP may deliver the answer in pieces, so the full byte count is awaited before reading.
    QTRY_COMPARE(answer->bytesAvailable(), qint64(bytes(DplayEnumRequest::answer()).size()));
    QCOMPARE(answer->readAll(), bytes(DplayEnumRequest::answer()));
    QTRY_COMPARE(reported().size(), 2);
    QCOMPARE(reported().last(), answered);

    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(stream.waitForConnected(5000));
    stream.write(request);
    QVERIFY(stream.waitForBytesWritten(5000));
    QVERIFY(answers.waitForNewConnection(5000));
    // This report has the same text as the previous one, so the count of three is what proves that
    // the TCP request was answered too.
    QTRY_COMPARE(reported().size(), 3);
    QCOMPARE(reported().last(), answered);

    responder.stop();
    QVERIFY(!responder.running());
}

void TestDplayEnum::responderRefusesATakenPort()
{
    QUdpSocket taken;
    // DontShareAddress keeps the port exclusive; with a shared one the responder's bind might
    // succeed and the test would prove nothing.
    QVERIFY(taken.bind(QHostAddress::Any, 0, QUdpSocket::DontShareAddress));
    DplayEnumResponder responder([](const std::string &, const std::string &) {});
    QVERIFY(!responder.start(taken.localPort()));
    QVERIFY(!responder.running());
}

QTEST_GUILESS_MAIN(TestDplayEnum)
#include "tst_dplay_enum.moc"
