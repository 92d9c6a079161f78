#!/usr/bin/env python3
"""Derives the print fonts from the system's Noto CJK fonts.

Usage: print_fonts.py SOURCE.ttc OUTPUT.ttc FACE=FAMILY [FACE=FAMILY ...]

Copies the faces named (by their family, "Noto Serif CJK SC") out of a font
collection into a collection of their own, renamed to FAMILY, with one change
to their character map: where several characters share one glyph, the
characters a text is unlikely to hold are taken out of it.

Why: a PDF writer (Qt's among them) tells a reader which character each glyph
of a page stands for by the first character of the font's map that has that
glyph.  The CJK fonts draw the Kangxi radicals with the glyphs of the
ideographs (U+2F8F and 行, U+2FA6 and 金), and the radicals come first, so
the text of a PDF would read "⾏⾦" where "行金" was printed.  Without the
radicals in the map, each shared glyph names the character the text holds;
the glyphs, their widths and the shaping rules are the fonts' own, so the
printed pages do not change.

Qt prints a tab with the glyph of the blank where a font has none of its own,
which would make every blank of a PDF read back as a tab; the tab is given a
blank glyph of its own here (the en space's, or one no character maps to), so
the blank stays a blank.
"""

import os
import struct
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTCollection


def rank(u):
    """How likely a text is to hold the character, 0 the most."""
    if 0x4E00 <= u <= 0x9FFF or 0x3400 <= u <= 0x4DBF:
        return 0  # CJK unified ideographs
    if 0xFF01 <= u <= 0xFF5E:
        return 1  # full-width ASCII, what a Chinese input method types
    if 0x3000 <= u <= 0x303F:
        return 2  # CJK symbols and punctuation
    if (0x2E80 <= u <= 0x2FDF      # CJK radicals supplement, Kangxi radicals
            or 0x31C0 <= u <= 0x31EF  # CJK strokes
            or 0xF900 <= u <= 0xFAFF  # CJK compatibility ideographs
            or u == 0x2012):          # figure dash, drawn as the en dash
        return 4
    return 3


def unwanted(best):
    """The characters of a map (code point: glyph) to take out: every one
    below the character that should name its glyph."""
    by_glyph = {}
    for u, g in best.items():
        if u < 0x10000:
            by_glyph.setdefault(g, []).append(u)
    out = set()
    for chars in by_glyph.values():
        if len(chars) < 2:
            continue
        keep = min(chars, key=lambda u: (rank(u), u))
        out.update(u for u in chars if u < keep)
    return out


def blank(glyphs, name):
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    return pen.bounds is None


def tab_glyph(copy, best):
    """A blank glyph that names no character but the tab: the en space's
    where no other character has it, else the first blank glyph of the font
    that no character maps to.  The outlines are read from a copy of the font,
    the font's own outlines are never loaded (they would be rewritten)."""
    en_space = best.get(0x2002)
    if en_space is not None and sum(1 for u, g in best.items() if g == en_space and u < 0x10000) == 1:
        return en_space
    glyphs = copy.getGlyphSet()
    mapped = set(best.values())
    for index, name in enumerate(copy.getGlyphOrder()):
        if index > 0 and glyph_name(index) not in mapped and blank(glyphs, name):
            return glyph_name(index)
    return None


def glyph_name(index):
    return f"glyph{index:05d}"


def number_glyphs(font):
    """Names the glyphs by their number.  The real names are those of the
    outline table, which the font would have to load (and so rewrite) to tell
    them; the character map needs numbers only."""
    count = struct.unpack(">H", font.reader["maxp"][4:6])[0]
    font.setGlyphOrder([".notdef"] + [glyph_name(i) for i in range(1, count)])


def derive(font, copy, family):
    names = font["name"]
    old_family = names.getDebugName(1)
    old_ps = names.getDebugName(6).split("-")[0]
    new_ps = family.replace(" ", "")
    for record in names.names:
        if record.nameID in (1, 3, 4, 6, 16, 21):
            text = record.toUnicode().replace(old_family, family).replace(old_ps, new_ps)
            record.string = text

    cmap = font["cmap"]
    best = font.getBestCmap()
    drop = unwanted(best)
    tab = best.get(0x09) or tab_glyph(copy, best)
    if tab is None:
        raise SystemExit(f"{old_family}: no blank glyph for the tab")
    for table in cmap.tables:
        if table.format == 14:
            for selector, entries in table.uvsDict.items():
                table.uvsDict[selector] = [e for e in entries if e[0] not in drop]
            continue
        if not table.isUnicode() or not hasattr(table, "cmap"):
            continue
        for u in drop:
            table.cmap.pop(u, None)
        table.cmap.setdefault(0x09, tab)
    return len(drop)


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    source, output, *faces = argv[1:]
    wanted = dict(f.split("=", 1) for f in faces)
    collection = TTCollection(source, lazy=True)
    copies = TTCollection(source, lazy=True)
    kept = []
    for font, copy in zip(collection.fonts, copies.fonts):
        family = font["name"].getDebugName(1)
        if family in wanted:
            number_glyphs(font)
            dropped = derive(font, copy, wanted.pop(family))
            print(f"{source}: {family} as {font['name'].getDebugName(1)}, {dropped} characters out of the map")
            kept.append(font)
    if wanted:
        raise SystemExit(f"{source} lacks {', '.join(wanted)}")
    collection.fonts = kept
    # Written aside and renamed, so that a failed run leaves no font behind
    # that the build would take for made.
    part = output + ".part"
    collection.save(part, shareTables=True)
    os.replace(part, output)


if __name__ == "__main__":
    main(sys.argv)
