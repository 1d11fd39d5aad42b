// The stand-in's judgement of "UseConnectiond": only the exact blob for the address passes, so a
// lobby that writes a wrong one is caught.
#include "direct_play_address.h"

#include <QtTest>

namespace {

// "127.0.0.1" laid out by hand from the DirectPlay address format.
const QByteArray kLoopbackBlob = QByteArray::fromHex(
    "60f518132c91d0119daa00a0c90a43cb0400000064000000"
    "c016d907afe0cf119c4e00a0c905425e10000000"
    "e05ee9367785cf11960c0080c7534e82"
    "a03232e6bf9dd0119cc100a0c905425e14000000"
    "310032003700" "2e003000" "2e003000" "2e0031000000");

std::vector<std::uint8_t> bytes(const QByteArray &data)
{
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

} // namespace

class TestDirectPlayAddress : public QObject {
    Q_OBJECT

private slots:
    void forHost();
    void matches_data();
    void matches();
};

void TestDirectPlayAddress::forHost()
{
    QCOMPARE(DirectPlayAddress::forHost(u"127.0.0.1"), bytes(kLoopbackBlob));
    const auto empty = DirectPlayAddress::forHost(u"");
    QCOMPARE(empty.size(), size_t(82));
    QCOMPARE(empty[20], std::uint8_t(82)); // total size
    QCOMPARE(empty[76], std::uint8_t(2));  // string size: the terminating zero only
}

void TestDirectPlayAddress::matches_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("valid");
    QTest::newRow("exact") << kLoopbackBlob << true;
    QTest::newRow("no string end") << kLoopbackBlob.chopped(2) << false;
    QTest::newRow("trailing byte") << kLoopbackBlob + '\0' << false;
    QTest::newRow("wrong total size") << QByteArray(kLoopbackBlob).replace(20, 1, "\x65") << false;
    QTest::newRow("IPX provider") << QByteArray(kLoopbackBlob).replace(44, 1, "\xE1") << false;
    QTest::newRow("other address") << QByteArray(kLoopbackBlob).replace(94, 1, "\x32") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestDirectPlayAddress::matches()
{
    QFETCH(QByteArray, blob);
    QFETCH(bool, valid);
    QCOMPARE(DirectPlayAddress::matches(bytes(blob), u"127.0.0.1"), valid);
}

QTEST_GUILESS_MAIN(TestDirectPlayAddress)
#include "tst_direct_play_address.moc"
