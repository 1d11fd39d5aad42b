#!/usr/bin/env python3
# Writes the seed images of pe_version_fuzz into fuzz/corpus/pe_version_fuzz: small executables laid out
# like the test suite's built images (tests/gta2-version/pe_image_builder.*), plus variants the reader
# must walk (PE32, the resources in a second section, named entries and other types before the version).
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "pe_version_fuzz")

LFANEW, PE, OPTIONAL = 0x3C, 0x40, 0x58
FILE_SIZE = 0x400


def put(image, offset, fmt, value):
    struct.pack_into("<" + fmt, image, offset, value)


def build(version, pe32=False, second_section=False, extra_types=False):
    image = bytearray(FILE_SIZE + (0x200 if second_section else 0))
    image[0:2] = b"MZ"
    put(image, LFANEW, "I", PE)
    image[PE:PE + 4] = b"PE\0\0"
    put(image, PE + 4, "H", 0x14C if pe32 else 0x8664)
    sections = 2 if second_section else 1
    put(image, PE + 6, "H", sections)
    shift = 16 if pe32 else 0
    put(image, PE + 20, "H", 240 - shift)
    put(image, OPTIONAL, "H", 0x10B if pe32 else 0x20B)
    put(image, OPTIONAL + 108 - shift, "I", 16)

    resources = 0x400 if second_section else 0x200
    rva = 0x2000 if second_section else 0x1000
    table = OPTIONAL + 240 - shift
    if second_section:
        image[table:table + 5] = b".text"
        put(image, table + 8, "I", 0x200)
        put(image, table + 12, "I", 0x1000)
        put(image, table + 16, "I", 0x200)
        put(image, table + 20, "I", 0x200)
        table += 40
    image[table:table + 5] = b".rsrc"
    put(image, table + 8, "I", 0x200)
    put(image, table + 12, "I", rva)
    put(image, table + 16, "I", 0x200)
    put(image, table + 20, "I", resources)

    # type directory: optionally one named entry and RT_ICON before RT_VERSION
    at = resources
    named, ids = (1, 2) if extra_types else (0, 1)
    put(image, at + 12, "H", named)
    put(image, at + 14, "H", ids)
    entries = at + 16
    first_dir = 0x40
    entry_list = []
    if extra_types:
        entry_list.append((0x80000000 | 0x180, 0x80000000 | first_dir))  # a name string, its own directory
        entry_list.append((3, 0x80000000 | first_dir))                     # RT_ICON
    name_dir = first_dir + 0x18
    entry_list.append((16, 0x80000000 | name_dir))
    for i, (name, target) in enumerate(entry_list):
        put(image, entries + 8 * i, "I", name)
        put(image, entries + 8 * i + 4, "I", target)
    if extra_types:
        put(image, resources + 0x180, "H", 4)
        image[resources + 0x182:resources + 0x18A] = "ICON".encode("utf-16-le")

    language_dir = name_dir + 0x18
    data_entry = language_dir + 0x18
    version_info = data_entry + 0x10
    for directory, ident, target in ((name_dir, 1, 0x80000000 | language_dir), (language_dir, 0x409, data_entry)):
        put(image, resources + directory + 14, "H", 1)
        put(image, resources + directory + 16, "I", ident)
        put(image, resources + directory + 20, "I", target)
    fixed = version_info + 40
    end = fixed + 52
    put(image, resources + data_entry, "I", rva + version_info)
    put(image, resources + data_entry + 4, "I", end - version_info)
    put(image, OPTIONAL + 112 + 16 - shift, "I", rva)
    put(image, OPTIONAL + 112 + 16 - shift + 4, "I", end)

    put(image, resources + version_info, "H", end - version_info)
    put(image, resources + version_info + 2, "H", 52)
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    image[resources + version_info + 6:resources + version_info + 6 + len(key)] = key
    major, minor, build_number, revision = version
    put(image, resources + fixed, "I", 0xFEEF04BD)
    put(image, resources + fixed + 4, "I", 0x10000)
    put(image, resources + fixed + 8, "I", major << 16 | minor)
    put(image, resources + fixed + 12, "I", build_number << 16 | revision)
    return bytes(image)


seeds = {
    "pe32plus-9.6": build((9, 6, 0, 0)),
    "pe32-11.44": build((11, 44, 0, 0), pe32=True),
    "two-sections-10.5": build((10, 5, 0, 1), second_section=True),
    "named-and-icon-first-8.9": build((8, 9, 0, 0), extra_types=True),
    "cut-in-fixed-info": build((9, 6, 0, 0))[:0x2A0],
}
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
