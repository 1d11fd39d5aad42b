// Wine's registry files read without Wine: the text reader over bytes as wineserver writes them (and
// as files cut short or edited by hand may hold them), and the prefix's files seen in GTA2's 32-bit view.
#include "platform/linux/wine_registry_files.h"
#include "platform/linux/wine_registry_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The first line is what marks a Wine registry; without it the reader finds no sections. The
// comment line below it has to be skipped.
const QByteArray kHeader = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";

QStringList pathsOf(const QByteArray &file)
{
    // The decoded paths in file order, with a key that has several blocks listed once per block.
    QStringList paths;
    for (const WineRegistryText::Section &section : WineRegistryText::sections(file))
        paths << section.path;
    return paths;
}

} // namespace

// The first tests feed single lines and whole files to WineRegistryText as byte arrays. pathInFile
// then covers the choice of the 32-bit view, and readsAPrefixsFiles puts both together on real
// files in a temporary directory. Wine is not needed for any of it.
class TestWineRegistryText : public QObject {
    Q_OBJECT

private slots:
    // Each row holds raw lines as they stand in the file, the name to look up, and the type and
    // data expected. Backslashes are doubled once more for C++, so four of them here are two in
    // the file and one in the value.
    void values_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type"); // -1: no such value
        QTest::addColumn<QVariant>("data");

        const int sz = int(RegType::Sz);
        // Looked up in lower case: names match whatever their case.
        QTest::newRow("plain text") << QByteArray("\"PlayerName\"=\"Jo Bloggs\"\n") << u"playername"_s << sz << QVariant(u"Jo Bloggs"_s);
        QTest::newRow("escaped quote and backslash") << QByteArray("\"N\"=\"a\\\"b\\\\c\"\n") << u"N"_s << sz << QVariant(u"a\"b\\c"_s);
        QTest::newRow("control escapes") << QByteArray("\"N\"=\"\\a\\b\\e\\f\\n\\r\\t\\v\"\n") << u"N"_s << sz
                                         << QVariant(u"\a\b\x1b\f\n\r\t\v"_s);
        // In \x00411 the escape takes 0041, which is "A", and leaves the "1" as text. \xe9 ends
        // earlier, at the "!".
        QTest::newRow("hex escapes, at most four digits") << QByteArray("\"N\"=\"\\x4e2d\\xe9!\\x00411\"\n") << u"N"_s << sz
                                                          << QVariant(u"\u4e2d\u00e9!A1"_s);
        QTest::newRow("x without digits is x") << QByteArray("\"N\"=\"\\xg\"\n") << u"N"_s << sz << QVariant(u"xg"_s);
        // \101 is 65, "A"; \1012 is the same "A" followed by a plain "2"; \7 is the bell
        // character.
        QTest::newRow("octal escapes, at most three digits") << QByteArray("\"N\"=\"\\101\\1012\\7\"\n") << u"N"_s << sz
                                                             << QVariant(u"AA2\a"_s);
        // \0 is an octal escape too, and the "cd" behind it is dropped.
        QTest::newRow("text ends at its zero character") << QByteArray("\"N\"=\"ab\\0cd\"\n") << u"N"_s << sz << QVariant(u"ab"_s);
        // The literal is split after \xa9 because C++ would otherwise read the "fa" of "faut" as
        // further hex digits.
        QTest::newRow("UTF-8 bytes") << QByteArray("\"N\"=\"d\xc3\xa9" "faut \xe4\xb8\xad\"\n") << u"N"_s << sz
                                     << QVariant(u"d\u00e9faut \u4e2d"_s);
        QTest::newRow("unknown escape is the character") << QByteArray("\"N\"=\"\\q\\]\"\n") << u"N"_s << sz << QVariant(u"q]"_s);
        QTest::newRow("escaped name") << QByteArray("\"Odd \\\"name\\\"\\nline\"=\"v\"\n") << u"odd \"NAME\"\nline"_s << sz
                                      << QVariant(u"v"_s);
        QTest::newRow("default value") << QByteArray("@=\"C:\\\\GTA2\\\\gta2.exe\"\n") << QString() << sz << QVariant(u"C:\\GTA2\\gta2.exe"_s);
        QTest::newRow("expandable text") << QByteArray("\"P\"=str(2):\"%ProgramFiles%\\\\x\"\n") << u"P"_s << int(RegType::ExpandSz)
                                         << QVariant(u"%ProgramFiles%\\x"_s);
        QTest::newRow("str: is text") << QByteArray("\"P\"=str:\"t\"\n") << u"P"_s << sz << QVariant(u"t"_s);
        // Just the first of the strings is returned, while the type still says MultiSz.
        QTest::newRow("multi text: its first string") << QByteArray("\"Dll\"=str(7):\"cryptnet.dll\\0second\\0\"\n") << u"Dll"_s
                                                      << int(RegType::MultiSz) << QVariant(u"cryptnet.dll"_s);
        QTest::newRow("number") << QByteArray("\"f_limit\"=dword:deadbeef\n") << u"f_limit"_s << int(RegType::Dword)
                                << QVariant::fromValue(0xdeadbeefu);
        QTest::newRow("short number") << QByteArray("\"n\"=dword:3\n") << u"n"_s << int(RegType::Dword) << QVariant::fromValue(3u);
        // Nine digits do not fit 32 bits. The line then gives no value at all, rather than a
        // shortened number.
        QTest::newRow("number of nine digits") << QByteArray("\"n\"=dword:123456789\n") << u"n"_s << -1 << QVariant();
        QTest::newRow("number with rubbish") << QByteArray("\"n\"=dword:12zz\n") << u"n"_s << -1 << QVariant();
        // The length is given because the data starts with a zero byte, at which a plain literal
        // would end.
        QTest::newRow("bytes") << QByteArray("\"b\"=hex:00,1f,ff\n") << u"b"_s << int(RegType::Binary) << QVariant(QByteArray("\x00\x1f\xff", 3));
        // An empty list is a value of no bytes, which is not the same as no value.
        QTest::newRow("no bytes") << QByteArray("\"b\"=hex:\n") << u"b"_s << int(RegType::Binary) << QVariant(QByteArray());
        QTest::newRow("byte over 0xff") << QByteArray("\"b\"=hex:100\n") << u"b"_s << -1 << QVariant();
        // A backslash at the end of the line joins the next one, whose leading blanks are skipped.
        QTest::newRow("bytes on continued lines") << QByteArray("\"b\"=hex:01,02,\\\n  03,04,\\\n  05\n") << u"b"_s << int(RegType::Binary)
                                                  << QVariant(QByteArray("\x01\x02\x03\x04\x05"));
        QTest::newRow("continued lines, CRLF") << QByteArray("\"b\"=hex:01,\\\r\n  02\r\n") << u"b"_s << int(RegType::Binary)
                                               << QVariant(QByteArray("\x01\x02"));
        // The file ends where another line should follow, so the 01 already read is not passed off
        // as the whole value.
        QTest::newRow("continuation cut off") << QByteArray("\"b\"=hex:01,\\") << u"b"_s << -1 << QVariant();
        // UTF-16 with the low byte first: 25 00 is "%", 58 00 is "X", and the closing 00 00 is not
        // part of the text.
        QTest::newRow("typed bytes: text") << QByteArray("\"t\"=hex(2):25,00,58,00,00,00\n") << u"t"_s << int(RegType::ExpandSz)
                                           << QVariant(u"%X"_s);
        // The low byte comes first, so 78 56 34 12 is 0x12345678.
        QTest::newRow("typed bytes: four-byte number") << QByteArray("\"d\"=hex(4):78,56,34,12\n") << u"d"_s << int(RegType::Dword)
                                                       << QVariant::fromValue(0x12345678u);
        // Three bytes make no number, so they are kept as they are, with the type changed to
        // Binary.
        QTest::newRow("typed bytes: number of three bytes") << QByteArray("\"d\"=hex(4):78,56,34\n") << u"d"_s << int(RegType::Binary)
                                                            << QVariant(QByteArray("\x78\x56\x34"));
        // The type in brackets is hexadecimal. One without special handling keeps its number and
        // its raw bytes.
        QTest::newRow("typed bytes: other type") << QByteArray("\"q\"=hex(b):01,00,00,00,00,00,00,00\n") << u"q"_s << 0xb
                                                 << QVariant(QByteArray("\x01\0\0\0\0\0\0\0", 8));
        QTest::newRow("type without its bracket") << QByteArray("\"q\"=hex(b:01\n") << u"q"_s << -1 << QVariant();
        QTest::newRow("blanks around the equals sign") << QByteArray("  \"N\" = \"v\"\n") << u"N"_s << sz << QVariant(u"v"_s);
        QTest::newRow("CRLF") << QByteArray("\"N\"=\"v\"\r\n") << u"N"_s << sz << QVariant(u"v"_s);
        QTest::newRow("text cut off") << QByteArray("\"N\"=\"Jo Blo") << u"N"_s << -1 << QVariant();
        QTest::newRow("name cut off") << QByteArray("\"N") << u"N"_s << -1 << QVariant();
        QTest::newRow("backslash at the cut") << QByteArray("\"N\"=\"a\\") << u"N"_s << -1 << QVariant();
        // The closing quote stands behind the zero byte, so the text counts as unfinished. The
        // explicit length is what carries the test data past that byte.
        QTest::newRow("a zero byte ends the line") << QByteArray("\"N\"=\"a\0b\"\n", 11) << u"N"_s << -1 << QVariant();
        QTest::newRow("unknown form") << QByteArray("\"N\"=qword:1\n") << u"N"_s << -1 << QVariant();
        // "N" and "n" are the same name, and the last readable line wins.
        QTest::newRow("later value counts") << QByteArray("\"N\"=\"old\"\n\"n\"=\"new\"\n") << u"N"_s << sz << QVariant(u"new"_s);
        // The second line lacks its closing quote and is passed over, so the earlier value is not
        // lost.
        QTest::newRow("a bad later line keeps the value") << QByteArray("\"N\"=\"old\"\n\"N\"=\"cut\n") << u"N"_s << sz << QVariant(u"old"_s);
        QTest::newRow("comments and options skipped") << QByteArray("#time=1dd8\n;\"N\"=\"no\"\n#class=\"x\"\n\"N\"=\"yes\"\n") << u"N"_s << sz
                                                      << QVariant(u"yes"_s);
    }

    void values()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QVariant, data);

        const auto value = WineRegistryText::value(lines, name);
        // For these rows nothing may be found; if something is, its text goes into the failure
        // message.
        if (type < 0) {
            QVERIFY2(!value, qPrintable(value ? value->data.toString() : QString()));
            return;
        }
        QVERIFY(value);
        QCOMPARE(int(value->type), type);
        // Compared as numbers, so the integer type inside the QVariant does not matter.
        if (value->type == RegType::Dword)
            QCOMPARE(value->data.toUInt(), data.toUInt());
        else
            QCOMPARE(value->data, data);
    }

    void sections_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("paths");

        // The number behind the bracket and the # lines are no part of the path.
        QTest::newRow("as wineserver writes") << kHeader + "#arch=win64\n\n[Software\\\\Wine] 1797474899\n#time=1dd8\n\"a\"=\"b\"\n\n"
                                                 "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\Network] 17\n"
                                              << QStringList{u"Software\\Wine"_s, u"Software\\Wow6432Node\\DMA Design Ltd\\GTA2\\Network"_s};
        // The doubled backslash separates two keys, while the escaped brackets belong to the name
        // and do not end the header.
        QTest::newRow("escapes in a key name") << kHeader + "[A\\\\B\\]C\\[\\x4e2d] 1\n" << QStringList{u"A\\B]C[\u4e2d"_s};
        QTest::newRow("CRLF and blanks before") << kHeader + "  [A]\r\n[B] 2\r\n" << QStringList{u"A"_s, u"B"_s};
        // Without its closing bracket the last header opens no section, because its name may be
        // incomplete.
        QTest::newRow("header cut off") << kHeader + "[A]\n[B\\\\C" << QStringList{u"A"_s};
        QTest::newRow("not a Wine registry") << QByteArray("REGEDIT4\n[A]\n") << QStringList{};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("header only, cut") << QByteArray("WINE REG") << QStringList{};
    }

    // The quick lookup of one key finds what the full reading finds, whatever the spelling.
    void sections()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, paths);
        QCOMPARE(pathsOf(file), paths);
        // Each path is looked up again in upper case and must give the same byte range as the full
        // reading. indexOf finds the matching section since no row lists a path twice.
        for (const QString &path : std::as_const(paths)) {
            const auto found = WineRegistryText::sectionsOf(file, path.toUpper());
            QCOMPARE(found.size(), 1);
            const auto full = WineRegistryText::sections(file).at(paths.indexOf(path));
            QCOMPARE(found[0].begin, full.begin);
            QCOMPARE(found[0].end, full.end);
        }
    }

    void quickLookup_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("hasKeyBelow");

        // The first, second and fourth headers are one key: in mixed case, in lower case, and with
        // its D written as \x0044. The leading zeros matter there, as the "e" after it is a hex
        // digit too and the escape has to stop after four.
        const QByteArray file = kHeader + "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2] 1\n\"a\"=\"1\"\n"
                                          "[software\\\\wow6432node\\\\dma design ltd\\\\gta2] 2\n\"a\"=\"2\"\n"
                                          "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\Network] 3\n"
                                          "[Software\\\\Wow6432Node\\\\DMA \\x0044esign Ltd\\\\GTA2] 4\n"
                                          "[\\x4e2d\\\\A] 5\n"
                                          "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\cut\n";
        // Every block of the key is returned, not just the first.
        QTest::newRow("a key in three blocks, spelt three ways") << file << u"SOFTWARE\\Wow6432Node\\dma design ltd\\gta2"_s << 3 << true;
        // Nothing lies below this key, yet hasKeyBelow is true: the key's own header is enough.
        QTest::newRow("a key with none below") << file << u"Software\\Wow6432Node\\DMA Design Ltd\\GTA2\\Network"_s << 1 << true;
        QTest::newRow("a name beyond ASCII") << file << u"\u4e2d\\a"_s << 1 << true;
        // "DMA" is the start of a name in the file but not a whole name, so neither lookup may
        // match it.
        QTest::newRow("a leading part only") << file << u"Software\\Wow6432Node\\DMA"_s << 0 << false;
        // A key can exist just through its subkeys: it has no block of its own, and hasKeyBelow
        // still finds it.
        QTest::newRow("a parent key") << file << u"Software\\Wow6432Node"_s << 0 << true;
        QTest::newRow("no such key") << file << u"Software\\Wine"_s << 0 << false;
        // A header without its bracket does not prove that its parents exist.
        QTest::newRow("only in a header cut off") << kHeader + "[Software\\\\Wow6432Node\\\\X" << u"Software\\Wow6432Node"_s << 0 << false;
    }

    void quickLookup()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, path);
        QFETCH(int, sections);
        QFETCH(bool, hasKeyBelow);
        QCOMPARE(WineRegistryText::sectionsOf(file, path).size(), sections);
        QCOMPARE(WineRegistryText::hasKeyBelow(file, path), hasKeyBelow);
    }

    // A key's lines end where the next header starts, even one that cannot be read.
    void sectionsHoldTheirOwnLines()
    {
        // The broken [B ends the lines of [A] but starts no section, so "lost" belongs to neither
        // key. The last line has no line break and must be read all the same.
        const QByteArray file = kHeader + "[A]\n\"n\"=\"a\"\n[B\n\"n\"=\"lost\"\n[C] 3\n\"n\"=dword:00000007";
        const QList<WineRegistryText::Section> found = WineRegistryText::sections(file);
        QCOMPARE(found.size(), 2);
        // begin and end are byte offsets into the file, with end just past the section, so end -
        // begin is its length.
        const auto valueIn = [&](const WineRegistryText::Section &section) {
            return WineRegistryText::value(QByteArrayView(file).sliced(section.begin, section.end - section.begin), u"n"_s);
        };
        QCOMPARE(valueIn(found[0])->data.toString(), u"a"_s);
        QCOMPARE(valueIn(found[1])->data.toUInt(), 7u);
        // A second value here would mean that the line behind the broken header had been counted
        // to [A].
        QCOMPARE(WineRegistryText::values(QByteArrayView(file).sliced(found[0].begin, found[0].end - found[0].begin)).size(), 1);
    }

    void arch_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("arch");
        QTest::newRow("64-bit") << kHeader + "#arch=win64\n[A]\n" << u"win64"_s;
        // The carriage return must not become part of the name.
        QTest::newRow("32-bit, CRLF") << kHeader + "#arch=win32\r\n[A]\n" << u"win32"_s;
        QTest::newRow("none") << kHeader + "[A]\n" << QString();
        // Once the first key has begun, such a line says nothing about the prefix any more.
        QTest::newRow("only before the first key") << kHeader + "[A]\n#arch=win64\n" << QString();
    }

    void arch()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, arch);
        QCOMPARE(WineRegistryText::arch(file), arch);
    }

    void pathInFile_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("arch");
        QTest::addColumn<bool>("hasWow6432Node");
        QTest::addColumn<QString>("path");

        const int hklm = int(RegRoot::LocalMachine);
        const int hkcu = int(RegRoot::CurrentUser);
        // Ends in a backslash, which the paths in the file do not have, so the expected results
        // come without it.
        const QString network = u"software\\dma design ltd\\gta2\\network\\"_s;
        // The stated architecture decides, even though no 32-bit keys have been seen. The first
        // name is matched without regard to case and replaced by Software\Wow6432Node.
        QTest::newRow("64-bit prefix: 32-bit view") << hklm << network << u"win64"_s << false
                                                    << u"Software\\Wow6432Node\\dma design ltd\\gta2\\network"_s;
        // A 32-bit prefix has a single view, so the path stays as it is, even with a Wow6432Node
        // key present.
        QTest::newRow("32-bit prefix: one view") << hklm << network << u"win32"_s << true << u"software\\dma design ltd\\gta2\\network"_s;
        // Where the file does not name its architecture, the presence of 32-bit keys decides
        // between the views.
        QTest::newRow("unsaid, with 32-bit keys") << hklm << network << QString() << true
                                                  << u"Software\\Wow6432Node\\dma design ltd\\gta2\\network"_s;
        QTest::newRow("unsaid, without") << hklm << network << QString() << false << u"software\\dma design ltd\\gta2\\network"_s;
        QTest::newRow("user keys: one view") << hkcu << u"Software\\X"_s << u"win64"_s << true << u"Software\\X"_s;
        QTest::newRow("machine keys beside Software") << hklm << u"System\\X"_s << u"win64"_s << true << u"System\\X"_s;
        // "Software" has to be the whole first name; a name that merely begins with it is left
        // alone.
        QTest::newRow("a longer first name") << hklm << u"SoftwareX\\Y"_s << u"win64"_s << true << u"SoftwareX\\Y"_s;
    }

    void pathInFile()
    {
        QFETCH(int, root);
        QFETCH(QString, key);
        QFETCH(QString, arch);
        QFETCH(bool, hasWow6432Node);
        QFETCH(QString, path);
        QCOMPARE(WineRegistryFiles::pathInFile(RegRoot(root), key, arch, hasWow6432Node), path);
    }

    // The prefix's files: the machine's in the 32-bit view, the user's, a key in two blocks, and a file
    // changed on disk read again.
    void readsAPrefixsFiles()
    {
        QTemporaryDir prefix;
        // Replaces the file's content and reports success when all bytes were taken. The QFile
        // closes on return, so the bytes are on disk before the next read.
        const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
            QFile file(prefix.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // Three blocks: the key in the 64-bit view, whose name must not be returned, and the same
        // 32-bit key twice. PlayerName stands just in the first of those two, while x is in both,
        // with different values.
        QVERIFY(writeFile(u"system.reg"_s, kHeader + "#arch=win64\n\n[Software\\\\DMA Design Ltd\\\\GTA2\\\\Network] 1\n\"PlayerName\"=\"64-bit\"\n\n"
                                                     "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\Network] 1\n\"PlayerName\"=\"Jo\"\n\"x\"=\"1\"\n\n"
                                                     "[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\Network] 2\n\"x\"=\"2\"\n"));
        QVERIFY(writeFile(u"user.reg"_s, "WINE REGISTRY Version 2\n#arch=win64\n[Control Panel\\\\International\\\\Geo] 1\n\"Nation\"=\"242\"\n"));
        // One object for all the reads, so that the last one meets whatever it kept from the
        // earlier ones.
        WineRegistryFiles files;
        const QString network = u"software\\dma design ltd\\gta2\\network"_s;
        // Comes from the first 32-bit block although a second one follows: a later block adds to
        // the key and does not replace it.
        QCOMPARE(files.read(prefix.path(), RegRoot::LocalMachine, network, u"PlayerName"_s)->data.toString(), u"Jo"_s);
        // Where both blocks have the name, the later one counts.
        QCOMPARE(files.read(prefix.path(), RegRoot::LocalMachine, network, u"x"_s)->data.toString(), u"2"_s);
        QCOMPARE(files.read(prefix.path(), RegRoot::CurrentUser, u"Control Panel\\International\\Geo"_s, u"Nation"_s)->data.toString(), u"242"_s);
        QVERIFY(!files.read(prefix.path(), RegRoot::LocalMachine, network, u"missing"_s));
        // A prefix directory that does not exist gives no value, like a missing name.
        QVERIFY(!files.read(prefix.filePath(u"none"_s), RegRoot::LocalMachine, network, u"PlayerName"_s));

        QVERIFY(writeFile(u"system.reg"_s, kHeader + "#arch=win64\n\n[Software\\\\Wow6432Node\\\\DMA Design Ltd\\\\GTA2\\\\Network] 3\n"
                                                     "\"PlayerName\"=\"Jo Bloggs, renamed\"\n"));
        // The same object must notice that the file has changed; an answer from what it read
        // before would still be "Jo".
        QCOMPARE(files.read(prefix.path(), RegRoot::LocalMachine, network, u"PlayerName"_s)->data.toString(), u"Jo Bloggs, renamed"_s);
    }
};

// Needs just a QCoreApplication, like the other two test programs, so it runs without a display.
QTEST_GUILESS_MAIN(TestWineRegistryText)
#include "tst_wine_registry_text.moc"
