/*
 * Checks loadServerList against a temporary directory. Without a servers.ini the function must
 * return the built-in servers followed by empty slots; with one, the lines of the file fill the
 * slots in order and the built-in list is not mixed in. The tests write the file, close it so that
 * its bytes reach the disk, and then compare the full slot array.
 */
#include "settings/builtin_servers.h"
#include "settings/server_list.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestServerList : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Runs before each test and each data row, so a servers.ini left by one row cannot feed the
    // next, and the test without a file really has none.
    void init()
    {
        QFile::remove(m_dir.filePath(QStringLiteral("servers.ini")));
    }

    void builtInListWithoutFile()
    {
        const auto servers = loadServerList(m_dir.path());
        const QRegularExpression entry(QStringLiteral("^(\\S+) \\((USA|Netherlands|Belgium)\\)$"));
        const QRegularExpression ipv4(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
        QMap<QString, int> countries;
        int numeric = 0;
        for (int i = 0; i < kServerListSlots; ++i) {
            if (i >= kBuiltinServerCount) {
                QVERIFY(servers[i].isEmpty());
                continue;
            }
            const auto match = entry.match(servers[i]);
            QVERIFY2(match.hasMatch(), qPrintable(servers[i]));
            countries[match.captured(2)]++;
            numeric += ipv4.match(match.captured(1)).hasMatch() ? 1 : 0;
            QCOMPARE(servers[i], builtinServers()[i]);
        }
        QCOMPARE(numeric, 3);
        QCOMPARE(countries.value(QStringLiteral("USA")), 3);
        QCOMPARE(countries.value(QStringLiteral("Netherlands")), 4);
        QCOMPARE(countries.value(QStringLiteral("Belgium")), 1);
    }

    void fileFillsSlots_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("slots_"); // filled slots from 0; the rest must be empty
        QByteArray many;
        QStringList first20;
        // Hosts 20 to 24 have no slot left and are dropped, so only the first 20 go into the
        // expected list.
        for (int i = 0; i < 25; ++i) {
            many += "host" + QByteArray::number(i) + ".example.net (Line " + QByteArray::number(i) + ")\r\n";
            if (i < 20)
                first20 << QStringLiteral("host%1.example.net (Line %1)").arg(i);
        }
        QTest::newRow("25 lines fill 20 slots") << many << first20;
        QTest::newRow("3 lines, built-in list unused") << QByteArray("a.example.net\nb.example.net (B)\nc\n")
                                                       << QStringList{QStringLiteral("a.example.net"), QStringLiteral("b.example.net (B)"), QStringLiteral("c")};
        QTest::newRow("empty line keeps its slot") << QByteArray("a\r\n\r\nc\r\n") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")};
        QTest::newRow("no line end at the end") << QByteArray("a\nb") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        // The literal is split because the b of benhavn would otherwise be read as another hex
        // digit of the escape.
        QTest::newRow("UTF-8") << QByteArray("irc.example.net (K\xC3\xB8" "benhavn)\n") << QStringList{QStringLiteral("irc.example.net (København)")};
        // A lone F8 byte is not valid UTF-8, so the text is taken as Latin-1, where it is ø.
        QTest::newRow("Latin-1") << QByteArray("irc.example.net (K\xF8" "benhavn)\n") << QStringList{QStringLiteral("irc.example.net (København)")};
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF" "a\n") << QStringList{QStringLiteral("a")};
        // An existing but empty file still replaces the built-in list, leaving the slots empty.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void fileFillsSlots()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, slots_);
        QFile out(m_dir.filePath(QStringLiteral("servers.ini")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const auto servers = loadServerList(m_dir.path());
        for (int i = 0; i < kServerListSlots; ++i)
            QCOMPARE(servers[i], i < slots_.size() ? slots_[i] : QString());
    }
};

QTEST_GUILESS_MAIN(TestServerList)
#include "tst_server_list.moc"
