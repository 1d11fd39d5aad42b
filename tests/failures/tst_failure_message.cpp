#include "common/lobby_error.h"

#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

// A handler's failure line: the failure's own text, the line that gave up and the error number in the
// handler's wording, whatever the failure's text holds.
class FailureMessageTest : public QObject {
    Q_OBJECT

private slots:
    void message_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        // "@" stands for the line that raised the failure.
        QTest::newRow("text then line") << "Error during launch: %1 - Line: %2" << "No map is selected." << 0
                                        << "Error during launch: No map is selected. - Line: @";
        QTest::newRow("line then text") << "Network status timer error: Line %2 %1" << "Overflow" << 0
                                        << "Network status timer error: Line @ Overflow";
        QTest::newRow("error number") << "Error during startup:%1 %3 Line: %2" << "refused" << 26001
                                      << "Error during startup:refused 26001 Line: @";
        QTest::newRow("the text alone") << "Error joining: %1" << "Wine is not installed" << 0 << "Error joining: Wine is not installed";
        QTest::newRow("markers in the failure's text stay") << "KeepMaps() error: %1 Line: %2" << "50%2 of %1 maps %3" << 0
                                                            << "KeepMaps() error: 50%2 of %1 maps %3 Line: @";
    }
    void message()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, description);
        QFETCH(int, number);
        QFETCH(QString, expected);
        // A pattern that leaves a part out is no mistake: nothing to warn about.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        try {
            throw LobbyError(description, number);
        } catch (const std::exception &e) {
            const QString line = QString::number(failureLine(e));
            QCOMPARE(failureMessage(pattern, e), expected.replace(QLatin1Char('@'), line));
        }
    }

    // A failure from outside the lobby's code carries no line: the handler's own line stands in.
    void foreignFailureTakesTheHandlersLine()
    {
        try {
            throw std::runtime_error("vector too long");
        } catch (const std::exception &e) {
            const int handlerLine = __LINE__ + 1;
            QCOMPARE(failureMessage(QStringLiteral("%1 at %2 (%3)"), e), QStringLiteral("vector too long at %1 (0)").arg(handlerLine));
        }
    }
};

QTEST_GUILESS_MAIN(FailureMessageTest)
#include "tst_failure_message.moc"
