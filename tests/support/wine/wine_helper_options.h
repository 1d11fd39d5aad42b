#pragma once

#include "platform/linux/wine_helper_client.h"
#include "wine_env.h"

#include <QCoreApplication>

// The lobby's Wine helper aimed at a test's prefix: the helper built beside the tests, Wine's output
// in the test's folder, bounds long enough for a busy machine. Lines the helper would show the user
// go to `notify`.
inline WineHelperClient::Options wineHelperOptions(const WineEnv &wine, std::function<void(const QString &)> notify)
{
    WineHelperClient::Options options;
    options.helperPath = qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/lobby-wine-helper.exe");
    const QString prefix = wine.environment().value(QStringLiteral("WINEPREFIX"));
    options.prefix = [prefix] { return prefix; };
    options.notify = std::move(notify);
    options.logFile = wine.root() + QStringLiteral("/helper-wine.log");
    options.environment = wine.environment();
    options.startTimeoutMs = 30000;
    options.requestTimeoutMs = 10000;
    return options;
}
