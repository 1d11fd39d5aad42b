// Server entries as players write them in servers.ini: plain and TLS addresses, the options after
// them, and the entries that cannot be used.

#include "irc/server_entry.h"

#include <QTest>

// The tests work on strings alone, with no socket or lobby, so a plain core application is enough
// to run them.
class TestServerEntry : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port"); // 0: the session's port
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("usable");

        const QString de = QStringLiteral("(Germany)");
        QTest::newRow("host only") << QStringLiteral("irc.example.net") << QStringLiteral("irc.example.net") << 0 << false << QString() << true;
        QTest::newRow("host and description") << QStringLiteral("192.0.2.7 (Germany)") << QStringLiteral("192.0.2.7") << 0 << false << de << true;
        QTest::newRow("plain port") << QStringLiteral("irc.example.net:6667 (Germany)") << QStringLiteral("irc.example.net") << 6667 << false << de << true;
        // The plus sign before the port is what asks for TLS. It may follow a colon or, as in the
        // next row, stand as a word of its own.
        QTest::newRow("TLS port after a colon") << QStringLiteral("irc.example.net:+6697 (Germany)") << QStringLiteral("irc.example.net") << 6697 << true << de << true;
        QTest::newRow("TLS port as a word") << QStringLiteral("irc.example.net +6697 (Germany)") << QStringLiteral("irc.example.net") << 6697 << true << de << true;
        // A plus without a number turns TLS on but names no port, so the port stays unset and the
        // column holds 0.
        QTest::newRow("TLS on the session's TLS port") << QStringLiteral("irc.example.net:+") << QStringLiteral("irc.example.net") << 0 << true << QString() << true;
        // The brackets show where the address ends and the port begins, and they are not part of
        // the host.
        QTest::newRow("IPv6 with TLS port") << QStringLiteral("[2001:db8::7]:+6697 v6") << QStringLiteral("2001:db8::7") << 6697 << true << QStringLiteral("v6") << true;
        // Without brackets the colons all count as part of the address, so the last group is not
        // taken for a port.
        QTest::newRow("IPv6 bare") << QStringLiteral("2001:db8::7 (v6)") << QStringLiteral("2001:db8::7") << 0 << false << QStringLiteral("(v6)") << true;
        // "24/7" is neither a port nor an option, so the description begins there and keeps its
        // first word.
        QTest::newRow("description that starts with a number") << QStringLiteral("irc.example.net 24/7 server") << QStringLiteral("irc.example.net") << 0
                                                                << false << QStringLiteral("24/7 server") << true;
        QTest::newRow("port zero") << QStringLiteral("irc.example.net:0") << QStringLiteral("irc.example.net") << 0 << false << QString() << false;
        // The number is above 65535, so the entry is refused, yet the plus has been read and tls
        // is still true.
        QTest::newRow("port too big") << QStringLiteral("irc.example.net:+70000") << QStringLiteral("irc.example.net") << 0 << true << QString() << false;
        QTest::newRow("port not a number") << QStringLiteral("irc.example.net:irc") << QStringLiteral("irc.example.net") << 0 << false << QString() << false;
        // Without the closing bracket there is no telling address from port, so no host is
        // reported at all.
        QTest::newRow("bracket not closed") << QStringLiteral("[2001:db8::7:6697") << QString() << 0 << false << QString() << false;
        QTest::newRow("no host") << QStringLiteral(":+6697 (Germany)") << QString() << 6697 << true << de << false;
    }

    void parse()
    {
        QFETCH(QString, entry);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, tls);
        QFETCH(QString, description);
        QFETCH(bool, usable);

        const ServerEntry parsed = ServerEntry::parse(entry);
        // An empty problem text is the sign of a usable entry; the rows do not fix the wording of
        // the problem.
        QCOMPARE(parsed.problem.isEmpty(), usable);
        QCOMPARE(parsed.host, host);
        QCOMPARE(parsed.tls, tls);
        // Host and tls are compared for refused entries too, but port and description only for
        // usable ones. The 6697 in the "no host" row is therefore not checked.
        if (usable) {
            // An entry without a port has an empty optional, which becomes the 0 used in the
            // table.
            QCOMPARE(int(parsed.port.value_or(0)), port);
            QCOMPARE(parsed.description, description);
        }
    }

    void options_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("sha256");
        QTest::addColumn<bool>("saslWithoutTls");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("usable");

        // 32 pairs of hex digits, the length of a SHA-256 digest.
        const QString colons = QStringLiteral("3F:A2:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:01");
        // remove() changes the string it is called on, so it works on a copy and the form with
        // colons stays available for the rows below.
        const QByteArray digest = QByteArray::fromHex(QString(colons).remove(QLatin1Char(':')).toLatin1());
        QTest::newRow("fingerprint with colons") << QStringLiteral("h:+6697 sha256=") + colons + QStringLiteral(" (NL)") << digest << false << QStringLiteral("(NL)") << true;
        QTest::newRow("fingerprint in lower case without colons") << QStringLiteral("h:+6697 sha256=") + QString(colons).remove(QLatin1Char(':')).toLower()
                                                                  << digest << false << QString() << true;
        // Two bytes are no full digest: the entry is refused and the digest stays empty, but
        // reading goes on and still finds the description.
        QTest::newRow("fingerprint too short") << QStringLiteral("h:+6697 sha256=3F:A2 (NL)") << QByteArray() << false << QStringLiteral("(NL)") << false;
        // Turning each A into G keeps the length right and makes the digits invalid, so this row
        // fails for another reason than the one above.
        QTest::newRow("fingerprint not hex") << QStringLiteral("h:+6697 sha256=") + QString(colons).replace(QLatin1Char('A'), QLatin1Char('G'))
                                             << QByteArray() << false << QString() << false;
        QTest::newRow("SASL without TLS, in any case") << QStringLiteral("h:6667 SASL-Without-TLS (NL)") << QByteArray() << true << QStringLiteral("(NL)") << true;
        // The three options are taken in turn, whatever their order, and the first word that is
        // none of them, "home", starts the description.
        QTest::newRow("options in any order") << QStringLiteral("h sasl-without-tls +6697 sha256=") + colons + QStringLiteral(" home server")
                                              << digest << true << QStringLiteral("home server") << true;
        // "(NL)" has already begun the description, so everything after it is text and
        // saslWithoutTls stays false.
        QTest::newRow("an option word inside the description stays text") << QStringLiteral("h (NL) sasl-without-tls") << QByteArray() << false
                                                                           << QStringLiteral("(NL) sasl-without-tls") << true;
    }

    void options()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, sha256);
        QFETCH(bool, saslWithoutTls);
        QFETCH(QString, description);
        QFETCH(bool, usable);

        const ServerEntry parsed = ServerEntry::parse(entry);
        // Unlike in parse(), the fields below are compared for refused entries as well, so the
        // digest and description columns count in every row.
        QCOMPARE(parsed.problem.isEmpty(), usable);
        QCOMPARE(parsed.trustedSha256, sha256);
        QCOMPARE(parsed.saslWithoutTls, saslWithoutTls);
        QCOMPARE(parsed.description, description);
        // Takes the digest through its text form and back: what fingerprintText() writes must be
        // readable as a sha256 option and give the same bytes. Rows without a digest have nothing
        // to convert.
        if (!sha256.isEmpty())
            QCOMPARE(ServerEntry::parse(QStringLiteral("h sha256=") + fingerprintText(sha256)).trustedSha256, sha256);
    }

    void shownText_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no fingerprint") << QStringLiteral("irc.example.net:+6697 (Germany)") << QStringLiteral("irc.example.net:+6697 (Germany)");
        QTest::newRow("fingerprint with colons")
            << QStringLiteral("h:+6697 sha256=3F:A2:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:01 (NL)")
            << QStringLiteral("h:+6697 sha256=3F:A2\u202601 (NL)");
        // This fingerprint is too short to be usable, but shownText() works on the raw entry and
        // hands it back unchanged.
        QTest::newRow("short text stays") << QStringLiteral("h sha256=3F:A2 (NL)") << QStringLiteral("h sha256=3F:A2 (NL)");
    }

    void shownText()
    {
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        QCOMPARE(ServerEntry::shownText(entry), shown);
    }
};

QTEST_GUILESS_MAIN(TestServerEntry)
#include "tst_server_entry.moc"
