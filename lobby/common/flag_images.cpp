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

// Only picture 1 is read here: the window needs none of the others before a list shows that country,
// and reading some 240 pictures cost a good part of the start-up.
void FlagImages::load(const QString &folder, const QStringList &codes)
{
    m_folder = folder;
    m_codes = codes;
    m_images.clear();
    m_icons.clear();
    QImage first = readPicture(QDir(folder), QStringLiteral("00.gif"));
    if (first.isNull())
        first = builtInUnknownFlag();
    m_images.resize(codes.size() + 1);
    m_images[0] = first;
    m_icons.resize(m_images.size());
}

// A country's picture is read on first use; one that cannot be read is picture 1.
const QImage &FlagImages::picture(int picture) const
{
    QImage &image = m_images[picture - 1];
    if (!image.isNull())
        return image;
    const QString &code = m_codes.at(picture - 2);
    if (!code.isEmpty()) {
        const QDir dir(m_folder);
        image = readPicture(dir, code + QStringLiteral(".gif"));
        // A folder copied from a case-insensitive file system may hold "af.gif" for "AF".
        if (image.isNull() && code != code.toLower())
            image = readPicture(dir, code.toLower() + QStringLiteral(".gif"));
    }
    if (image.isNull())
        image = m_images.at(0);
    return image;
}

QImage FlagImages::image(int picture) const
{
    if (picture < 1 || picture > count())
        return {};
    return this->picture(picture);
}

QIcon FlagImages::icon(int picture) const
{
    if (picture < 1 || picture > count())
        return {};
    QIcon &cached = m_icons[picture - 1];
    if (cached.isNull()) {
        // Flags are small pixel pictures: on a screen scaled by 2 or 3 each pixel becomes a block, not
        // a blur.
        const QImage &image = this->picture(picture);
        cached.addPixmap(QPixmap::fromImage(image));
        for (int factor : {2, 3})
            cached.addPixmap(QPixmap::fromImage(image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    return cached;
}
