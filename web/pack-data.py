#!/usr/bin/python3
# Packs what the page preloads into tarnfield.data, smaller than the desktop reads it:
#     web/pack-data.py CONTENT_DIR FONT GLYPH_SOURCE OUT_DIR
# - OUT_DIR/content: the content folder with every JSON file written without spaces (the same values; the
#   loader reads it the same), every other file as it is;
# - OUT_DIR/font.ttf: the TrueType font with the outlines of only the glyphs the game bakes, the ranges of
#   code points read from GLYPH_SOURCE (the font baker, so the two never disagree). Glyph numbers, the
#   character map, the metrics and the outlines kept are the font's own, so the glyphs draw exactly as from
#   the whole font; the other glyphs are empty, and the layout and hinting tables and the glyph names (which
#   the game's font reader does not use) are left out. The font's names, its copyright and licence among
#   them, stay.
import json
import os
import re
import shutil
import struct
import sys

# Tables the game's font reader (stb_truetype, without kerning) reads, and the font's names and OS metrics.
KEPT_TABLES = {b"cmap", b"head", b"hhea", b"hmtx", b"maxp", b"name", b"OS/2", b"post", b"glyf", b"loca"}


def pack_content(source, target):
    if os.path.isdir(target):
        shutil.rmtree(target)
    for folder, _, names in os.walk(source):
        out = os.path.join(target, os.path.relpath(folder, source))
        os.makedirs(out, exist_ok=True)
        for name in sorted(names):
            path = os.path.join(folder, name)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    value = json.load(f)
                with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                    json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
            else:
                shutil.copyfile(path, os.path.join(out, name))


def baked_code_points(source):
    with open(source, encoding="utf-8") as f:
        text = f.read()

    def array(name):
        found = re.search(r"\b" + name + r"\[\]\s*=\s*\{([^}]*)\}", text)
        if not found:
            sys.exit(f"pack-data: no {name} in {source}")
        return [int(v.strip(), 0) for v in found.group(1).split(",") if v.strip()]

    firsts, lengths = array("FirstRanges"), array("RangeLengths")
    if len(firsts) != len(lengths):
        sys.exit(f"pack-data: FirstRanges and RangeLengths of {source} differ in length")
    return sorted({first + i for first, length in zip(firsts, lengths) for i in range(length)})


def tables_of(font):
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for n in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * n : 28 + 16 * n])
        tables[tag] = font[offset : offset + length]
    return tables


def glyphs_of(cmap, code_points):
    # The Windows Unicode (3, 1) subtable in format 4: segments of code points with a delta or an index
    # into the glyph array.
    count = struct.unpack(">H", cmap[2:4])[0]
    for n in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * n : 12 + 8 * n])
        if (platform, encoding) == (3, 1) and struct.unpack(">H", cmap[offset : offset + 2])[0] == 4:
            break
    else:
        sys.exit("pack-data: the font has no format 4 Unicode character map")
    segments = struct.unpack(">H", cmap[offset + 6 : offset + 8])[0] // 2
    at = offset + 14
    read = lambda base: struct.unpack(f">{segments}H", cmap[base : base + 2 * segments])
    ends = read(at)
    starts = read(at + 2 * segments + 2)
    deltas = read(at + 4 * segments + 2)
    ranges_at = at + 6 * segments + 2
    ranges = read(ranges_at)
    glyphs = set()
    for cp in code_points:
        for s in range(segments):
            if starts[s] <= cp <= ends[s]:
                if ranges[s] == 0:
                    glyph = (cp + deltas[s]) & 0xFFFF
                else:
                    where = ranges_at + 2 * s + ranges[s] + 2 * (cp - starts[s])
                    glyph = struct.unpack(">H", cmap[where : where + 2])[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                glyphs.add(glyph)
                break
    return glyphs


def components_of(glyph):
    # The glyphs a composite glyph is made of.
    if len(glyph) < 10 or struct.unpack(">h", glyph[0:2])[0] >= 0:
        return []
    parts, at = [], 10
    while True:
        flags, index = struct.unpack(">HH", glyph[at : at + 4])
        parts.append(index)
        at += 4 + (4 if flags & 0x1 else 2)
        at += 2 if flags & 0x8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
        if not flags & 0x20:
            return parts


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def pack_font(source, target, code_points):
    with open(source, "rb") as f:
        font = f.read()
    tables = tables_of(font)
    head = bytearray(tables[b"head"])
    glyph_count = struct.unpack(">H", tables[b"maxp"][4:6])[0]
    long_offsets = struct.unpack(">h", head[50:52])[0] == 1
    loca = tables[b"loca"]
    offsets = (struct.unpack(f">{glyph_count + 1}I", loca[: 4 * (glyph_count + 1)]) if long_offsets
               else [2 * v for v in struct.unpack(f">{glyph_count + 1}H", loca[: 2 * (glyph_count + 1)])])
    glyf = tables[b"glyf"]
    outline = lambda g: glyf[offsets[g] : offsets[g + 1]]
    kept = {0} | glyphs_of(tables[b"cmap"], code_points)
    todo = list(kept)
    while todo:
        for part in components_of(outline(todo.pop())):
            if part not in kept:
                kept.add(part)
                todo.append(part)
    new_glyf, new_offsets = bytearray(), []
    for g in range(glyph_count):
        new_offsets.append(len(new_glyf))
        if g in kept:
            new_glyf += outline(g)
            new_glyf += b"\0" * (-len(new_glyf) % 4)
    new_offsets.append(len(new_glyf))
    struct.pack_into(">h", head, 50, 1)  # long offsets in loca
    struct.pack_into(">I", head, 8, 0)  # the whole-font checksum, set below
    out_tables = {tag: data for tag, data in tables.items() if tag in KEPT_TABLES}
    out_tables[b"head"] = bytes(head)
    out_tables[b"glyf"] = bytes(new_glyf)
    out_tables[b"loca"] = struct.pack(f">{glyph_count + 1}I", *new_offsets)
    # The PostScript table without its glyph names (version 3): the same metrics, names nobody reads.
    out_tables[b"post"] = struct.pack(">I", 0x00030000) + tables[b"post"][4:32]

    tags = sorted(out_tables)
    power = 1 << (len(tags).bit_length() - 1)
    directory = struct.pack(">IHHHH", 0x00010000, len(tags), power * 16, power.bit_length() - 1,
                            len(tags) * 16 - power * 16)
    body, offset = b"", 12 + 16 * len(tags)
    for tag in tags:
        data = out_tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    result = bytearray(directory + body)
    # The head table's checkSumAdjustment makes the whole font sum to the magic number.
    record = 12 + 16 * tags.index(b"head")
    head_at = struct.unpack(">I", result[record + 8 : record + 12])[0]
    struct.pack_into(">I", result, head_at + 8, (0xB1B0AFBA - checksum(bytes(result))) & 0xFFFFFFFF)
    with open(target, "wb") as f:
        f.write(result)
    return len(kept), glyph_count


def main():
    content, font, glyph_source, out = sys.argv[1:5]
    os.makedirs(out, exist_ok=True)
    pack_content(content, os.path.join(out, "content"))
    kept, total = pack_font(font, os.path.join(out, "font.ttf"), baked_code_points(glyph_source))
    print(f"pack-data: content without spaces, {kept} of the font's {total} glyphs")


if __name__ == "__main__":
    main()
