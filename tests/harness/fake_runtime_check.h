#pragma once

#include "platform/gta2_runtime_check.h"

#include <QPointer>
#include <QTimer>

// Answers the setup check's look at Wine (or DirectPlay) with the lines a test gives, later, from the
// event loop, as the real one does; records the GTA2 folder it was asked about.
class FakeRuntimeCheck : public Gta2RuntimeCheck {
public:
    SetupCheckLines lines{SetupCheckLine::ok(QStringLiteral("Wine"), QStringLiteral("a test's Wine"))};
    QStringList askedFolders;

    void run(const QString &gta2Folder, QObject *context, Done done) override
    {
        askedFolders << gta2Folder;
        QTimer::singleShot(0, context, [answer = lines, done = std::move(done)] { done(answer); });
    }
};
