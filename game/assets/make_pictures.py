#!/usr/bin/python3
"""Draws Grixrete's pictures: the icon (two networked computers, 32 and 16 pixels, 16 colours)
and the banner (512 x 46 JPEG with the crew's lettering). Run it here after changing it;
the pictures it writes are committed beside it. Needs python3-pil."""
import struct
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent

# The sixteen colours of a classic VGA palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, TEAL, SILVER, GREY, YELLOW, CYAN = 0, 6, 7, 8, 11, 14
TRANSPARENT = 13  # magenta: never drawn, marks the see-through pixels


def small_computer(draw, left, top):
    """The 16-pixel icon's computer: 7 x 7 pixels."""
    draw.rectangle([left, top, left + 6, top + 4], fill=SILVER, outline=BLACK)
    draw.rectangle([left + 1, top + 1, left + 5, top + 3], fill=TEAL)
    draw.point((left + 3, top + 5), fill=GREY)
    draw.line([(left + 1, top + 6), (left + 5, top + 6)], fill=BLACK)


def big_computer(draw, left, top):
    """The 32-pixel icon's computer: 16 x 16 pixels."""
    draw.rectangle([left, top, left + 15, top + 11], fill=SILVER, outline=BLACK)
    draw.rectangle([left + 2, top + 2, left + 13, top + 9], fill=TEAL, outline=GREY)
    draw.line([(left + 4, top + 4), (left + 9, top + 4)], fill=CYAN)
    draw.line([(left + 4, top + 6), (left + 7, top + 6)], fill=CYAN)
    draw.rectangle([left + 6, top + 12, left + 9, top + 13], fill=GREY)
    draw.rectangle([left + 2, top + 14, left + 13, top + 15], fill=SILVER, outline=BLACK)


def network_icon(size):
    image = Image.new("P", (size, size), TRANSPARENT)
    image.putpalette([c for rgb in PALETTE for c in rgb])
    draw = ImageDraw.Draw(image)
    if size == 32:
        draw.line([(7, 28), (7, 30), (24, 30), (24, 20)], fill=YELLOW, width=2)
        big_computer(draw, 0, 12)
        big_computer(draw, 16, 0)
    else:
        draw.line([(3, 14), (3, 15), (12, 15), (12, 8)], fill=YELLOW)
        small_computer(draw, 0, 7)
        small_computer(draw, 9, 0)
    image.info["transparency"] = TRANSPARENT
    return image


def enlarged_icon(size, base):
    """The desktop's larger icon: the `base` pixel one with every pixel made a square block,
    so it keeps the same 16 colours and the same drawing."""
    image = network_icon(base).resize((size, size), Image.Resampling.NEAREST)
    image.info["transparency"] = TRANSPARENT
    return image


def banner():
    width, height = 512, 46
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for x in range(width):  # dark teal fading to black
        shade = 1 - x / width
        draw.line([(x, 0), (x, height)], fill=(0, int(40 + 88 * shade), int(40 + 88 * shade)))
    for x in range(-height, width, 12):  # a faint circuit of diagonals
        draw.line([(x, height), (x + height, 0)], fill=(0, 70, 70))
    font = ImageFont.truetype(str(HERE / "fonts" / "ComicNeue-BoldItalic.otf"), 30)
    text = "G.R.X. Vantomeri crew"
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = (width - (right - left)) // 2 - left
    y = (height - (bottom - top)) // 2 - top
    draw.text((x + 2, y + 2), text, font=font, fill=(0, 0, 0))
    draw.text((x, y), text, font=font, fill=(255, 200, 64))
    return image


def windows_icon(pngs):
    """The icon of the Windows programs: the PNG files as the frames of one .ico file."""
    frames = [png.read_bytes() for png in pngs]
    header = struct.pack("<HHH", 0, 1, len(frames))
    offset = len(header) + 16 * len(frames)
    entries = b""
    for png, frame in zip(pngs, frames):
        with Image.open(png) as image:
            width, height = image.size
        # width, height, colours (16), reserved, planes, bits per pixel, size, offset
        entries += struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(frame), offset)
        offset += len(frame)
    return header + entries + b"".join(frames)


if __name__ == "__main__":
    network_icon(32).save(HERE / "icon-32.png", bits=4, optimize=True)
    network_icon(16).save(HERE / "icon-16.png", bits=4, optimize=True)
    # 48 is three times the 16-pixel drawing; 64 and 128 grow the 32-pixel one.
    for size, base in ((48, 16), (64, 32), (128, 32)):
        enlarged_icon(size, base).save(HERE / f"icon-{size}.png", bits=4, optimize=True)
    banner().save(HERE / "banner.jpg", quality=92)
    (HERE / "icon.ico").write_bytes(windows_icon([HERE / "icon-32.png", HERE / "icon-16.png"]))
