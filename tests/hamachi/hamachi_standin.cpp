/*
 * Puts a scripted hamachi tool in front of the real environment for as long as the object lives.
 * The constructor saves three variables, fills a temporary folder and points the variables there;
 * the destructor puts them back. Tests steer the script through flag files in that folder and read
 * its calls back from a file beside them. Since a failed setup still changes the environment,
 * isReady has to be checked before the object is used.
 */
#include "hamachi_standin.h"

#include <QDir>
#include <QFile>

namespace {

void restore(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// A null array stands for a variable that was not set. It lets restore remove the variable again
// instead of leaving it set but empty.
QByteArray saved(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

} // namespace

HamachiStandin::HamachiStandin()
    : m_oldPath(saved("PATH"))
    , m_oldState(saved("HAMACHI_STANDIN_DIR"))
    , m_oldConfig(saved("XDG_CONFIG_HOME"))
{
    const QString root = m_dir.path();
    const QString tool = root + QStringLiteral("/bin/hamachi");
    // The chain stops at the first step that fails. The bin folder must exist before the copy, and
    // the copy before its permissions are set.
    m_ready = QDir().mkpath(root + QStringLiteral("/bin")) && QDir().mkpath(root + QStringLiteral("/config")) && QDir().mkpath(documentsFolder())
              && QFile::copy(qEnvironmentVariable("LOBBY_SOURCE_DIR") + QStringLiteral("/tests/hamachi/hamachi-standin.sh"), tool)
              && QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
              && setDocumentsFolder(documentsFolder());
    // The old path stays behind the new folder, so other programs are still found.
    qputenv("PATH", QFile::encodeName(root + QStringLiteral("/bin:")) + m_oldPath);
    qputenv("HAMACHI_STANDIN_DIR", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
}

HamachiStandin::~HamachiStandin()
{
    restore("PATH", m_oldPath);
    restore("HAMACHI_STANDIN_DIR", m_oldState);
    restore("XDG_CONFIG_HOME", m_oldConfig);
}

// Opening for writing empties the file, so a second call replaces the earlier folder. The folder
// itself is not created here.
bool HamachiStandin::setDocumentsFolder(const QString &folder)
{
    m_documents = folder;
    QFile userDirs(m_dir.path() + QStringLiteral("/config/user-dirs.dirs"));
    return userDirs.open(QIODevice::WriteOnly) && userDirs.write("XDG_DOCUMENTS_DIR=\"" + folder.toUtf8() + "\"\n") > 0;
}

// Only PATH goes back now, and the other two variables stay redirected until the destructor, which
// may restore PATH a second time without harm.
void HamachiStandin::uninstall()
{
    restore("PATH", m_oldPath);
}

// The existence of the file is the flag; opening it for writing is enough to create it empty.
void HamachiStandin::setFlag(const QString &name, bool on)
{
    QFile flag(m_dir.path() + QLatin1Char('/') + name);
    if (on)
        flag.open(QIODevice::WriteOnly);
    else
        flag.remove();
}

QList<QStringList> HamachiStandin::calls() const
{
    QFile file(m_dir.path() + QStringLiteral("/calls"));
    QList<QStringList> calls;
    // No file yet means no calls.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // Each argument ends with the separator; a call without arguments still writes one.
        QStringList arguments = QString::fromUtf8(line).split(QChar(0x1f));
        // Drops the empty piece after the last separator: "login" and its separator split into
        // "login" and "", and "login" remains.
        arguments.removeLast();
        // A lone separator leaves one empty string here, which stands for a call without
        // arguments.
        if (arguments == QStringList{QString()})
            arguments.clear();
        calls << arguments;
    }
    return calls;
}
