/*
 * Adapts the static Win32Hamachi calls to the HamachiClient interface, turning wide strings into
 * QString and shell results into ActionResult. The work runs on the caller's thread and the
 * callbacks run before the method returns, so a caller must be ready for its answer inside the
 * call.
 */
#include "win32_hamachi_client.h"

#include "platform/win32/win32_hamachi.h"

#include <QDir>

namespace {

ActionResult resultOf(const Win32Shell::Result &result)
{
    return result.ok ? ActionResult::done() : ActionResult::failed(QString::fromStdWString(result.reason));
}

} // namespace

bool Win32HamachiClient::isInstalled()
{
    return Win32Hamachi::isInstalled();
}

void Win32HamachiClient::checkRunning(std::function<void(bool running)> answer)
{
    // No error text is asked for, so a process list that cannot be read is answered as not
    // running.
    answer(Win32Hamachi::isRunning());
}

void Win32HamachiClient::start(Done done)
{
    done(resultOf(Win32Hamachi::start()));
}

// Hamachi reads the network name and password from the command file the shell hands it.
void Win32HamachiClient::join(const QString &, const QString &, const QString &commandFile, Done done)
{
    done(resultOf(Win32Hamachi::openCommandFile(QDir::toNativeSeparators(commandFile).toStdWString())));
}

QString Win32HamachiClient::commandFileFolder()
{
    return QDir::fromNativeSeparators(QString::fromStdWString(Win32Hamachi::documentsFolder()));
}

QString Win32HamachiClient::installHint()
{
    return {};
}

std::unique_ptr<HamachiClient> HamachiClient::createDefault()
{
    return std::make_unique<Win32HamachiClient>();
}
