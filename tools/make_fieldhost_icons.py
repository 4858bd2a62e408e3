#!/usr/bin/env python3
"""Draws the main program's menu icons: one 64 x 64 PNG per picture, a rounded tile in the
colour of the entry's group with a simple mark. Run again after the list changes."""
import json, os, struct, sys, zlib

GROUP_COLOURS = [(0x2f, 0x6f, 0xa8), (0x2f, 0x8f, 0x5f), (0x8f, 0x5f, 0x2f), (0xa8, 0x3f, 0x3f),
                 (0x6f, 0x4f, 0x9f), (0x3f, 0x7f, 0x8f), (0x4f, 0x8f, 0x2f), (0x7f, 0x7f, 0x7f),
                 (0xbf, 0x7f, 0x1f), (0x1f, 0x7f, 0xbf), (0x3f, 0x9f, 0xbf), (0x2f, 0x9f, 0x9f), (0x5f, 0x5f, 0x8f)]

def png(path, size, pixels):
    raw = b''.join(b'\x00' + bytes(sum((list(p) for p in row), [])) for row in pixels)
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def icon(number, group, size=64):
    base = GROUP_COLOURS[group % len(GROUP_COLOURS)]
    light = tuple(min(255, c + 90) for c in base)
    back = (0xf0, 0xf0, 0xf0)
    rows = []
    marks = number % 6
    for y in range(size):
        row = []
        for x in range(size):
            r = 10
            cx = min(max(x, r), size - 1 - r); cy = min(max(y, r), size - 1 - r)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 2 <= x < size - 2 and 2 <= y < size - 2
            c = base if inside else back
            if inside:
                u, v = x - size // 2, y - size // 2
                if marks == 0 and abs(u) < 14 and abs(v) < 14 and (abs(u) > 10 or abs(v) > 10): c = light
                if marks == 1 and u * u + v * v < 196 and u * u + v * v > 100: c = light
                if marks == 2 and abs(u - v) < 4 and abs(u) < 16: c = light
                if marks == 3 and (abs(u) < 3 or abs(v) < 3) and abs(u) < 16 and abs(v) < 16: c = light
                if marks == 4 and abs(v) < 14 and abs(u) < 14 and (v + 14) % 9 < 3: c = light
                if marks == 5 and abs(u) + abs(v) < 15 and abs(u) + abs(v) > 10: c = light
            row.append(c)
        rows.append(row)
    return rows

def main():
    out, listing = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for line in open(listing):
        if not line.strip() or line.startswith('#'): continue
        number, group = (int(v) for v in line.split()[:2])
        png(os.path.join(out, 'icon%03d.png' % number), 64, icon(number, group))
    # The picture behind a pressed icon.
    png(os.path.join(out, 'highlight.png'), 64, [[(0xff, 0xe0, 0x80)] * 64 for _ in range(64)])

if __name__ == '__main__':
    main()
