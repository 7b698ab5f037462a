#!/usr/bin/env python3
# Draws DefaultFlag.bmp: a neutral globe for languages without a flag of their own.
import math, struct
W = H = 48
S = 4  # samples per pixel side
def colour(x, y):
    cx, cy, r = 24.0, 24.0, 19.0
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r + 1.2:
        return None
    if d > r - 0.2:
        return (0x2a, 0x5f, 0x94)  # rim
    # meridians and parallels drawn as thin lines on the sea
    lines = False
    for k in (-1, 0, 1):
        # meridian: ellipse x = cx + k * a * sqrt(1 - (dy/r)^2)
        a = r * 0.55 * abs(k) if k else 0
        if k == 0:
            if abs(dx) < 0.7: lines = True
        else:
            ex = a * math.sqrt(max(0.0, 1 - (dy / r) ** 2))
            if abs(abs(dx) - ex) < 0.7: lines = True
    for py in (-r * 0.5, 0.0, r * 0.5):
        if abs(dy - py) < 0.7: lines = True
    return (0xe8, 0xf1, 0xfa) if lines else (0x3f, 0x86, 0xc8)
rows = []
for y in range(H - 1, -1, -1):  # bottom-up
    row = bytearray()
    for x in range(W):
        acc = [0, 0, 0]
        for sy in range(S):
            for sx in range(S):
                c = colour(x + (sx + 0.5) / S, y + (sy + 0.5) / S) or (0xf0, 0xf0, 0xf0)
                for i in range(3): acc[i] += c[i]
        r, g, b = (v // (S * S) for v in acc)
        row += bytes((b, g, r))
    row += b'\0' * ((4 - len(row) % 4) % 4)
    rows.append(bytes(row))
pixels = b''.join(rows)
header = b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(__import__('os').path.join(__import__('os').path.dirname(__file__), 'LANGUAGE', 'DefaultFlag.bmp'), 'wb').write(header + info + pixels)
