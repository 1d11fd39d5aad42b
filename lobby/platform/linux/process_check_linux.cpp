#include "platform/process_check.h"

#include <QDir>
#include <QFile>

namespace {

// The kernel keeps a process name in 16 bytes: 15 characters and the terminator.
constexpr qsizetype kCommLength = 15;

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(4096);
}

// The last path element, after either separator: Wine shows Windows paths ("C:\Games\gta2.exe").
QString baseName(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool commMatches(QString comm, const QString &exeName)
{
    comm = comm.trimmed();
    if (comm.isEmpty())
        return false;
    if (exeName.size() > kCommLength && comm.size() == kCommLength)
        return comm.compare(exeName.left(kCommLength), Qt::CaseInsensitive) == 0;
    return comm.compare(exeName, Qt::CaseInsensitive) == 0;
}

// Processes are found by name, not by /proc/PID/exe: a game run under Wine shows Wine's loader there,
// but its own name in comm and its path as the first command-line argument.
class ProcessCheckLinux : public ProcessCheck {
public:
    bool isRunning(const QString &exeName) override
    {
        const QDir proc(QStringLiteral("/proc"));
        if (!proc.exists() || !proc.isReadable()) {
            reportFailure(QStringLiteral("/proc cannot be read"));
            return false;
        }
        const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        bool anyProcess = false;
        for (const QString &entry : entries) {
            bool isPid = false;
            entry.toUInt(&isPid);
            if (!isPid)
                continue;
            anyProcess = true;
            const QString base = QStringLiteral("/proc/") + entry;
            // A process may end between the listing and these reads: it then reads empty and is skipped.
            if (commMatches(QString::fromUtf8(readSmallFile(base + QStringLiteral("/comm"))), exeName))
                return true;
            const QByteArray cmdline = readSmallFile(base + QStringLiteral("/cmdline"));
            const QString argv0 = QString::fromUtf8(cmdline.left(cmdline.indexOf('\0')));
            if (!argv0.isEmpty() && baseName(argv0).compare(exeName, Qt::CaseInsensitive) == 0)
                return true;
        }
        if (!anyProcess)
            reportFailure(QStringLiteral("no process is listed in /proc"));
        return false;
    }
};

} // namespace

std::unique_ptr<ProcessCheck> ProcessCheck::createDefault()
{
    return std::make_unique<ProcessCheckLinux>();
}
