#!/usr/bin/env python3
"""Writes warning.png, the 13 x 13 mark shown when a formula cannot be read.

Run once by hand after changing the picture below; the PNG is committed beside this script.
White is the transparent colour of the mark, so the background must stay pure white.
"""
import struct
import sys
import zlib

PICTURE = [
    "......K......",
    ".....KYK.....",
    ".....KYK.....",
    "....KYBYK....",
    "....KYBYK....",
    "...KYYBYYK...",
    "...KYYBYYK...",
    "..KYYYBYYYK..",
    "..KYYYYYYYK..",
    ".KYYYYBYYYYK.",
    ".KYYYYYYYYYK.",
    "KKKKKKKKKKKKK",
    ".............",
]
COLOURS = {
    ".": (255, 255, 255),  # background, drawn transparent
    "K": (96, 64, 0),  # outline
    "Y": (255, 208, 0),  # face of the sign
    "B": (0, 0, 0),  # the exclamation mark
}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    width, height = len(PICTURE[0]), len(PICTURE)
    raw = b"".join(b"\0" + bytes(c for ch in row for c in COLOURS[ch]) for row in PICTURE)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "warning.png")
