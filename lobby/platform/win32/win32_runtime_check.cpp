/*
 * Checks whether Windows has DirectPlay by looking for dplayx.dll in the system folder that 32-bit
 * programs load from. run() looks at once but hands over its single result line later, from the
 * event loop of the context's thread.
 */
#include "platform/gta2_runtime_check.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <windows.h>

namespace {

// GTA2 is a 32-bit program: it loads DirectPlay from the 32-bit system folder, which on 64-bit
// Windows is SysWOW64. Windows 8 and later leave DirectPlay out until it is turned on.
QString directPlayPath()
{
    wchar_t folder[MAX_PATH] = {};
    // Returns 0 on 32-bit Windows, which has no such folder; GetSystemDirectoryW then names the
    // right one. A length of MAX_PATH or more means that the path did not fit.
    UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(folder, int(length))) + QStringLiteral("/dplayx.dll");
}

class Win32RuntimeCheck : public Gta2RuntimeCheck {
public:
    void run(const QString &, QObject *context, Done done) override
    {
        const QString path = directPlayPath();
        SetupCheckLines lines;
        const QString subject = QStringLiteral("DirectPlay");
        // An empty path, when neither folder could be named, is reported as a problem too.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            lines << SetupCheckLine::ok(subject, QDir::toNativeSeparators(path));
        } else {
            lines << SetupCheckLine::problem(
                subject, QStringLiteral("Windows' DirectPlay, which GTA2's network games use, is not turned on."),
                QStringLiteral("Control Panel > Programs > Turn Windows features on or off > Legacy Components > DirectPlay "
                               "(or, as administrator: dism /online /enable-feature /featurename:DirectPlay /all)."));
        }
        QPointer<QObject> guard(context);
        // The zero timer keeps done from running inside run(). Qt drops the call if the context is
        // destroyed first, and the lambda owns copies of what it needs because run() has returned
        // by then.
        QTimer::singleShot(0, context, [guard, done = std::move(done), lines] {
            if (guard)
                done(lines);
        });
    }
};

} // namespace

std::unique_ptr<Gta2RuntimeCheck> Gta2RuntimeCheck::createDefault()
{
    return std::make_unique<Win32RuntimeCheck>();
}
