// Three simulated lobby players for the demo network. They stay until the
// process is killed, and reconnect when the server goes away.
//
//   demo-players --port <irc port> [--host 127.0.0.1]
#include "demo_player.h"
#include "demo_player_profile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSet>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-players"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated Anywhere Lobby players for the demo network."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("IRC server address."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("IRC server port."), QStringLiteral("port"));
    parser.addOption(hostOption);
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        QTextStream(stderr) << "demo-players: --port needs a port number (1 to 65535)" << Qt::endl;
        return 2;
    }

    const QList<DemoPlayerProfile> cast = DemoPlayerProfile::demoCast();
    QSet<QString> nicks;
    for (const DemoPlayerProfile &profile : cast)
        nicks.insert(profile.nick);

    // Started a little apart, so they arrive one after another.
    int delayMs = 0;
    for (const DemoPlayerProfile &profile : cast) {
        auto *player = new DemoPlayer(profile, parser.value(hostOption), quint16(port), nicks, &app);
        QTimer::singleShot(delayMs, player, &DemoPlayer::start);
        delayMs += 700;
    }
    return app.exec();
}
