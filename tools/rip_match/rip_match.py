#!/usr/bin/python3
"""How closely the preview draws RIP screens: each NAME.rip of a directory drawn by draw_rip
and compared, pixel for pixel, with the terminal's own screenshot NAME.png beside it.

    tools/rip_match/rip_match.py --draw build/tools/rip_match/draw_rip [--screens DIR] [--diff DIR]

Prints per screen the share of pixels of the same colour, in all and outside the texts (the
boxes draw_rip prints of the texts it draws, labels included), then the median and the worst. The terminal's text cursor (x 39-47, y 313-321) is left out. --diff
writes for each screen a picture of the differing pixels (white) over the terminal's (dimmed).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    """Rows of (r, g, b) of the PNG file at `path`."""
    with open(path, "rb") as file:
        return decode_png(file.read())


def decode_png(data):
    """Rows of (r, g, b) from an 8-bit RGB/RGBA or a 1/2/4/8-bit indexed PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, palette = 8, b"", None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        tag, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, kind = body[8], body[9]
        elif tag == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    channels = {2: 3, 6: 4, 3: 1}[kind]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        method, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up, corner = previous[i], previous[i - bpp] if i >= bpp else 0
            if method == 1:
                line[i] = (line[i] + left) & 255
            elif method == 2:
                line[i] = (line[i] + up) & 255
            elif method == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif method == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        if kind == 3:
            per = 8 // depth
            row = []
            for x in range(width):
                byte = line[x // per]
                shift = 8 - depth * (x % per + 1)
                row.append(palette[(byte >> shift) & ((1 << depth) - 1)])
            rows.append(row)
        else:
            rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    def chunk(tag, body):
        return len(body).to_bytes(4, "big") + tag + body + zlib.crc32(tag + body).to_bytes(4, "big")
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", width.to_bytes(4, "big") + height.to_bytes(4, "big") + b"\x08\x02\0\0\0")
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--draw", required=True, help="the draw_rip binary")
    parser.add_argument("--screens", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "shared", "ripterm-screens"))
    parser.add_argument("--diff", help="a directory for pictures of the differences")
    args = parser.parse_args()
    names = sorted(n[:-4] for n in os.listdir(args.screens) if n.endswith(".rip"))
    if not names:
        print("no RIP files in", args.screens)
        return 1
    whole, outside = [], []
    with tempfile.TemporaryDirectory() as work:
        for name in names:
            drawn_png = os.path.join(work, name + ".png")
            boxes = subprocess.run([args.draw, os.path.join(args.screens, name + ".rip"), drawn_png],
                                   check=True, capture_output=True, text=True).stdout.split("\n")
            boxes = [tuple(int(v) for v in line.split()) for line in boxes if line.strip()]
            drawn, terminal = read_png(drawn_png), read_png(os.path.join(args.screens, name + ".png"))
            in_text = [[False] * 640 for _ in range(350)]
            for x0, y0, x1, y1 in boxes:
                for y in range(max(0, y0), min(350, y1 + 1)):
                    for x in range(max(0, x0), min(640, x1 + 1)):
                        in_text[y][x] = True
            same = total = same_out = total_out = 0
            for y in range(350):
                for x in range(640):
                    if 39 <= x <= 47 and 313 <= y <= 321:
                        continue
                    match = drawn[y][x] == terminal[y][x]
                    total += 1
                    same += match
                    if not in_text[y][x]:
                        total_out += 1
                        same_out += match
            whole.append(100.0 * same / total)
            outside.append(100.0 * same_out / max(1, total_out))
            print("%-24s %6.2f %%   outside the texts %6.2f %%" % (name, whole[-1], outside[-1]))
            if args.diff:
                os.makedirs(args.diff, exist_ok=True)
                picture = [[(255, 255, 255) if drawn[y][x] != terminal[y][x] else
                            tuple(v // 3 for v in terminal[y][x]) for x in range(640)] for y in range(350)]
                write_png(os.path.join(args.diff, name + ".png"), picture)
    print("median %.2f %%, worst %.2f %%; outside the texts: median %.2f %%, worst %.2f %%" % (
        statistics.median(whole), min(whole), statistics.median(outside), min(outside)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
