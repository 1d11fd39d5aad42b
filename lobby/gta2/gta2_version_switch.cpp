/*
 * Replaces gta2.exe with one of the version copies found in its folder. switchTo finds the copy by
 * name, checks that the file itself reads as the wanted label, and compares digests to skip a
 * needless copy. It overwrites only after keepUnlessCopy has reported that the present gta2.exe
 * can be had again. One label list serves the choices, the switch and the search for matching
 * copies, so its order is also the order of choices().
 */
#include "gta2_version_switch.h"

#include "common/chat_sink.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

const QStringList &switchableLabels()
{
    static const QStringList labels = {QStringLiteral("9.6"), QStringLiteral("9.6F"), QStringLiteral("10.3"), QStringLiteral("10.5")};
    return labels;
}

// A file that cannot be opened gives an empty array, which differs from the 32 bytes of any real
// digest.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// QSaveFile writes beside the target and puts the result in place at commit, so each early return
// leaves the old target as it was.
bool copyOver(const QString &source, const QString &target)
{
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        // An empty chunk before the end of the file is a read error, not an empty file.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

} // namespace

QString Gta2VersionSwitch::copyOf(const QString &label) const
{
    const QDir folder(m_gta2.folder());
    // A QDir made from an empty path means the current directory, whose files must not be taken
    // for version copies.
    if (m_gta2.folder().isEmpty())
        return {};
    const QString wanted = label + QStringLiteral(".exe");
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return {};
}

bool Gta2VersionSwitch::isSwitchable(const QString &label)
{
    return switchableLabels().contains(label);
}

QStringList Gta2VersionSwitch::choices() const
{
    QStringList present;
    for (const QString &label : switchableLabels()) {
        if (!copyOf(label).isEmpty())
            present << label;
    }
    if (present.isEmpty())
        present << m_gta2.versionLabel();
    return present;
}

int Gta2VersionSwitch::initialChoice(const QStringList &choices, const QString &currentLabel)
{
    const int equal = int(choices.indexOf(currentLabel));
    // With choices "9.6" and "10.5" and a current "10.3", indexOf gives -1 and the answer is 1,
    // the last. An empty list gives -1.
    return equal >= 0 ? equal : int(choices.size()) - 1;
}

void Gta2VersionSwitch::switchTo(const QString &label)
{
    const QString source = switchableLabels().contains(label) ? copyOf(label) : QString();
    if (!source.isEmpty()) {
        const auto version = Gta2Version::ofExecutable(source);
        const QString executable = m_gta2.executable();
        if (!version || version->label != label) {
            // The order matters: equal digests skip both the keeping and the copying, and a false
            // from keepUnlessCopy stops the overwrite.
            m_chat.show(ChatColour::Red, QDir::toNativeSeparators(source) + QStringLiteral(" is not GTA2 ") + label
                                             + QStringLiteral(", so gta2.exe was left as it is."));
        } else if (digestOf(source) != digestOf(executable) && keepUnlessCopy(executable)) {
            copyOver(source, executable); // a failed copy leaves gta2.exe whole; the version read below tells
        }
    }
    m_gta2.refreshVersion();
}

// A gta2.exe that equals one of the copies can be made again; any other is copied aside once.
bool Gta2VersionSwitch::keepUnlessCopy(const QString &executable)
{
    if (!QFile::exists(executable))
        return true;
    const QByteArray current = digestOf(executable);
    for (const QString &label : switchableLabels()) {
        const QString copy = copyOf(label);
        if (!copy.isEmpty() && digestOf(copy) == current)
            return true;
    }
    const QString kept = m_gta2.folder() + keptName();
    if (QFile::exists(kept) && digestOf(kept) == current)
        return true;
    QString target = kept;
    // Earlier kept files are not overwritten: the first is the plain name, the next ends in "-2",
    // then "-3".
    for (int n = 2; QFile::exists(target); ++n)
        target = kept + QLatin1Char('-') + QString::number(n);
    if (!copyOver(executable, target)) {
        m_chat.show(ChatColour::Red, QStringLiteral("Unable to keep a copy of ") + QDir::toNativeSeparators(executable)
                                         + QStringLiteral(", so it was not replaced."));
        return false;
    }
    m_chat.show(ChatColour::Olive, QStringLiteral("Your previous gta2.exe is kept as ") + QDir::toNativeSeparators(target));
    return true;
}
