// The setup check's look at Wine on Linux, with stand-ins for Wine builds written by the test: the
// prefix in use and the manager it belongs to, the Wine that runs it and whether it runs a 32-bit
// program, a manager's build gone, and the other prefixes holding GTA2.
#include "check/setup_check_text.h"
#include "platform/linux/wine_runtime_check.h"

#include "written_file.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs any program it is given as a 32-bit one would, ending with the probe's code.
const QByteArray kRunsScript = R"sh(#!/bin/sh
[ "$1" = --version ] && { echo "wine-9.0 ($WINE_STANDIN)"; exit 0; }
exit 73
)sh";

// Debian's wine64 without wine32, as it answers a 32-bit program.
const QByteArray kWithoutWine32Script = R"sh(#!/bin/sh
[ "$1" = --version ] && { echo "wine-8.0 ($WINE_STANDIN)"; exit 0; }
echo "it looks like wine32 is missing, you should install it." >&2
exit 1
)sh";

// A prefix as Wine leaves it (its drive links folder and registry), with gta2.exe where GTA2's
// installer puts it.
void makePrefix(const QString &prefix, bool withGta2 = true)
{
    QVERIFY(QDir().mkpath(prefix + u"/dosdevices"_s));
    writeFile(prefix + u"/system.reg"_s, "WINE REGISTRY Version 2\n");
    if (withGta2)
        writeFile(prefix + u"/drive_c/Program Files/Rockstar Games/GTA2/gta2.exe"_s, "MZ");
}

QString outline(const SetupCheckLines &lines)
{
    QStringList parts;
    for (const SetupCheckLine &line : lines)
        parts << verdictWord(line.verdict) + u' ' + line.subject;
    return parts.join(u" | "_s);
}

} // namespace

class WineRuntimeCheckTest : public QObject {
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no prefix yet") << u"none"_s << u"PROBLEM Wine prefix | OK Wine | NOTE Wine, 32-bit"_s
                                       << QStringList{u"There is no Wine prefix at ~/.wine."_s, u"Not tried"_s, u"system Wine"_s};
        QTest::newRow("~/.wine, Wine without its 32-bit part") << u"plain without32"_s << u"OK Wine prefix | OK Wine | PROBLEM Wine, 32-bit"_s
                                                               << QStringList{u"OK       Wine prefix: ~/.wine\n"_s, u"wine32:i386"_s, u"wine32 is missing"_s};
        QTest::newRow("Lutris with its own build") << u"lutris"_s << u"OK Wine prefix | OK Wine | OK Wine, 32-bit"_s
                                                   << QStringList{u"Lutris: Grand Theft Auto 2 (~/Games/gta2)"_s, u"lutris build"_s};
        QTest::newRow("Lutris build without 32-bit") << u"lutris without32"_s << u"OK Wine prefix | OK Wine | PROBLEM Wine, 32-bit"_s
                                                     << QStringList{u"Pick a Wine build that runs 32-bit programs for this game in Lutris."_s};
        QTest::newRow("Lutris build gone") << u"lutris gone"_s << u"OK Wine prefix | NOTE Wine build | OK Wine | OK Wine, 32-bit"_s
                                           << QStringList{u"lutris-7.2"_s, u"system Wine"_s};
        QTest::newRow("another prefix holds GTA2 too") << u"lutris plain"_s << u"OK Wine prefix | NOTE Other GTA2 copies | OK Wine | OK Wine, 32-bit"_s
                                                       << QStringList{u"NOTE     Other GTA2 copies: ~/.wine (~/.wine/drive_c/Program Files/Rockstar Games/GTA2/)"_s};
    }
    void lines()
    {
        QFETCH(QString, layout);
        QFETCH(QString, expected);
        QFETCH(QStringList, said);
        QTemporaryDir root;
        const QString home = root.path() + u"/home"_s;
        const QString bin = root.path() + u"/bin"_s;
        QVERIFY(QDir().mkpath(home));
        // The system's Wine, found through PATH.
        writeFile(bin + u"/wine"_s, layout.contains(u"plain without32"_s) ? kWithoutWine32Script : kRunsScript, true);
        QString gta2Folder;
        if (layout.contains(u"plain"_s))
            makePrefix(home + u"/.wine"_s);
        if (layout.startsWith(u"lutris"_s)) {
            const QString prefix = home + u"/Games/gta2"_s;
            makePrefix(prefix);
            gta2Folder = prefix + u"/drive_c/Program Files/Rockstar Games/GTA2/"_s;
            writeFile(home + u"/.config/lutris/games/grand-theft-auto-2-1701234567.yml"_s,
                      "game:\n  exe: " + gta2Folder.toUtf8() + "gta2.exe\n  prefix: " + prefix.toUtf8() + "\nwine:\n  version: lutris-7.2\n");
            if (!layout.contains(u"gone"_s))
                writeFile(home + u"/.local/share/lutris/runners/wine/lutris-7.2/bin/wine"_s,
                          layout.contains(u"without32"_s) ? kWithoutWine32Script : kRunsScript, true);
        }
        QProcessEnvironment environment;
        environment.insert(u"PATH"_s, bin + u":/usr/bin:/bin"_s);
        environment.insert(u"WINE_STANDIN"_s, layout.startsWith(u"lutris"_s) && !layout.contains(u"gone"_s) ? u"lutris build"_s : u"system Wine"_s);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", environment.value(u"PATH"_s).toUtf8()); // the probe finds "wine" through the lobby's own PATH
        WineRuntimeCheck check(home, environment);
        QObject context;
        SetupCheckLines lines;
        bool done = false;
        check.run(gta2Folder, &context, [&](const SetupCheckLines &found) {
            lines = found;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        qputenv("PATH", oldPath);
        QCOMPARE(outline(lines), expected);
        QStringList text;
        for (const SetupCheckLine &line : lines)
            text << setupCheckText(line);
        for (const QString &part : said)
            QVERIFY2(text.join(u'\n').contains(part), qPrintable(part + u"\n---\n"_s + text.join(u'\n')));
        for (const SetupCheckLine &line : lines)
            QVERIFY2(line.verdict != SetupCheckLine::Verdict::Problem || !line.fix.isEmpty(), qPrintable(line.finding));
        // Nothing made: no prefix where there was none.
        QCOMPARE(QFileInfo::exists(home + u"/.wine"_s), layout.contains(u"plain"_s));
    }
};

QTEST_GUILESS_MAIN(WineRuntimeCheckTest)
#include "tst_wine_runtime_check.moc"
