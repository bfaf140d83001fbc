#!/usr/bin/env python3
"""Builds one contact sheet from the tour's pictures.

    tools/tour-sheet.py [FOLDER] [OUT]

FOLDER (default out/tour) holds the NN-name.png pictures the desktop's tour
saves (`desktop --play menu --autopilot tour`); OUT (default
docs/tour-sheet.png) gets them side by side in their order, COLUMNS to a
row, each shrunk to a fifth. Only the standard library is used: the pictures
are 8-bit RGB or RGBA PNGs (any filter; the tour's own use none).
"""
import struct
import sys
import zlib
from pathlib import Path

COLUMNS = 6
SHRINK = 5
GAP = 6
BACKGROUND = (24, 24, 32)


def read_png(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures, not interlaced")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind:
            unfilter(kind, row, previous, channels)
        rows.append(row)
        previous = row
    return width, height, channels, rows


def unfilter(kind, row, previous, bpp):
    for i in range(len(row)):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            row[i] = (row[i] + left) & 255
        elif kind == 2:
            row[i] = (row[i] + up) & 255
        elif kind == 3:
            row[i] = (row[i] + ((left + up) >> 1)) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            best = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            row[i] = (row[i] + best) & 255


def shrink(picture):
    """Every SHRINK-th pixel, the mean of it and its right and lower neighbours."""
    width, height, channels, rows = picture
    out = []
    for y in range(0, height - 1, SHRINK):
        a, b = rows[y], rows[y + 1]
        line = bytearray()
        for x in range(0, width - 1, SHRINK):
            i, j = x * channels, (x + 1) * channels
            for c in range(3):
                line.append((a[i + c] + a[j + c] + b[i + c] + b[j + c]) >> 2)
        out.append(line)
    return len(out[0]) // 3, len(out), out


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def main(argv):
    folder = Path(argv[1] if len(argv) > 1 else "out/tour")
    out = Path(argv[2] if len(argv) > 2 else "docs/tour-sheet.png")
    pictures = sorted(p for p in folder.glob("[0-9][0-9]-*.png"))
    if not pictures:
        print(f"tour-sheet: no NN-name.png pictures in {folder}", file=sys.stderr)
        return 1
    thumbs = [shrink(read_png(p)) for p in pictures]
    tw = max(t[0] for t in thumbs)
    th = max(t[1] for t in thumbs)
    columns = min(COLUMNS, len(thumbs))
    lines = (len(thumbs) + columns - 1) // columns
    width = columns * tw + (columns + 1) * GAP
    height = lines * th + (lines + 1) * GAP
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for n, (w, h, rows) in enumerate(thumbs):
        left = GAP + (n % columns) * (tw + GAP)
        top = GAP + (n // columns) * (th + GAP)
        for y in range(h):
            sheet[top + y][left * 3:(left + w) * 3] = rows[y]
    write_png(out, width, height, sheet)
    print(f"tour-sheet: {len(thumbs)} pictures from {folder} in {out} ({width} x {height})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
