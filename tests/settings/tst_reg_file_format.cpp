/*
 * Checks the reader and writer of registry text files against each other and against fixed
 * samples. A hive is filled, serialized and parsed back, or handmade bytes are parsed and the
 * value is looked up by root, key and name. A parse result carries a hive or an error text, and
 * the refusal test expects the second without the first. Slots ending in _data build tables whose
 * rows Qt Test feeds, one at a time, to the slot of the same name without that ending. The tests
 * share only constants and a helper, so their order does not matter.
 */
#include "settings/reg_file_format.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Anywhere Lobby");

// Falls back to an empty hive when the text is refused, so a later find comes back with nothing
// instead of the test touching an empty optional. The warning keeps the reason, which would
// otherwise be lost.
RegistryHive parsed(const QByteArray &text)
{
    RegFileFormat::ParseResult result = RegFileFormat::parse(text);
    if (!result.hive)
        qWarning() << "parse failed:" << result.error;
    return result.hive.value_or(RegistryHive());
}

} // namespace

// Lets RegValue travel through the QVariant-based test tables. It has to stand at global scope and
// ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(RegValue)

class TestRegFileFormat : public QObject {
    Q_OBJECT

private slots:
    // Everything the lobby stores must come back exactly as it went in.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("value");
        QTest::newRow("text") << QStringLiteral("Username") << RegValue{RegType::Sz, QStringLiteral("Bob")};
        QTest::newRow("empty text") << QStringLiteral("Comment") << RegValue{RegType::Sz, QString()};
        // The text ends in a backslash, so its escaped form ends in two backslashes and then the
        // closing quote. A reader that took that quote for an escaped one would run past the end
        // of the value.
        QTest::newRow("quotes and backslashes") << QStringLiteral("GTA2Folder")
                                                << RegValue{RegType::Sz, QStringLiteral("C:\\Games\\\"GTA2\"\\")};
        // The emoji lies outside the 16-bit range and takes two QChars, a surrogate pair, which
        // must come back together.
        QTest::newRow("non-ASCII") << QStringLiteral("Comment") << RegValue{RegType::Sz, QStringLiteral("Łódź – 東京 😀")};
        QTest::newRow("line breaks") << QStringLiteral("Comment") << RegValue{RegType::Sz, QStringLiteral("a\r\nb\tc")};
        // The NUL is put in through arg as a QChar of its own, so the string really has three
        // characters: a, NUL, b. Code that stops at the first NUL would return just "a".
        QTest::newRow("NUL inside") << QStringLiteral("Comment") << RegValue{RegType::Sz, QStringLiteral("a%1b").arg(QChar(0))};
        // U+FEFF opening a text is the text's own: the decoder may not take it for a byte-order mark.
        const QChar zeroWidth(0xFEFF);
        QTest::newRow("leading U+FEFF, plain") << QStringLiteral("Comment") << RegValue{RegType::Sz, QStringLiteral("%1hi").arg(zeroWidth)};
        QTest::newRow("leading U+FEFF, NUL inside")
            << QStringLiteral("Comment") << RegValue{RegType::Sz, QStringLiteral("%1a%2b").arg(zeroWidth, QChar(0))};
        QTest::newRow("leading U+FEFF, expandable") << QStringLiteral("Comment") << RegValue{RegType::ExpandSz, QStringLiteral("%1x").arg(zeroWidth)};
        // Multi text holds its strings with a NUL after each one, so this is U+FEFF and a, NUL, b,
        // NUL. The closing NUL belongs to the data and has to survive too.
        QTest::newRow("leading U+FEFF, multi text")
            << QStringLiteral("List") << RegValue{RegType::MultiSz, QStringLiteral("%1a%2b%2").arg(zeroWidth, QChar(0))};
        QTest::newRow("name with quote and backslash") << QStringLiteral("we\"ird\\name") << RegValue{RegType::Sz, QStringLiteral("x")};
        QTest::newRow("unnamed value") << QString() << RegValue{RegType::Sz, QStringLiteral("default")};
        QTest::newRow("expandable") << QStringLiteral("Comment") << RegValue{RegType::ExpandSz, QStringLiteral("%HOME%\\x é")};
        // The top bit is set, so a detour through a signed 32-bit number would show up as a
        // different value.
        QTest::newRow("dword") << QStringLiteral("map_index") << RegValue{RegType::Dword, QVariant::fromValue(quint32(0xDEADBEEF))};
        QTest::newRow("dword zero") << QStringLiteral("map_index") << RegValue{RegType::Dword, QVariant::fromValue(quint32(0))};
        QByteArray blob;
        // As 7 is odd, the first 256 steps give each byte value once: i = 37 gives 259, which is
        // stored as 3. At two digits and a comma a byte, 300 bytes need about 900 characters, far
        // more than one line takes.
        for (int i = 0; i < 300; ++i)
            blob.append(char(i * 7));
        QTest::newRow("long binary, wrapped") << QStringLiteral("Password") << RegValue{RegType::Binary, blob};
        QTest::newRow("empty binary") << QStringLiteral("Password") << RegValue{RegType::Binary, QByteArray()};
        QTest::newRow("multi text") << QStringLiteral("List") << RegValue{RegType::MultiSz, QStringLiteral("a%1b%1").arg(QChar(0))};
        // A type number that gets no special handling in this table must come back with the same
        // number and its data as raw bytes.
        QTest::newRow("other type keeps its bytes") << QStringLiteral("Odd")
                                                    << RegValue{static_cast<RegType>(0xB), QByteArray("\x01\x02", 2)};
    }
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(RegValue, value);
        RegistryHive hive;
        hive.set(RegRoot::CurrentUser, kKey, name, value);
        const QByteArray text = RegFileFormat::serialize(hive);
        const RegistryHive back = parsed(text);
        const RegValue *read = back.find(RegRoot::CurrentUser, kKey, name);
        // On failure the serialized text is printed, which shows whether the writer or the reader
        // lost the value.
        QVERIFY2(read, text.constData());
        QCOMPARE(int(read->type), int(value.type));
        QCOMPARE(read->data, value.data);
        // The look-up ignores case, so finding the value does not prove that its spelling
        // survived. The stored name is therefore compared by itself; first() is enough because the
        // hive holds one key with one value.
        QCOMPARE(back.keys().first().values.first().name, name);
    }

    // What `reg import` and a person expect to see.
    void writesRegistryExportSyntax()
    {
        RegistryHive hive;
        hive.set(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), {RegType::Sz, QStringLiteral("a\"b\\c")});
        hive.set(RegRoot::CurrentUser, kKey, QStringLiteral("map_index"), {RegType::Dword, QVariant::fromValue(quint32(3))});
        hive.set(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), {RegType::ExpandSz, QStringLiteral("%A%")});
        // The length is given because the data starts with a NUL, at which a plain C string would
        // end. The empty name is the key's unnamed value, written as @.
        hive.set(RegRoot::CurrentUser, kKey, QString(), {RegType::Binary, QByteArray("\x00\xff", 2)});
        hive.set(RegRoot::CurrentUser, kKey, QStringLiteral("Lines"), {RegType::Sz, QStringLiteral("one\r\ntwo")});
        hive.set(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\network"), QStringLiteral("PlayerName"),
                 {RegType::Sz, QStringLiteral("p")});
        const QString text = QString::fromUtf8(RegFileFormat::serialize(hive));
        QVERIFY(text.startsWith(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\r\n")));
        QVERIFY(text.contains(QStringLiteral("\"Username\"=\"a\\\"b\\\\c\"\r\n")));
        QVERIFY(text.contains(QStringLiteral("\"map_index\"=dword:00000003\r\n")));
        // Expandable text is written as UTF-16 bytes, low byte first: % is 25,00 and A is 41,00.
        // The last 00,00 is a terminator that is not part of the stored string.
        QVERIFY(text.contains(QStringLiteral("\"Comment\"=hex(2):25,00,41,00,25,00,00,00\r\n")));
        QVERIFY(text.contains(QStringLiteral("@=hex:00,ff\r\n")));
        // A line break within a text has to be written as the escapes \r and \n, since a raw one
        // would end the value's line halfway.
        QVERIFY(text.contains(QStringLiteral("\"Lines\"=\"one\\r\\ntwo\"\r\n")));
        QVERIFY(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\software\\dma design ltd\\gta2\\network]\r\n")));
        // Splitting at CR LF takes the line ends off, so the limit of 80 counts just the
        // characters on the line.
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // Files written by hand or by regedit.
    void readsForeignSpellings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("value");
        // Ends in a newline after the key line, so a row can append its value lines directly. The
        // rows built on it use bare LF ends, unlike the CR LF that serialize writes.
        const QByteArray head = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\n";
        QTest::newRow("LF line ends") << head + "\"a\"=\"1\"\n" << QStringLiteral("a") << RegValue{RegType::Sz, QStringLiteral("1")};
        QTest::newRow("comment and blanks") << head + "; note\n\n  \"a\" = \"1\"  \n" << QStringLiteral("a")
                                            << RegValue{RegType::Sz, QStringLiteral("1")};
        // In the file this is a backslash at the line's end, twice. The reader joins the three
        // lines and drops the indent, giving the bytes 01 02 03 04.
        QTest::newRow("continued hex") << head + "\"a\"=hex:01,02,\\\n  03,\\\n  04\n" << QStringLiteral("a")
                                       << RegValue{RegType::Binary, QByteArray("\x01\x02\x03\x04", 4)};
        QTest::newRow("upper-case hex and dword") << head + "\"a\"=DWORD:0000FFFF\n" << QStringLiteral("a")
                                                  << RegValue{RegType::Dword, QVariant::fromValue(quint32(0xFFFF))};
        // The bytes stand lowest first, so 2a,00,00,00 is 0x0000002A, or 42. The value must come
        // back as a number, the same as one written with dword.
        QTest::newRow("hex(4) is a dword") << head + "\"a\"=hex(4):2a,00,00,00\n" << QStringLiteral("a")
                                           << RegValue{RegType::Dword, QVariant::fromValue(quint32(42))};
        // 68,00 is h and 69,00 is i; the closing 00,00 is the terminator and must not end up in
        // the string.
        QTest::newRow("hex(1) is text") << head + "\"a\"=hex(1):68,00,69,00,00,00\n" << QStringLiteral("a")
                                        << RegValue{RegType::Sz, QStringLiteral("hi")};
        QTest::newRow("wine's expandable text") << head + "\"a\"=str(2):\"%HOME%\\\\x\"\n" << QStringLiteral("a")
                                                << RegValue{RegType::ExpandSz, QStringLiteral("%HOME%\\x")};
        QTest::newRow("wine's escapes") << head + "\"a\"=\"x\\ny\"\n" << QStringLiteral("a")
                                        << RegValue{RegType::Sz, QStringLiteral("x\ny")};
        // The mark comes before the header and has to be dropped, or the first line would not
        // match. The bytes C3 A9 are é in UTF-8.
        QTest::newRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + head + "\"a\"=\"\xC3\xA9\"\n" << QStringLiteral("a")
                                               << RegValue{RegType::Sz, QStringLiteral("é")};
        // Under the REGEDIT4 header a text byte is a whole character, so 41,42,00 reads as AB and
        // a terminator. Taken as UTF-16 the three bytes would be an odd count, which is refused
        // under the newer header.
        QTest::newRow("REGEDIT4 text bytes") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\x]\n\"a\"=hex(2):41,42,00\n")
                                             << QStringLiteral("a") << RegValue{RegType::ExpandSz, QStringLiteral("AB")};
        // Lines apply in file order, so the minus sign removes the value set just before it. The
        // expected RegValue{} stands for "no such value" in the test body.
        QTest::newRow("later line deletes the value") << head + "\"a\"=\"1\"\n\"a\"=-\n\"b\"=\"2\"\n" << QStringLiteral("a")
                                                      << RegValue{};
        QTest::newRow("short root names") << QByteArray("Windows Registry Editor Version 5.00\n[HKCU\\SOFTWARE\\Anywhere Lobby]\n\"a\"=\"1\"\n")
                                          << QStringLiteral("a") << RegValue{RegType::Sz, QStringLiteral("1")};
    }
    void readsForeignSpellings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(RegValue, value);
        const RegFileFormat::ParseResult result = RegFileFormat::parse(text);
        QVERIFY2(result.hive, qPrintable(result.error));
        // The REGEDIT4 row has its value under the key x, while the other rows use the lobby's
        // key, so the key to look in is picked from the text itself.
        const QString key = text.contains("[HKEY_CURRENT_USER\\x]") ? QStringLiteral("x") : kKey;
        const RegValue *read = result.hive->find(RegRoot::CurrentUser, key, name);
        // A row that expects type None wants the value to be absent. It returns here because there
        // is no data to compare.
        if (value.type == RegType::None) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QCOMPARE(int(read->type), int(value.type));
        QCOMPARE(read->data, value.data);
    }

    // A key line names its key as it stands between the brackets (blanks around the root aside), so
    // that the lobby's rewrite of the file keeps every key it read.
    void keyNamesKeepTheirBlanks_data()
    {
        QTest::addColumn<QByteArray>("keyLine");
        QTest::addColumn<QString>("path");
        QTest::newRow("blank at the end") << QByteArray("[HKEY_CURRENT_USER\\a ]") << QStringLiteral("a ");
        // One trailing backslash is dropped, but the blank before it belongs to the name: "a \"
        // becomes "a ", not "a".
        QTest::newRow("blank before a trailing backslash") << QByteArray("[HKCU\\a \\]") << QStringLiteral("a ");
        QTest::newRow("blanks around the root") << QByteArray("[ HKCU \\a]") << QStringLiteral("a");
        QTest::newRow("root alone, blank after") << QByteArray("[HKCU ]") << QString();
    }
    void keyNamesKeepTheirBlanks()
    {
        QFETCH(QByteArray, keyLine);
        QFETCH(QString, path);
        const RegFileFormat::ParseResult read = RegFileFormat::parse("Windows Registry Editor Version 5.00\n" + keyLine + "\n\"v\"=\"1\"\n");
        QVERIFY2(read.hive, qPrintable(read.error));
        // A single key is required first, so that the first() below surely means the key from the
        // tested line.
        QCOMPARE(read.hive->keys().size(), 1);
        QCOMPARE(read.hive->keys().first().path, path);
        // A second pass through the writer and reader shows that a name with blanks is stable, and
        // that the value still hangs under that exact path after a rewrite.
        const RegFileFormat::ParseResult again = RegFileFormat::parse(RegFileFormat::serialize(*read.hive));
        QVERIFY2(again.hive, qPrintable(again.error));
        QCOMPARE(again.hive->keys().first().path, path);
        QVERIFY(again.hive->find(RegRoot::CurrentUser, path, QStringLiteral("v")));
    }

    void readsRegeditUtf16Export()
    {
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\r\n"
                                            "\"Username\"=\"Zoë\"\r\n");
        // FF FE marks UTF-16 with the low byte first, and the loop appends the characters in that
        // order: ë, U+00EB, becomes EB 00.
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        const RegistryHive hive = parsed(bytes);
        // Asks in lower case for a value stored as "Username", so this also covers look-ups that
        // ignore case.
        const RegValue *read = hive.find(RegRoot::CurrentUser, kKey, QStringLiteral("username"));
        QVERIFY(read);
        QCOMPARE(read->data.toString(), QStringLiteral("Zoë"));
    }

    // Anything else is refused with the line that broke, so the caller can keep the file aside.
    void refusesWhatIsNotARegistryFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\r\n";
        QTest::newRow("empty") << QByteArray() << QStringLiteral("empty");
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\x]\n\"a\"=\"1\"\n") << QStringLiteral("line 1");
        // The length is given because of the zero bytes inside. 0x89 cannot begin a UTF-8
        // character, so decoding fails before any line is looked at.
        QTest::newRow("binary garbage") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe\x80", 20)
                                        << QStringLiteral("not UTF-8");
        // Eight bytes of valid value line and then four NULs, the last being the literal's own
        // terminator. The line alone would parse; the NULs must make the whole text fail.
        QTest::newRow("NUL bytes") << head + QByteArray("\"a\"=\"1\"\n\0\0\0", 12) << QStringLiteral("NUL");
        QTest::newRow("truncated inside a string") << head + "\"Username\"=\"Bo" << QStringLiteral("line 4: unterminated");
        QTest::newRow("truncated inside a name") << head + "\"Userna" << QStringLiteral("line 4");
        QTest::newRow("truncated after a continuation") << head + "\"a\"=hex:01,02,\\\r\n" << QStringLiteral("line 4");
        QTest::newRow("truncated key line") << head + "[HKEY_CURRENT_USER\\SOFT" << QStringLiteral("line 4");
        QTest::newRow("value before any key") << QByteArray("Windows Registry Editor Version 5.00\n\"a\"=\"1\"\n")
                                              << QStringLiteral("line 2");
        QTest::newRow("unknown root") << QByteArray("Windows Registry Editor Version 5.00\n[HKEY_USERS\\x]\n")
                                      << QStringLiteral("HKEY_USERS");
        QTest::newRow("bad hex byte") << head + "\"a\"=hex:01,zz\n" << QStringLiteral("zz");
        QTest::newRow("three-digit hex byte") << head + "\"a\"=hex:100\n" << QStringLiteral("100");
        // Nine digits are more than the eight that fit in 32 bits, so the number must be refused
        // and not cut short.
        QTest::newRow("bad dword") << head + "\"a\"=dword:123456789\n" << QStringLiteral("dword");
        QTest::newRow("text after the value") << head + "\"a\"=\"1\" junk\n" << QStringLiteral("closing quote");
        QTest::newRow("unknown data") << head + "\"a\"=maybe\n" << QStringLiteral("unknown value data");
        QTest::newRow("odd UTF-16 bytes") << head + "\"a\"=hex(1):41\n" << QStringLiteral("odd");
        QTest::newRow("short hex(4)") << head + "\"a\"=hex(4):01,02\n" << QStringLiteral("four bytes");
        QTest::newRow("stray line") << head + "hello\n" << QStringLiteral("line 4");
    }
    void refusesWhatIsNotARegistryFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const RegFileFormat::ParseResult result = RegFileFormat::parse(text);
        QVERIFY(!result.hive);
        // The column holds a fragment of the message, either the place or the cause, so the rest
        // of the wording may change freely.
        QVERIFY2(result.error.contains(error), qPrintable(result.error));
    }

    // A few megabytes of values are read in reasonable time: look-ups by name stay hashed, not quadratic
    // (a generous bound, as the machine may be busy).
    void readsLargeFileQuickly()
    {
        RegistryHive hive;
        // A five-digit value takes 24 bytes with its line end, and the 90000 of them alone make
        // 2.16 million bytes. That is just above the size checked below, so a smaller count would
        // fail it.
        for (int i = 0; i < 100000; ++i)
            hive.set(RegRoot::CurrentUser, kKey, QStringLiteral("v%1").arg(i), {RegType::Sz, QStringLiteral("value %1").arg(i)});
        const QByteArray text = RegFileFormat::serialize(hive);
        QVERIFY(text.size() > 2 * 1024 * 1024);
        // Started after the hive is built and serialized, so the bound covers parsing alone.
        QElapsedTimer timer;
        timer.start();
        const RegistryHive back = parsed(text);
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(back.find(RegRoot::CurrentUser, kKey, QStringLiteral("V99999"))->data.toString(), QStringLiteral("value 99999"));
    }
};

// Runs the tests with a core application and no display. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRegFileFormat)
#include "tst_reg_file_format.moc"
