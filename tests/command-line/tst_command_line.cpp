/*
 * Checks the program's answers to its arguments at two levels. The first builds a CommandLine from
 * a list of arguments and compares its mode, the arguments left for the lobby, the exit code and
 * both output texts. The second runs the built executable as a child process and compares what
 * really reaches its streams and its exit code. Both tables give only the beginning of the
 * expected output, which startOf cuts to length before the comparison.
 */
#include "app/command_line.h"
#include "common/app_info.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Usage text goes to standard output for help and follows the error line for an unknown option, so
// both tests build their expected texts from this one start.
const QString kUsageStart = u"Usage: anywhere-lobby [ADDRESS]\n"_s;

// The start of `text`, as long as `expected`: a failure shows what came instead.
QString startOf(const QString &text, const QString &expected)
{
    // An empty expectation means no output at all. Cutting to length 0 would make the comparison
    // pass for any text, so the whole text is returned and a stray line fails the test.
    return expected.isEmpty() ? text : text.left(expected.size());
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void usageNamesEveryOption();
    void programAnswersWithoutADisplay_data();
    void programAnswersWithoutADisplay();
};

void CommandLineTest::decides_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Mode>("mode");
    QTest::addColumn<QStringList>("lobbyArguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // how standard output starts; "" for nothing
    QTest::addColumn<QString>("errors"); // how standard error starts; "" for nothing

    using M = CommandLine::Mode;
    const QString version = u"Anywhere Lobby "_s + AppInfo::versionText() + u"\n"_s;
    // The %1 stays open here and each row fills it with its own option, so the refusal must quote
    // the option exactly as typed.
    const QString unknown = u"anywhere-lobby: unknown option '%1'\n"_s + kUsageStart;

    QTest::newRow("nothing") << QStringList() << M::StartLobby << QStringList() << 0 << u""_s << u""_s;
    QTest::newRow("an address") << QStringList{u"192.0.2.7"_s} << M::StartLobby << QStringList{u"192.0.2.7"_s} << 0 << u""_s << u""_s;
    // The words of an address stay separate list items in their order. They are not joined here.
    QTest::newRow("an address in two words") << QStringList{u"gta2"_s, u"host.example"_s} << M::StartLobby
                                             << QStringList{u"gta2"_s, u"host.example"_s} << 0 << u""_s << u""_s;
    QTest::newRow("--help") << QStringList{u"--help"_s} << M::Help << QStringList() << 0 << kUsageStart << u""_s;
    QTest::newRow("-h") << QStringList{u"-h"_s} << M::Help << QStringList() << 0 << kUsageStart << u""_s;
    QTest::newRow("--version") << QStringList{u"--version"_s} << M::Version << QStringList() << 0 << version << u""_s;
    QTest::newRow("--check") << QStringList{u"--check"_s} << M::Check << QStringList() << 0 << u""_s << u""_s;
    // An option wins over an address before it, and the address is then not handed on: the lobby
    // arguments are empty.
    QTest::newRow("--version after an address") << QStringList{u"192.0.2.7"_s, u"--version"_s} << M::Version << QStringList() << 0
                                                 << version << u""_s;
    QTest::newRow("the first option decides") << QStringList{u"--version"_s, u"-h"_s} << M::Version << QStringList() << 0 << version
                                              << u""_s;

    // Anything else starting with "-" is refused, and the lobby does not start with it as an address.
    for (const QString &option : {u"--bogus"_s, u"-x"_s, u"--"_s, u"-"_s, u"--foo=bar"_s, u"--help=yes"_s, u"-help"_s, u"--HELP"_s})
        QTest::addRow("%s", qPrintable(option)) << QStringList{option} << M::UnknownOption << QStringList() << 2 << u""_s
                                                << unknown.arg(option);
    QTest::newRow("an unknown option after an address") << QStringList{u"192.0.2.7"_s, u"-x"_s} << M::UnknownOption << QStringList()
                                                        << 2 << u""_s << unknown.arg(u"-x"_s);
    // A refusal beats a valid option even when that option comes first, so the exit code is 2 and
    // no help goes to standard output.
    QTest::newRow("an unknown option beside --help") << QStringList{u"--help"_s, u"--bogus"_s} << M::UnknownOption << QStringList()
                                                     << 2 << u""_s << unknown.arg(u"--bogus"_s);
}

void CommandLineTest::decides()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QStringList, lobbyArguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    const CommandLine commandLine(arguments);
    QCOMPARE(commandLine.mode(), mode);
    QCOMPARE(commandLine.lobbyArguments(), lobbyArguments);
    QCOMPARE(commandLine.exitCode(), exitCode);
    QCOMPARE(startOf(commandLine.standardOutput(), output), output);
    QCOMPARE(startOf(commandLine.standardError(), errors), errors);
}

void CommandLineTest::usageNamesEveryOption()
{
    // The text is split so that contains() compares whole lines, which means the column spacing of
    // the option list counts too.
    const QStringList lines = CommandLine::usage().split(u'\n');
    QVERIFY(lines.contains(u"With ADDRESS, joins the GTA2 game hosted there and ends, without signing in."_s));
    QVERIFY(lines.contains(u"  -h, --help      show this help and exit"_s));
    QVERIFY(lines.contains(u"      --version   show the version and exit"_s));
}

void CommandLineTest::programAnswersWithoutADisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("--help") << u"--help"_s << 0 << kUsageStart << u""_s;
    QTest::newRow("--version") << u"--version"_s << 0 << u"Anywhere Lobby "_s + AppInfo::versionText() + u"\n"_s << u""_s;
    QTest::newRow("--bogus") << u"--bogus"_s << 2 << u""_s << u"anywhere-lobby: unknown option '--bogus'\n"_s + kUsageStart;
}

// No X server, no Wayland and no Qt platform named: a QApplication would abort here. Nothing of the
// lobby runs either: its settings folder is not made.
void CommandLineTest::programAnswersWithoutADisplay()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // An empty folder of its own stands in for the user's configuration. It shields the real
    // settings and lets the last check see whether anything was written.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    env.insert(u"XDG_CONFIG_HOME"_s, config.path());

    QProcess program;
    program.setProcessEnvironment(env);
    // LOBBY_EXECUTABLE must expand to a string literal, as QStringLiteral accepts nothing else.
    program.start(QStringLiteral(LOBBY_EXECUTABLE), {argument});
    QVERIFY(program.waitForStarted(5000));
    // A program that started the lobby instead of answering would run on. It is killed and waited
    // for before QFAIL, because QFAIL returns from the function at once.
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end within 5 s");
    }
    // This comes before the exit code, which has no meaning after a crash such as an abort for
    // want of a display.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString standardOutput = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(startOf(standardOutput, output), output);
    QCOMPARE(startOf(standardError, errors), errors);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY(QDir(config.path()).isEmpty());
}

// The guiless main creates only a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
