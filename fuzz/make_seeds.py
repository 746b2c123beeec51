#!/usr/bin/env python3
"""Writes the seed corpora of the music fuzz targets from a built tree (run once by hand:
fuzz/make_seeds.py build). The seeds are small on purpose: the fuzzer grows its own."""
import os
import struct
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
here = os.path.dirname(os.path.abspath(__file__))
exe = open(os.path.join(build, "intro", "ROVURUVA.EXE"), "rb").read()
module = open(os.path.join(build, "generated", "rovuruva.gdm"), "rb").read()


def put(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def mz(last, pages, size=32):
    head = bytearray(size)
    head[0:2] = b"MZ"
    struct.pack_into("<HH", head, 2, last, pages)
    return bytes(head)


last, pages = struct.unpack_from("<HH", exe, 2)
base = pages * 512 if last == 0 else (pages - 1) * 512 + last

# resources: headers of every kind, and one with the area right behind a short image.
put("resources", "shipped_header", exe[:64])
put("resources", "full_last_page", mz(0, 169))
put("resources", "no_pages", mz(1, 0))
put("resources", "all_pages", mz(0xFFFF, 0xFFFF))
put("resources", "five_bytes", mz(16, 1)[:5])
put("resources", "area_behind_header", mz(32, 1) + exe[base:base + 600])

# driver: flag byte (1: sign it), 16-bit file offset, then the image's first bytes.
put("driver", "ultrasound_head", b"\x00\x00\x00" + exe[base:base + 600])
put("driver", "blaster_head_at_100", b"\x00\x64\x00" + exe[base + 12278:base + 12278 + 600])
put("driver", "unsigned_blank", b"\x01\x00\x00" + bytes(480))

# module: card byte, then a module: the song with every sample cut to 64 bytes, and a
# header alone.
m = bytearray(module)
samples, data = struct.unpack_from("<I", m, 0x80)[0], struct.unpack_from("<I", m, 0x84)[0]
count = m[0x88] + 1
out = bytearray(m[:data])
at = data
for i in range(count):
    h = samples + 62 * i
    length, lb, le = struct.unpack_from("<III", m, h + 0x2D)
    keep = min(length, 64)
    out += m[at:at + keep]
    at += length
    struct.pack_into("<III", out, h + 0x2D, keep, 0 if le == 0 else min(lb, keep - 1),
                     0 if le == 0 else keep + 1)
put("module", "song_short_samples_gus", b"\x00" + bytes(out))
put("module", "song_short_samples_sb", b"\x01" + bytes(out))
put("module", "header_only", b"\x00" + module[:157])
