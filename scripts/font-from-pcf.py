#!/usr/bin/env python3
"""Writes a bitmap font from an X11 PCF file (the public-domain misc-fixed faces
of xfonts-base) as a readable text file: one block per printable ASCII character.

    scripts/font-from-pcf.py /usr/share/fonts/X11/misc/6x10.pcf.gz > assets/font/6x10.txt

The game never reads PCF; it builds its text from the text file, which may be
edited by hand like any picture source.
"""
import gzip
import struct
import sys

PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS = 1 << 2, 1 << 3, 1 << 5


def main(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    assert data[:4] == b"\x01fcp", "not a PCF file"
    (count,) = struct.unpack_from("<i", data, 4)
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        tables[kind] = (fmt, offset)

    def table(kind):
        fmt, offset = tables[kind]
        (fmt,) = struct.unpack_from("<i", data, offset)
        return fmt, offset + 4, (">" if fmt & 4 else "<")

    fmt, at, e = table(PCF_METRICS)
    metrics = []
    if fmt & 0x100:
        (n,) = struct.unpack_from(e + "h", data, at)
        at += 2
        for i in range(n):
            metrics.append([b - 0x80 for b in data[at + 5 * i: at + 5 * i + 5]])
    else:
        (n,) = struct.unpack_from(e + "i", data, at)
        at += 4
        for i in range(n):
            metrics.append(list(struct.unpack_from(e + "hhhhh", data, at + 12 * i)))

    fmt, at, e = table(PCF_BITMAPS)
    (n,) = struct.unpack_from(e + "i", data, at)
    offsets = struct.unpack_from(e + "%di" % n, data, at + 4)
    bits = at + 4 + 4 * n + 16
    pad = 1 << (fmt & 3)
    msb_bit = bool(fmt & 8)

    fmt, at, e = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _default = struct.unpack_from(e + "hhhhh", data, at)
    indices = struct.unpack_from(e + "%dH" % ((max2 - min2 + 1) * (max1 - min1 + 1)), data, at + 10)

    ascent = max(m[3] for m in metrics)
    descent = max(m[4] for m in metrics)
    width = max(m[2] for m in metrics)
    height = ascent + descent
    print("# Bitmap font for the game's texts, one block per character: 'char C' and")
    print("# %d rows of %d pixels, '#' ink and '.' paper. Drawn from the public-domain" % (height, width))
    print("# X11 misc-fixed face %s by scripts/font-from-pcf.py." % path.split("/")[-1].split(".")[0])
    print("size %d %d" % (width, height))
    for code in range(32, 127):
        index = indices[code - min2] if min1 == 0 else indices[code - min2]
        rows = [["."] * width for _ in range(height)]
        if index != 0xFFFF:
            left, right, _w, asc, desc = metrics[index]
            gw, gh = right - left, asc + desc
            stride = ((gw + 7) // 8 + pad - 1) // pad * pad
            base = bits + offsets[index]
            for y in range(gh):
                for x in range(gw):
                    byte = data[base + y * stride + x // 8]
                    bit = (byte >> (7 - x % 8)) & 1 if msb_bit else (byte >> (x % 8)) & 1
                    tx, ty = left + x, ascent - asc + y
                    if bit and 0 <= tx < width and 0 <= ty < height:
                        rows[ty][tx] = "#"
        print("char %s" % chr(code))
        for r in rows:
            print("".join(r))


if __name__ == "__main__":
    main(sys.argv[1])
