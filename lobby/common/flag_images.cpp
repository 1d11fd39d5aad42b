#include "flag_images.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A grey flag with a question mark, the size of the country flags.
const char *const kUnknownFlagXpm[] = {
    "16 11 4 1",
    "  c #C8C8C8",
    ". c #707070",
    "x c #202020",
    "o c #F0F0F0",
    "................",
    ".      xxx     .",
    ".     x   x    .",
    ".         x    .",
    ".        x     .",
    ".       x      .",
    ".       x      .",
    ".              .",
    ".       x      .",
    ".              .",
    "................",
};

// Reads one picture; a null image when the file is missing or not a picture.
QImage readPicture(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (!QFileInfo(path).isFile())
        return {};
    return QImage(path);
}

} // namespace

QImage FlagImages::builtInUnknownFlag()
{
    return QImage(kUnknownFlagXpm);
}

void FlagImages::load(const QString &folder, const QStringList &codes)
{
    m_images.clear();
    m_icons.clear();
    const QDir dir(folder);

    // Picture 1 is also what every country without a file of its own shows.
    QImage first = readPicture(dir, QStringLiteral("00.gif"));
    if (first.isNull())
        first = builtInUnknownFlag();
    m_images.reserve(codes.size() + 1);
    m_images.append(first);

    for (const QString &code : codes) {
        QImage picture;
        if (!code.isEmpty()) {
            picture = readPicture(dir, code + QStringLiteral(".gif"));
            // A folder copied from a case-insensitive file system may hold "af.gif" for "AF".
            if (picture.isNull() && code != code.toLower())
                picture = readPicture(dir, code.toLower() + QStringLiteral(".gif"));
        }
        if (picture.isNull())
            picture = first;
        m_images.append(picture);
    }
    m_icons.resize(m_images.size());
}

QImage FlagImages::image(int picture) const
{
    if (picture < 1 || picture > count())
        return {};
    return m_images.at(picture - 1);
}

QIcon FlagImages::icon(int picture) const
{
    if (picture < 1 || picture > count())
        return {};
    QIcon &cached = m_icons[picture - 1];
    if (cached.isNull())
        cached = QIcon(QPixmap::fromImage(m_images.at(picture - 1)));
    return cached;
}
