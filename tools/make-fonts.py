#!/usr/bin/python3
"""Makes the interface fonts from DejaVu Sans (Debian: fonts-dejavu-core, python3-fonttools).

    /usr/bin/python3 tools/make-fonts.py [--source DIR] [--out resources/fonts]

Writes the families "BrownPro" (Regular, Italic, Bold, Bold Italic) and "BrownPro Light" (Light,
Light Italic). The Bitstream Vera licence that DejaVu carries allows changed copies only under names
without "Bitstream" or "Vera", so every name record that names the family is rewritten; the copyright,
trademark and licence records stay as they are. The glyphs are cut down to the European scripts and
common symbols to keep the program small. The light family, for running text, is cut from DejaVu's
Book weight: DejaVu's ExtraLight draws strokes thinner than a pixel at the interface's sizes, so white
text never reaches white on screen (16 px peaks at about 85 %), and between the two DejaVu has no
weight. `slant` still makes an oblique from an upright cut where a family has none.
"""

import argparse
import math
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

VERSION = "Version 2.37; renamed and subset from DejaVu Sans"
SLANT_DEGREES = 11.0

# (file stem, source file, family, subfamily, weight class, italic, bold, slant)
CUTS = [
    ("BrownPro-Regular", "DejaVuSans.ttf", "BrownPro", "Regular", 400, False, False, False),
    ("BrownPro-Italic", "DejaVuSans-Oblique.ttf", "BrownPro", "Italic", 400, True, False, False),
    ("BrownPro-Bold", "DejaVuSans-Bold.ttf", "BrownPro", "Bold", 700, False, True, False),
    ("BrownPro-BoldItalic", "DejaVuSans-BoldOblique.ttf", "BrownPro", "Bold Italic", 700, True, True,
     False),
    ("BrownPro-Light", "DejaVuSans.ttf", "BrownPro Light", "Light", 300, False, False, False),
    ("BrownPro-LightItalic", "DejaVuSans-Oblique.ttf", "BrownPro Light", "Light Italic", 300, True,
     False, False),
]

# Latin, combining marks, Greek, Cyrillic, punctuation, currency, letter-like symbols, arrows and the
# few geometric shapes and maths signs that running text uses.
UNICODE_RANGES = [
    (0x0020, 0x024F), (0x0250, 0x02FF), (0x0300, 0x036F), (0x0370, 0x03FF), (0x0400, 0x052F),
    (0x1E00, 0x1EFF), (0x2000, 0x206F), (0x2070, 0x209F), (0x20A0, 0x20CF), (0x2100, 0x214F),
    (0x2150, 0x218F), (0x2190, 0x21FF), (0x2200, 0x22FF), (0x25A0, 0x25FF), (0xFB00, 0xFB06),
    (0xFFFD, 0xFFFD),
]

FS_ITALIC = 1 << 0
FS_BOLD = 1 << 5
FS_REGULAR = 1 << 6
MAC_BOLD = 1 << 0
MAC_ITALIC = 1 << 1

FAMILY_RECORDS = (1, 2, 3, 4, 6, 16, 17, 18, 21, 22)
HINTING_TABLES = ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX")


def subset_font(font):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = True
    options.drop_tables += ["FFTM"]
    subsetter = subset.Subsetter(options)
    unicodes = [code for first, last in UNICODE_RANGES for code in range(first, last + 1)]
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def slant(font):
    """Shears every outline to the right by SLANT_DEGREES around the baseline."""
    shear = math.tan(math.radians(SLANT_DEGREES))
    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x = round(component.x + shear * component.y)
        elif glyph.numberOfContours > 0:
            coordinates = glyph.coordinates
            for index in range(len(coordinates)):
                x, y = coordinates[index]
                coordinates[index] = (round(x + shear * y), y)
        if hasattr(glyph, "program"):
            glyph.program.fromBytecode(b"")
    for tag in HINTING_TABLES:
        if tag in font:
            del font[tag]
    font["maxp"].maxSizeOfInstructions = 0
    font["post"].italicAngle = -SLANT_DEGREES
    font["hhea"].caretSlopeRise = 1000
    font["hhea"].caretSlopeRun = round(1000 * shear)
    # Bounding boxes and side bearings follow the new outlines when the font is saved.
    font.recalcBBoxes = True
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, _ = font["hmtx"][name]
        font["hmtx"][name] = (advance, getattr(glyph, "xMin", 0))


def rename(font, family, subfamily):
    postscript = (family + "-" + subfamily).replace(" ", "")
    postscript = postscript.replace("BrownProLight-Light", "BrownPro-Light")
    full = family + " " + subfamily if subfamily != "Regular" else family
    if family == "BrownPro Light":
        # Style-linking names: the light family's upright is its "Regular", its slanted cut "Italic".
        legacy_subfamily = "Italic" if "Italic" in subfamily else "Regular"
        full = "BrownPro " + subfamily
    else:
        legacy_subfamily = subfamily
    records = {
        1: family,
        2: legacy_subfamily,
        3: "BrownPro: " + full + ": " + VERSION,
        4: full,
        5: VERSION,
        6: postscript,
        16: family,
        17: subfamily,
    }
    name_table = font["name"]
    name_table.names = [record for record in name_table.names
                        if record.nameID not in FAMILY_RECORDS]
    for name_id, text in sorted(records.items()):
        name_table.setName(text, name_id, 3, 1, 0x409)
        name_table.setName(text, name_id, 1, 0, 0)


def set_style(font, weight, italic, bold):
    os2 = font["OS/2"]
    os2.usWeightClass = weight
    selection = os2.fsSelection & ~(FS_ITALIC | FS_BOLD | FS_REGULAR)
    if italic:
        selection |= FS_ITALIC
    if bold:
        selection |= FS_BOLD
    if not italic and not bold:
        selection |= FS_REGULAR
    os2.fsSelection = selection
    style = font["head"].macStyle & ~(MAC_BOLD | MAC_ITALIC)
    if italic:
        style |= MAC_ITALIC
    if bold:
        style |= MAC_BOLD
    font["head"].macStyle = style


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default="/usr/share/fonts/truetype/dejavu")
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "fonts"))
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    for stem, source, family, subfamily, weight, italic, bold, slanted in CUTS:
        path = os.path.join(args.source, source)
        if not os.path.isfile(path):
            print("missing source font: " + path, file=sys.stderr)
            return 1
        font = TTFont(path)
        subset_font(font)
        if slanted:
            slant(font)
        rename(font, family, subfamily)
        set_style(font, weight, italic, bold)
        # The outlines are TrueType (quadratic), so the honest extension is .ttf.
        target = os.path.join(args.out, stem + ".ttf")
        font.save(target)
        print(os.path.normpath(target))
    return 0


if __name__ == "__main__":
    sys.exit(main())
