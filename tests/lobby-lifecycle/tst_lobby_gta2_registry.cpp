// What start-up and shutdown ask of GTA2's registry: on Linux every request may wait for Wine, so
// start-up only starts it and reads the language when the sign-in needs it; an unreachable registry
// costs one chat line at shutdown, not a message box on every exit.

#include "core/lobby.h"
#include "irc/irc_session.h"
#include "settings/lobby_settings_store.h"
#include "signed_in_lobby.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLobbyGta2Registry : public QObject {
    Q_OBJECT

private slots:
    void startUpStartsTheRegistryAndReadsTheLanguageAtSignIn()
    {
        SignedInLobby f;
        WatchedRegistry &registry = *f.harness.gta2Registry;
        registry.write(RegRoot::LocalMachine, u"software\\dma design ltd\\gta2\\Option"_s, u"Language"_s, {RegType::Sz, u"f"_s});
        f.lobby().settings().setProgramText(u"Username"_s, u"Tester"_s);
        f.lobby().settings().setProgramText(u"GTA2folder"_s, f.harness.gta2Folder());

        QCOMPARE(f.lobby().startUp({}), Lobby::StartUpResult::ShowWindow);
        QCOMPARE(registry.prepared, 1);
        QCOMPARE(registry.reads(u"Language"_s), 0);
        QCOMPARE(registry.reads(u"PlayerName"_s), 0);

        // Start-up loaded the built-in server list; sign in to the test's server.
        f.session().setServer(0, u"127.0.0.1 (test)"_s);
        f.session().setServerIndex(0);
        QVERIFY(f.signIn());
        QCOMPARE(registry.reads(u"Language"_s), 1);
    }

    void shutdownWithGta2RegistryRefusing_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("chatLine");

        QTest::newRow("unreachable: one chat line") << true << QStringList{}
                                                    << u"GTA2's network settings were not written: GTA2's registry cannot be reached."_s;
        QTest::newRow("refusing: the administrator box") << false
                                                         << QStringList{u"inform: GTA2 needs write access to HKEY_LOCAL_MACHINE\\SOFTWARE\\DMA DESIGN LTD\\GTA2"_s}
                                                         << QString();
    }

    void shutdownWithGta2RegistryRefusing()
    {
        QFETCH(bool, unreachable);
        QFETCH(QStringList, asked);
        QFETCH(QString, chatLine);

        LobbyHarness harness;
        Lobby &lobby = harness.create();
        harness.gta2Registry->gone = unreachable;
        harness.gta2Registry->refuseWrites = true;
        QSignalSpy finished(&lobby, &Lobby::finished);

        lobby.shutDown();
        QCOMPARE(finished.size(), 1);
        QStringList firstLines;
        for (const QString &question : std::as_const(harness.prompter.asked))
            firstLines << question.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(firstLines, asked);
        if (!chatLine.isEmpty())
            QCOMPARE(harness.chatTexts().count(chatLine), 1);
    }
};

QTEST_GUILESS_MAIN(TestLobbyGta2Registry)
#include "tst_lobby_gta2_registry.moc"
