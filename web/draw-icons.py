#!/usr/bin/python3
# Draws the page's icons from the game's own look and writes its web app manifest:
#     web/draw-icons.py CONTENT_DIR MANIFEST_TEMPLATE OUT_DIR
# The icon is the player's character as the game builds it (a blue capsule body and arms, dark blue legs, a
# round head) standing on the level's ground beside a coin, in the colours of the content's materials, and
# the manifest's theme and background are the screen border colour of content/scene.json. Written with
# zlib alone (no imaging library on the build machine): shapes are signed distance fields, anti-aliased by
# their distance in pixels, so each size is drawn sharp rather than scaled.
import json
import math
import os
import struct
import sys
import zlib


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) / 255 for i in (0, 2, 4))


def hex_colour(rgb):
    return "#" + "".join(f"{round(c * 255):02x}" for c in rgb)


def material(content, name):
    with open(os.path.join(content, "assets", name + ".json"), encoding="utf-8") as f:
        return colour(json.load(f)["fields"]["color"])


def border_colour(content):
    with open(os.path.join(content, "scene.json"), encoding="utf-8") as f:
        scene = json.load(f)

    # The screen settings sit somewhere in the scene document; the first borderColor found is theirs.
    def find(node):
        if isinstance(node, dict):
            if isinstance(node.get("borderColor"), str):
                return node["borderColor"]
            node = list(node.values())
        if isinstance(node, list):
            for item in node:
                found = find(item)
                if found:
                    return found
        return None

    return colour(find(scene) or "#000000")


# Shapes in a unit square, y down. Each is (distance function, bounding box, colour, shade): the distance
# is negative inside; shade darkens the shape from its top to its bottom a little, as the game's light does.
def capsule(ax, ay, bx, by, r):
    def dist(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * h, py - dy * h) - r

    return dist, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, close enough for the soft shadow it draws.
    return (lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)), (
        cx - rx, cy - ry, cx + rx, cy + ry)


def rounded_square(inset, radius):
    lo, hi = inset + radius, 1 - inset - radius

    def dist(x, y):
        qx, qy = max(lo - x, 0, x - hi), max(lo - y, 0, y - hi)
        inner = max(min(x - lo, hi - x, y - lo, hi - y), 0)
        return math.hypot(qx, qy) - radius - inner

    return dist, (inset, inset, 1 - inset, 1 - inset)


def figure(look):
    body, head, legs, coin, ground = look["body"], look["head"], look["legs"], look["coin"], look["ground"]
    shadow = tuple(c * 0.6 for c in ground)
    rim = tuple(c * 0.78 for c in coin)
    return [
        (ellipse(0.5, 0.845, 0.19, 0.045), shadow, 0.0),
        (capsule(0.445, 0.62, 0.425, 0.81, 0.058), legs, 0.15),
        (capsule(0.555, 0.62, 0.575, 0.81, 0.058), legs, 0.15),
        (capsule(0.355, 0.47, 0.32, 0.64, 0.045), body, 0.2),
        (capsule(0.645, 0.47, 0.68, 0.64, 0.045), body, 0.2),
        (capsule(0.5, 0.45, 0.5, 0.6, 0.125), body, 0.25),
        (circle(0.5, 0.285, 0.1), head, 0.2),
        (circle(0.79, 0.2, 0.085), rim, 0.0),
        (circle(0.79, 0.2, 0.062), coin, 0.15),
    ]


def draw(size, look, maskable):
    # A maskable icon fills its square (the phone cuts its own shape) and keeps the figure inside the
    # middle 80 %; the plain one is a rounded tile with clear corners.
    if maskable:
        tile = ((lambda x, y: -1.0), (0, 0, 1, 1))
        scale, offset = 0.72, 0.14
    else:
        tile = rounded_square(0.0, 0.2)
        scale, offset = 0.9, 0.05
    shapes = [(tile, look["ground"], 0.12)]
    for (dist, box), rgb, shade in figure(look):
        shapes.append(
            (
                ((lambda d: lambda x, y: d((x - offset) / scale, (y - offset) / scale) * scale)(dist),
                 tuple(offset + v * scale for v in box)),
                rgb,
                shade,
            )
        )
    pixels = bytearray(size * size * 4)
    for (dist, (x0, y0, x1, y1)), rgb, shade in shapes:
        ix0, iy0 = max(0, int(x0 * size) - 1), max(0, int(y0 * size) - 1)
        ix1, iy1 = min(size, int(math.ceil(x1 * size)) + 1), min(size, int(math.ceil(y1 * size)) + 1)
        for j in range(iy0, iy1):
            y = (j + 0.5) / size
            t = (y - y0) / max(y1 - y0, 1e-6)
            lit = 1.08 - shade * t
            r, g, b = (min(1.0, c * lit) for c in rgb)
            for i in range(ix0, ix1):
                cover = 0.5 - dist((i + 0.5) / size, y) * size
                if cover <= 0:
                    continue
                a = min(1.0, cover)
                k = (j * size + i) * 4
                da = pixels[k + 3] / 255
                oa = a + da * (1 - a)
                for n, c in enumerate((r, g, b)):
                    pixels[k + n] = round((c * a + pixels[k + n] / 255 * da * (1 - a)) / oa * 255)
                pixels[k + 3] = round(oa * 255)
    return png(size, pixels)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    stride = size * 4
    raw = b"".join(b"\0" + bytes(pixels[j * stride : (j + 1) * stride]) for j in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    # An icon file holding PNG images, for a browser that asks for /favicon.ico whatever the page says.
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return head + entries + data


def main():
    content, template, out = sys.argv[1:4]
    look = {
        "body": material(content, "PlayerMaterial"),
        "head": material(content, "PlayerHeadMaterial"),
        "legs": material(content, "PlayerLegMaterial"),
        "coin": material(content, "CoinMaterial"),
        "ground": material(content, "GroundMaterial"),
    }
    os.makedirs(out, exist_ok=True)
    files = {}
    for size in (16, 32, 180, 192, 512):
        files[f"icon-{size}.png"] = draw(size, look, maskable=False)
    files["icon-maskable-512.png"] = draw(512, look, maskable=True)
    files["favicon.ico"] = ico([(16, files["icon-16.png"]), (32, files["icon-32.png"])])
    with open(template, encoding="utf-8") as f:
        manifest = f.read().replace("@THEME_COLOUR@", hex_colour(border_colour(content)))
    json.loads(manifest)  # a faulty template stops the build, not the browser
    files["tarnfield.webmanifest"] = manifest.encode("utf-8")
    for name, data in files.items():
        # Only what changed is written, so the files' times say when the look last changed.
        path = os.path.join(out, name)
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
