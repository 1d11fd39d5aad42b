// The Linux Hamachi client with our stand-in tool: every call returns at once and answers later, a tool
// that never answers is given up after the time limit, and a client that goes away answers nobody.
#include "hamachi_standin.h"

#include "platform/linux/linux_hamachi_client.h"

#include <QTest>

using namespace Qt::StringLiterals;

class LinuxHamachiClientTest : public QObject {
    Q_OBJECT

private slots:
    void aToolThatHangsIsGivenUp_data();
    void aToolThatHangsIsGivenUp();
    void aClientThatGoesAwayAnswersNobody();
};

void LinuxHamachiClientTest::aToolThatHangsIsGivenUp_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("status") << u"status"_s;
    QTest::newRow("login") << u"login"_s;
    QTest::newRow("join") << u"join"_s;
}

void LinuxHamachiClientTest::aToolThatHangsIsGivenUp()
{
    QFETCH(QString, call);

    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setDaemonRunning(true);
    hamachi.setHanging(true);
    LinuxHamachiClient client(300);
    QVERIFY(client.isInstalled());
    std::optional<ActionResult> result;
    const auto done = [&result](const ActionResult &r) { result = r; };
    if (call == u"status"_s)
        client.checkRunning([&result](bool running) { result = running ? ActionResult::done() : ActionResult::failed(u"not running"_s); });
    else if (call == u"login"_s)
        client.start(done);
    else
        client.join(u"ournet"_s, u"pw1"_s, hamachi.documentsFolder() + u"/gta2lb.hamachi"_s, done);
    QVERIFY(!result); // the call never waits for the tool
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 5000);
    QVERIFY(!result->ok);
    if (call != u"status"_s)
        QCOMPARE(result->reason, u"hamachi did not answer within 0.3 seconds."_s);
}

void LinuxHamachiClientTest::aClientThatGoesAwayAnswersNobody()
{
    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setHanging(true);
    bool answered = false;
    {
        LinuxHamachiClient client(60000);
        client.checkRunning([&answered](bool) { answered = true; });
        QTRY_COMPARE(hamachi.calls().size(), 1);
    }
    QTest::qWait(50);
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(LinuxHamachiClientTest)
#include "tst_linux_hamachi_client.moc"
