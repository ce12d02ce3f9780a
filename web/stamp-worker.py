#!/usr/bin/python3
# Writes the page's service worker for one build:
#     web/stamp-worker.py BUILD_DIR [TEMPLATE]
# The worker (web/tarnfield-sw.js) gets the list of the files it keeps for offline play, the SHA-256 of
# each (it checks what it fetches against them) and a version, the first 16 hex digits of a SHA-256 over
# those and the worker itself, so any change of any of them is a new version, a new cache and a new worker
# for the browser to install. Run by the build after every link of
# the game and every change of the page, its manifest or its icons.
import hashlib
import json
import os
import sys

# The page comes first: the worker serves it for the folder's own address too.
FILES = [
    "tarnfield.html",
    "tarnfield.js",
    "tarnfield.wasm",
    "tarnfield.data",
    "tarnfield.webmanifest",
    "favicon.ico",
    "icon-16.png",
    "icon-32.png",
    "icon-180.png",
    "icon-192.png",
    "icon-512.png",
    "icon-maskable-512.png",
]


def main():
    folder = sys.argv[1]
    template = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "tarnfield-sw.js")
    digest = hashlib.sha256()
    digests = {}
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        digests[name] = hashlib.sha256(data).hexdigest()
        digest.update(f"{name}\0{digests[name]}\0".encode())
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    digest.update(worker.encode())
    version = digest.hexdigest()[:16]
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("@FILES@", json.dumps(FILES))
    worker = worker.replace("@DIGESTS@", json.dumps(digests, indent=2))
    with open(os.path.join(folder, "tarnfield-sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    print(f"tarnfield-sw.js: build {version}, {len(FILES)} files")


if __name__ == "__main__":
    main()
