#pragma once

#include "platform/gta2_runtime_check.h"

#include <QProcessEnvironment>
#include <QString>

// GTA2's runtime on Linux as the setup check reports it: the Wine prefix in use and the setup it
// belongs to, the Wine that runs it (found, its version, whether it runs 32-bit programs, tried with a
// tiny one), and the other prefixes that hold GTA2.
class WineRuntimeCheck : public Gta2RuntimeCheck {
public:
    WineRuntimeCheck(QString home, QProcessEnvironment environment) : m_home(std::move(home)), m_environment(std::move(environment)) {}

    void run(const QString &gta2Folder, QObject *context, Done done) override;

private:
    QString m_home;
    QProcessEnvironment m_environment;
};
