// Arbitrary bytes as a Wine prefix's system.reg or user.reg, read as start-up reads them. Besides
// surviving any bytes, the reader must agree with itself: every key listed is found again by its
// path and every value listed by its name.
#include "platform/linux/wine_registry_text.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    WineRegistryText::isRegistryFile(file);
    WineRegistryText::arch(file);
    const QList<WineRegistryText::Section> sections = WineRegistryText::sections(file);
    for (const WineRegistryText::Section &section : sections) {
        if (section.begin < 0 || section.begin > section.end || section.end > file.size())
            std::abort();
        const QList<WineRegistryText::Section> found = WineRegistryText::sectionsOf(file, section.path);
        const bool again = std::any_of(found.begin(), found.end(),
                                       [&](const WineRegistryText::Section &s) { return s.begin == section.begin && s.end == section.end; });
        if (!again || !WineRegistryText::hasKeyBelow(file, section.path))
            std::abort();
        const QByteArrayView lines = file.sliced(section.begin, section.end - section.begin);
        for (const WineRegistryText::NamedValue &named : WineRegistryText::values(lines))
            if (!WineRegistryText::value(lines, named.name))
                std::abort();
    }
    return 0;
}
