// The real program started as "anywhere-lobby 192.0.2.7" beside GTA2 (the stand-in) in a Wine prefix:
// it writes GTA2's settings for the address into the prefix, starts GTA2 with "-n" through Wine, shows
// no window and ends by itself.
#include "standin_record_file.h"
#include "wine_lobbies.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;

} // namespace

class CommandLineJoinUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = WineLobbies::missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QString error;
        QVERIFY2(m_wine.start(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_wine.stop(); }

    void startsGta2ForTheAddressAndEnds()
    {
        // Where GTA2's installer puts it: the lobby finds it there without being told.
        const QString gta2Folder = m_wine.environment().value(u"WINEPREFIX"_s) + u"/drive_c/Program Files/Rockstar Games/GTA2/"_s;
        QVERIFY(QDir().mkpath(gta2Folder + u"data"_s));
        QVERIFY(QFile::copy(WineLobbies::binary(u"gta2-standin/10.5/gta2.exe"_s), gta2Folder + u"gta2.exe"_s));

        QProcessEnvironment environment = m_wine.environment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_wine.root() + u"/config"_s);
        QProcess lobby;
        lobby.setProcessEnvironment(environment);
        lobby.setProcessChannelMode(QProcess::ForwardedChannels);
        lobby.start(QStringLiteral(LOBBY_EXECUTABLE), {u"192.0.2.7"_s});
        QVERIFY(lobby.waitForStarted());
        QVERIFY2(lobby.waitForFinished(3 * kWineTimeoutMs), "the lobby did not end by itself");
        QCOMPARE(lobby.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lobby.exitCode(), 0);

        const QString record = gta2Folder + u"standin-record.txt"_s;
        QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"use_connection"_s), u"valid"_s, kWineTimeoutMs);
        QCOMPARE(recordedValue(record, u"mode"_s), u"network"_s);
        QVERIFY(recordedValue(record, u"command_line"_s).endsWith(u" -n"_s));
        QCOMPARE(recordedValue(record, u"tcpip_address"_s), u"192.0.2.7"_s);

        QCOMPARE(m_wine.run({WineLobbies::binary(u"standin-driver.exe"_s), u"close"_s, u"Network GTA2"_s}, kWineTimeoutMs).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!recordedValue(record, u"closed"_s).isNull(), kWineTimeoutMs);
    }

private:
    WineEnv m_wine;
};

QTEST_GUILESS_MAIN(CommandLineJoinUnderWineTest)
#include "tst_command_line_join_wine.moc"
