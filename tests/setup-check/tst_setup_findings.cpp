/*
 * Hands made-up situations to the functions that judge a player's setup and compares the lines
 * they return. GTA2 folders are built on disk in a temporary folder, while port users and network
 * addresses are passed in as plain lists, so the expected lines can be spelled out in tables. Each
 * row gives the verdicts it expects and, for folders and the network, a piece of text that must
 * appear somewhere in the lines. The last test fixes the exact text form that the lines and the
 * summary take.
 */
#include "check/gta2_folder_findings.h"
#include "check/network_findings.h"
#include "check/port_findings.h"
#include "check/setup_check_text.h"
#include "pe_image_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Verdict = SetupCheckLine::Verdict;
// Makes the verdict type known to Qt's meta-type system, through which test data columns pass. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SetupCheckLine::Verdict)

namespace {

// The verdicts and subjects of the lines, "OK GTA2's folder | PROBLEM gta2.exe", and what they say.
QString outline(const SetupCheckLines &lines)
{
    // The lines are joined in the order they came, so one string comparison also catches a
    // missing, extra or misplaced line.
    QStringList parts;
    for (const SetupCheckLine &line : lines)
        parts << verdictWord(line.verdict) + QLatin1Char(' ') + line.subject;
    return parts.join(QStringLiteral(" | "));
}

// The text includes each line's fix, so a searched phrase may come from the finding or from the
// advice.
QString allText(const SetupCheckLines &lines)
{
    QStringList parts;
    for (const SetupCheckLine &line : lines)
        parts << setupCheckText(line);
    return parts.join(QLatin1Char('\n'));
}

// Makes the parent folders first, since QFile::open() does not, and replaces a file that is
// already there. A failed QVERIFY marks the test as failed but returns only from this helper; the
// caller goes on.
void writeFile(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class SetupFindingsTest : public QObject {
    Q_OBJECT

private slots:
    // A GTA2 folder built up part by part: each row names what the folder holds and what the check says.
    void gta2Folder_data()
    {
        // "parts" lists building steps, some with a value after a space, such as "maps 3".
        // "expected" must match the whole outline, "said" only has to occur in the text.
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("said");
        const QString whole = QStringLiteral("OK GTA2's folder | OK gta2.exe | OK Sound files | OK Maps");
        QTest::newRow("no folder") << QStringList{u"none"_s} << u"PROBLEM GTA2's folder"_s << u"Tools > Settings"_s;
        QTest::newRow("folder gone") << QStringList{u"gone"_s} << u"PROBLEM GTA2's folder"_s << u"does not exist"_s;
        // Without a known gta2.exe the findings end there: this row and the next expect no line
        // about sound files or maps.
        QTest::newRow("no gta2.exe") << QStringList{} << u"OK GTA2's folder | PROBLEM gta2.exe"_s << u"gta2.exe is missing"_s;
        QTest::newRow("unknown version") << QStringList{u"exe 1.2"_s} << u"OK GTA2's folder | PROBLEM gta2.exe"_s << u"not a GTA2 version"_s;
        // Missing sound files do not end the findings: the maps are still judged, and both absent
        // files are named in one line.
        QTest::newRow("no sound banks") << QStringList{u"exe 10.5"_s, u"maps 3"_s} << u"OK GTA2's folder | OK gta2.exe | PROBLEM Sound files | OK Maps"_s
                                        << u"Missing: data/audio/wil.sdt, data/audio/wil.raw."_s;
        QTest::newRow("whole") << QStringList{u"exe 10.5"_s, u"sounds"_s, u"maps 3"_s} << whole << u"version 10.5"_s;
        // This row and the next hold the limit from both sides: 100 maps are still OK, while 101
        // give a note and not a problem.
        QTest::newRow("100 maps") << QStringList{u"exe 9.6"_s, u"sounds"_s, u"maps 100"_s} << whole << u"100 maps in data"_s;
        QTest::newRow("101 maps") << QStringList{u"exe 9.6"_s, u"sounds"_s, u"maps 101"_s}
                                  << u"OK GTA2's folder | OK gta2.exe | OK Sound files | NOTE Maps"_s << u"GTA2 lists only 100"_s;
    }
    void gta2Folder()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QFETCH(QString, said);
        QTemporaryDir root;
        // The trailing slash matters, because file names are appended to the folder directly.
        QString folder = root.path() + QStringLiteral("/GTA2/");
        QDir().mkpath(folder + QStringLiteral("data"));
        // The steps run in order, and "none" and "gone" change the folder itself, so a step after
        // them would build in the wrong place. The rows use those two alone.
        for (const QString &part : parts) {
            const QStringList words = part.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("none"))
                folder.clear();
            else if (words[0] == QLatin1String("gone"))
                folder = root.path() + QStringLiteral("/elsewhere/");
            else if (words[0] == QLatin1String("exe")) {
                // "exe 10.5" becomes the numbers 10 and 5 at the front of the version, followed by
                // two zeros.
                const QStringList version = words[1].split(QLatin1Char('.'));
                writeFile(folder + QStringLiteral("gta2.exe"), PeImageBuilder::build32(quint16(version[0].toUInt()), quint16(version[1].toUInt()), 0, 0));
            } else if (words[0] == QLatin1String("sounds")) {
                // Empty files are enough here: the "whole" row expects OK from them, so their
                // content plays no part.
                writeFile(folder + QStringLiteral("data/audio/wil.sdt"));
                writeFile(folder + QStringLiteral("data/audio/wil.raw"));
            } else if (words[0] == QLatin1String("maps")) {
                // "maps 3" writes map0.mmp, map1.mmp and map2.mmp.
                for (int i = 0; i < words[1].toInt(); ++i)
                    writeFile(folder + QStringLiteral("data/map%1.mmp").arg(i));
            }
        }
        const SetupCheckLines lines = gta2FolderFindings(folder);
        QCOMPARE(outline(lines), expected);
        QVERIFY2(allText(lines).contains(said), qPrintable(allText(lines)));
        // A problem without advice leaves the player stuck, so each one must carry a fix.
        for (const SetupCheckLine &line : lines)
            QVERIFY2(line.verdict != Verdict::Problem || !line.fix.isEmpty(), qPrintable(line.finding));
    }

    // Who holds GTA2's ports: a program is named once with its ports in runs; GTA2's own sockets (and
    // the wineserver's copies of them) are no problem.
    void ports_data()
    {
        QTest::addColumn<QList<PortUser>>("users");
        QTest::addColumn<QString>("expected");
        // The fields are the port, true for TCP or false for UDP, the process number and the
        // program's name.
        const PortUser web{2300, true, 41, QStringLiteral("server")};
        QTest::newRow("free") << QList<PortUser>{} << u"OK Ports: TCP and UDP 47624 and 2300-2400 are free."_s;
        // 2300, 2301 and 2302 merge into one run. TCP comes before UDP, which is why 47624/TCP
        // stands ahead of the lower 2350/UDP.
        QTest::newRow("a run of ports, both protocols")
            << QList<PortUser>{web, {2301, true, 41, u"server"_s}, {2302, true, 41, u"server"_s}, {2350, false, 41, u"server"_s}, {47624, true, 41, u"server"_s}}
            << u"PROBLEM Ports: server (process 41) holds 2300-2302/TCP, 47624/TCP, 2350/UDP, which GTA2 needs."_s;
        // A program listening on IPv4 and IPv6 shows up twice with the same port, which must be
        // named once.
        QTest::newRow("IPv4 and IPv6 of one port") << QList<PortUser>{web, web} << u"PROBLEM Ports: server (process 41) holds 2300/TCP, which GTA2 needs."_s;
        // Process 0 without a name stands for a holder that could not be identified. It gets a
        // line of its own with a general wording.
        QTest::newRow("two programs") << QList<PortUser>{web, {2400, false, 0, QString()}}
                                      << u"PROBLEM Ports: server (process 41) holds 2300/TCP, which GTA2 needs.\n"_s
                                         "PROBLEM Ports: a program the lobby may not look at holds 2400/UDP, which GTA2 needs.";
        // The name is matched in either case, as in "GTA2.EXE", and wineserver is excused for the
        // port it shares with gta2.exe.
        QTest::newRow("GTA2 runs under Wine") << QList<PortUser>{{47624, true, 7, u"gta2.exe"_s}, {47624, true, 5, u"wineserver"_s}, {2300, false, 7, u"GTA2.EXE"_s}}
                                              << u"OK Ports: TCP and UDP 47624 and 2300-2400 are GTA2's own: it runs."_s;
    }
    void ports()
    {
        QFETCH(QList<PortUser>, users);
        QFETCH(QString, expected);
        QStringList shown;
        for (const SetupCheckLine &line : portFindings(users)) {
            shown << verdictWord(line.verdict) + QLatin1Char(' ') + line.subject + QStringLiteral(": ") + line.finding;
            QVERIFY(line.verdict != Verdict::Problem || line.fix.startsWith(QLatin1String("Close ")));
        }
        QCOMPARE(shown.join(QLatin1Char('\n')), expected);
    }

    void gta2PortsAreDirectPlays()
    {
        const QList<quint16> ports = gta2Ports();
        // 2300 to 2400 with both ends are 101 ports, and 47624 makes 102.
        QCOMPARE(ports.size(), 102);
        QVERIFY(ports.contains(47624) && ports.contains(2300) && ports.contains(2400) && !ports.contains(2401));
    }

    void network_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("said");
        QTest::newRow("none") << QStringList{u""_s, u""_s} << Verdict::Problem << u"no network address"_s;
        QTest::newRow("behind a router") << QStringList{u"192.168.1.20"_s, u""_s} << Verdict::Note << u"forward TCP and UDP 47624 and 2300-2400 on the router to 192.168.1.20"_s;
        QTest::newRow("public") << QStringList{u"192.168.1.20"_s, u"81.2.69.160"_s} << Verdict::Ok << u"no router in the way"_s;
    }
    void network()
    {
        QFETCH(QStringList, addresses);
        QFETCH(Verdict, verdict);
        QFETCH(QString, said);
        const SetupCheckLines lines = networkFindings(addresses, QStringLiteral("https://help.example"));
        // A wrong count ends the test here, before lines[0] is read.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].verdict, verdict);
        QVERIFY2(allText(lines).contains(said), qPrintable(allText(lines)));
    }

    // The terminal's and the clipboard's form: verdict, subject and finding, the fix below in line.
    void text()
    {
        // The verdict fills a column nine characters wide: "PROBLEM" takes two spaces, "OK" seven.
        // The fix is indented by the same nine, so it lines up with the subject.
        QCOMPARE(setupCheckText(SetupCheckLine::problem(u"Wine"_s, u"Not found."_s, u"Install it."_s)),
                 QStringLiteral("PROBLEM  Wine: Not found.\n         Fix: Install it."));
        QCOMPARE(setupCheckText(SetupCheckLine::ok(u"Maps"_s, u"3 maps"_s)), QStringLiteral("OK       Maps: 3 maps"));
        QCOMPARE(setupCheckSummary(0), QStringLiteral("No problem found."));
        QCOMPARE(setupCheckSummary(2), QStringLiteral("2 problems found."));
    }
};

QTEST_GUILESS_MAIN(SetupFindingsTest)
#include "tst_setup_findings.moc"
