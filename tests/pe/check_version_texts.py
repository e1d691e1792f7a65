#!/usr/bin/env python3
"""The version texts of every deliverable, read back from the files.

Explorer's properties and the task manager show a program's FileDescription
and ProductName from its version resource. This reads the resource from the
PE files themselves (no 32-bit code needs to run) and compares each text with
the one the product means, character for character: a text written in the
resource script with escapes the resource compiler takes as narrow bytes
comes out as garbage that only a reader of the file sees.

Usage: check_version_texts.py --bin DIR [--bin DIR ...]
Prints one line per failed check and exits 1 when any failed.
"""
import argparse
import os
import struct
import sys

EXPECTED = {
    "lumora.exe": {"FileDescription": "Lumora", "ProductName": "Lumora"},
    "lumoraupd.exe": {"FileDescription": "Lumora升级程序", "ProductName": "Lumora"},
    "Uprelay.exe": {"FileDescription": "Uprelay", "ProductName": "Lumora"},
    "LumoraPlugin.dll": {"FileDescription": "LumoraPlugin", "ProductName": "Lumora"},
}
RT_VERSION = 16
STRING_TABLE = "080404b0"  # Chinese (PRC), Unicode

failures = []


def fail(where, what):
    failures.append("%s: %s" % (where, what))


class PeFile:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            vsize, rva, raw_size, raw_ptr = struct.unpack_from("<IIII", data, table + i * 40 + 8)
            self.sections.append((rva, max(vsize, raw_size), raw_ptr))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address 0x%x is in no section" % rva)

    def version_resource(self):
        """The bytes of the first RT_VERSION resource, or None."""
        if not self.rsrc_rva:
            return None
        base = self.offset(self.rsrc_rva)
        entry = self._entry(base, 0, RT_VERSION)
        for _ in range(2):  # name, then language
            if entry is None or not entry & 0x80000000:
                return None
            entry = self._entry(base, entry & 0x7FFFFFFF, None)
        if entry is None or entry & 0x80000000:
            return None
        rva, size = struct.unpack_from("<II", self.data, base + entry)
        start = self.offset(rva)
        return self.data[start:start + size]

    def _entry(self, base, directory, wanted_id):
        named, ids = struct.unpack_from("<HH", self.data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + directory + 16 + i * 8)
            if wanted_id is None or (not name & 0x80000000 and name == wanted_id):
                return target
        return None


def align4(n):
    return (n + 3) & ~3


def read_block(data, pos):
    """One version block: (key, value bytes, value type, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_start = pos + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = align4(key_end + 2)
    value_bytes = value_length * 2 if kind == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = align4(value_start + value_bytes)
    while child + 6 <= end:
        block = read_block(data, child)
        if block[4] <= child:
            break
        children.append(block)
        child = align4(block[4])
    return key, value, kind, children, end


def string_values(resource):
    root = read_block(resource, 0)
    if root[0] != "VS_VERSION_INFO":
        raise ValueError("the resource is no VS_VERSION_INFO but %r" % root[0])
    tables = {}
    for key, _, _, children, _ in root[3]:
        if key != "StringFileInfo":
            continue
        for table, _, _, strings, _ in children:
            tables[table] = {
                name: value.decode("utf-16-le").rstrip("\0") for name, value, _, _, _ in strings
            }
    return tables


def check(folder, name, expected):
    where = os.path.join(folder, name)
    if not os.path.isfile(where):
        fail(where, "missing")
        return
    with open(where, "rb") as f:
        pe = PeFile(f.read())
    resource = pe.version_resource()
    if resource is None:
        fail(where, "no version resource")
        return
    tables = string_values(resource)
    if STRING_TABLE not in tables:
        fail(where, "no string table %s (only %s)" % (STRING_TABLE, ", ".join(sorted(tables)) or "none"))
        return
    for key, text in expected.items():
        got = tables[STRING_TABLE].get(key)
        if got != text:
            fail(where, "%s is %r, not %r" % (key, got, text))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", action="append", required=True)
    args = parser.parse_args()
    for folder in args.bin:
        for name, expected in EXPECTED.items():
            try:
                check(folder, name, expected)
            except (ValueError, struct.error, UnicodeDecodeError) as error:
                fail(os.path.join(folder, name), "unreadable version resource: %s" % error)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
