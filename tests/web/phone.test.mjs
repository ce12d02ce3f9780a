// Plays the browser build in headless Chromium as a phone would: a 412 x 915 portrait viewport at a device
// pixel ratio of 2.6 with touch input. It checks that the home screen draws, that a tap on PLAY starts the
// level, that a drag on the joystick walks the character, that the stored level index survives a reload,
// that the interface keeps out of the safe-area insets, and that turned sideways the page keeps the portrait
// layout in a centred strip where the joystick still walks; then it prints the page's sizes, load time and
// frame time. A second block plays the page as an installed app: its manifest and icons, a load and play
// without a network after one visit, and a rebuild taken whole on the next load; it prints what the first
// visit downloads and the load time of a first and a repeat visit.
// In a profile of its own it also checks that progress is never rolled back or lost (tests/web/progress.mjs),
// and that the page's sound starts with the first touch and stops while the page is hidden (tests/web/sound.mjs).
//     node tests/web/phone.test.mjs [--shots DIR]
// --shots writes phone-home.png, phone-play.png, phone-landscape.png and phone-offline.png into DIR, and
// phone-sound.wav, what the page played. TARNFIELD_WEB_DIR names another build folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { progressTests } from './progress.mjs';
import { soundTests } from './sound.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const webDir = path.resolve(process.env.TARNFIELD_WEB_DIR ?? path.join(root, 'build-web'));
const shotsArg = process.argv.indexOf('--shots');
const shotsDir = shotsArg > 0 ? path.resolve(process.argv[shotsArg + 1]) : null;
if (shotsDir) fs.mkdirSync(shotsDir, { recursive: true });

const Viewport = { width: 412, height: 915 };
const PixelRatio = 2.6;
const LevelIndexKey = 'com.brackwater.levelindex';
// A level index other than the default, so reading it back after the reload proves it was stored.
const StoredLevelIndex = 2;
const FramesMeasured = 300;
// Ground distance (world units) the character must cover while the finger holds the joystick forward.
const Walked = 0.5;
// Chromium draws WebGL 2 through ANGLE on SwiftShader when there is no GPU; saying so keeps it from falling
// back to no WebGL at all on machines where the GPU process is refused.
const ChromiumArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox'];

// The play button's centre in CSS pixels, from the home screen's layout in the content (anchors are
// fractions of the screen from its bottom-left corner).
function actionButtonCentre() {
    const scene = JSON.parse(fs.readFileSync(path.join(root, 'content', 'scene.json'), 'utf8'));
    let rect = null;
    (function find(objects) {
        for (const object of objects ?? []) {
            if (rect) return;
            if (object.name === 'ActionButton')
                rect = object.components.find((c) => c.type === 'Engine.RectTransform')?.fields;
            else find(object.children);
        }
    })(scene.objects);
    assert.ok(rect, 'content/scene.json has no ActionButton with a RectTransform');
    const ax = (rect.anchorMin[0] + rect.anchorMax[0]) / 2;
    const ay = (rect.anchorMin[1] + rect.anchorMax[1]) / 2;
    const pivot = rect.pivot ?? [0.5, 0.5];
    // The screen canvas keeps the reference width: one canvas unit is width / 1080 pixels.
    const unit = Viewport.width / 1080;
    const cx = ax * Viewport.width + (0.5 - pivot[0]) * rect.sizeDelta[0] * unit;
    const cy = ay * Viewport.height + (0.5 - pivot[1]) * rect.sizeDelta[1] * unit;
    return { x: cx, y: Viewport.height - cy };
}

// The joystick covers the lower 60 % of the screen; a press in the middle of its lower half is well
// inside it and clear of the play button.
const JoystickPress = { x: Viewport.width / 2, y: Viewport.height * 0.8 };

function startServer() {
    return new Promise((resolve, reject) => {
        const server = spawn('/usr/bin/python3', [path.join(root, 'scripts', 'serve-web'), '0', webDir], {
            env: { ...process.env, SERVE_WEB_QUIET: '1' },
            stdio: ['ignore', 'pipe', 'inherit'],
        });
        let out = '';
        server.stdout.on('data', (chunk) => {
            out += chunk;
            const line = out.split('\n');
            if (line.length > 1) resolve({ server, url: line[0].trim() });
        });
        server.on('exit', (code) => reject(new Error(`scripts/serve-web exited with ${code}`)));
    });
}

// Counts a screenshot's colours in a blank page of the same browser, which decodes the PNG for us.
async function pictureStats(decoder, png) {
    return decoder.evaluate(async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const counts = new Map();
        for (let i = 0; i < data.length; i += 4) {
            const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
            counts.set(key, (counts.get(key) ?? 0) + 1);
        }
        const pixels = data.length / 4;
        const commonest = Math.max(...counts.values()) / pixels;
        return { width: bitmap.width, height: bitmap.height, colours: counts.size, commonest };
    }, png.toString('base64'));
}

// The README's pictures are in CSS pixels, the size of the desktop ones, not the device's 2.6 times that.
async function saveShot(page, name) {
    await page.screenshot({ path: path.join(shotsDir, name), scale: 'css' });
}

// The page answers a test through window.tarnfield: frames() (frames drawn), prefInt(key, fallback) and
// setPrefInt(key, value) (through the game's preference store), position(name) and stats().
async function ask(page, name, ...args) {
    return page.evaluate(([name, args]) => window.tarnfield[name](...args), [name, args]);
}

// Waits until the game has drawn a frame; returns the time from navigation start to that frame.
async function waitForFirstFrame(page) {
    await page.waitForFunction(() => window.__firstFrameAt !== undefined, null, { timeout: 120_000 });
    return page.evaluate(() => window.__firstFrameAt);
}

// Runs in the page before its own scripts: notes when the first frame was drawn (navigation start is 0).
function watchFirstFrame() {
    const drawn = () => {
        try {
            return window.tarnfield?.frames() > 0;
        } catch {
            return false; // the game's functions throw until its runtime is up
        }
    };
    const poll = () => {
        if (drawn()) window.__firstFrameAt = performance.now();
        else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);
}

async function meanFrameTime(page, frames) {
    return page.evaluate(
        (frames) =>
            new Promise((resolve) => {
                const times = [];
                const step = (now) => {
                    times.push(now);
                    if (times.length <= frames) requestAnimationFrame(step);
                    else resolve((times[times.length - 1] - times[0]) / frames);
                };
                requestAnimationFrame(step);
            }),
        frames,
    );
}

// A finger drag through the DevTools protocol: press, move out by (dx, dy) in steps at once (a finger held
// still on its press point opens the weapon wheel instead), hold there until `whileHeld` is done, and lift.
async function drag(session, from, dx, dy, whileHeld) {
    const touch = (type, x, y) =>
        session.send('Input.dispatchTouchEvent', {
            type,
            touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
        });
    await touch('touchStart', from.x, from.y);
    const steps = 8;
    for (let i = 1; i <= steps; ++i) {
        await touch('touchMove', from.x + (dx * i) / steps, from.y + (dy * i) / steps);
        await new Promise((r) => setTimeout(r, 16));
    }
    await whileHeld();
    await touch('touchEnd');
}

// The level is loaded (and its analytics start line logged) behind the home screen; PLAY switches the game
// from the home screen's shop mode to the action mode, which the log says.
const StartLine = /"status"\s*:\s*"start"/;
const ActionLine = /New Game Mode: Brackwater\.Manager\.ActionMode/;

function matching(messages, pattern, from = 0) {
    return messages.slice(from).filter((m) => pattern.test(m));
}

async function waitForLine(messages, pattern, from) {
    const deadline = Date.now() + 60_000;
    while (matching(messages, pattern, from).length === 0 && Date.now() < deadline)
        await new Promise((r) => setTimeout(r, 50));
    return matching(messages, pattern, from);
}

// Taps PLAY until the game goes into its action mode. The level comes in behind a fade that takes every
// press until it clears, as a player would find: a tap that lands during it is swallowed and tried again.
async function tapPlay(page, messages) {
    const button = actionButtonCentre();
    const from = messages.length;
    for (let attempt = 0; attempt < 40 && matching(messages, ActionLine, from).length === 0; ++attempt) {
        await page.touchscreen.tap(button.x, button.y);
        const deadline = Date.now() + 750;
        while (matching(messages, ActionLine, from).length === 0 && Date.now() < deadline)
            await new Promise((r) => setTimeout(r, 25));
    }
    return matching(messages, ActionLine, from);
}

// A phone browser (the viewport, pixel ratio and touch of the phone) keeping its data in the folder `profile`.
function launchPhoneProfile(profile) {
    return chromium.launchPersistentContext(profile, {
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args: ChromiumArgs,
        viewport: Viewport,
        deviceScaleFactor: PixelRatio,
        hasTouch: true,
        isMobile: true,
    });
}

const built = fs.existsSync(path.join(webDir, 'tarnfield.wasm'));

test('the browser build on a phone', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { server, url } = await startServer();
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-phone-'));
    const context = await launchPhoneProfile(profile);
    const messages = [];
    const errors = [];
    t.after(async () => {
        await context.close();
        server.kill();
        fs.rmSync(profile, { recursive: true, force: true });
    });

    await context.addInitScript(watchFirstFrame);
    const page = context.pages()[0] ?? (await context.newPage());
    page.on('console', (m) => messages.push(m.text()));
    page.on('pageerror', (e) => errors.push(String(e)));
    // The decoder page goes behind: a page in the background is hidden, and the game pauses when hidden.
    const decoder = await context.newPage();
    await page.bringToFront();
    const session = await context.newCDPSession(page);
    const figures = {};

    await t.test('the home screen draws', async () => {
        await page.goto(url);
        figures.loadMs = await waitForFirstFrame(page);
        // A few frames more, so the screens' fades and the first camera blend have settled.
        await meanFrameTime(page, 30);
        const png = await page.screenshot();
        if (shotsDir) await saveShot(page, 'phone-home.png');
        const stats = await pictureStats(decoder, png);
        // The game draws at the CSS size times the device pixel ratio, as the page reports its first frame.
        const drawn = matching(messages, /first frame drawn \((\d+)x(\d+)\)/)[0]?.match(/\((\d+)x(\d+)\)/);
        assert.ok(drawn, 'the page reported its first frame');
        assert.deepEqual(
            [Number(drawn[1]), Number(drawn[2])],
            [Math.round(Viewport.width * PixelRatio), Math.round(Viewport.height * PixelRatio)],
            'the drawing buffer is the device pixel size',
        );
        assert.ok(stats.colours >= 64, `the home screen shows ${stats.colours} colours`);
        assert.ok(stats.commonest < 0.9, `one colour covers ${(stats.commonest * 100).toFixed(1)} % of the home screen`);
        assert.deepEqual(errors, [], 'the page raised no errors');
    });

    await t.test('a tap on PLAY starts the level', async () => {
        const started = await waitForLine(messages, StartLine, 0);
        assert.equal(started.length, 1, `the first level was loaded; the console said:\n${messages.join('\n')}`);
        assert.match(started[0], /"Level-1"/);
        assert.deepEqual(matching(messages, ActionLine), [], 'the home screen waits for PLAY');
        const lines = await tapPlay(page, messages);
        assert.equal(lines.length, 1, `the game went into action after tapping PLAY; the console said:\n${messages.join('\n')}`);
    });

    await t.test('a drag on the joystick walks the character', async () => {
        const start = await ask(page, 'position', 'Player');
        assert.ok(start, 'the page reports the Player position');
        const walked = async () => {
            const now = await ask(page, 'position', 'Player');
            return Math.hypot(now[0] - start[0], now[2] - start[2]);
        };
        // A press during the switch into play can land on the home screen as it fades out, as a player
        // would find; the finger then tries again. Slow software frames walk less per second, so the hold
        // is counted in the game's frames: until the character is well under way, or 60 frames.
        const walking = async () => {
            const until = (await ask(page, 'frames')) + 60;
            while ((await walked()) < Walked && (await ask(page, 'frames')) < until)
                await new Promise((r) => setTimeout(r, 100));
            if (shotsDir && (await walked()) >= Walked) await saveShot(page, 'phone-play.png');
        };
        for (let attempt = 0; attempt < 4 && (await walked()) < Walked; ++attempt)
            await drag(session, JoystickPress, 0, -90, walking);
        figures.walked = await walked();
        assert.ok(figures.walked >= Walked, `the character moved ${figures.walked.toFixed(2)} units on the ground`);

        const framesBefore = await ask(page, 'frames');
        figures.frameMs = await meanFrameTime(page, FramesMeasured);
        figures.gameFrames = (await ask(page, 'frames')) - framesBefore;
        figures.stats = await ask(page, 'stats');
    });

    await t.test('the stored level index survives a reload', async () => {
        await ask(page, 'setPrefInt', LevelIndexKey, StoredLevelIndex);
        assert.equal(await ask(page, 'prefInt', LevelIndexKey, -1), StoredLevelIndex, 'the store reads back what was set');
        // The page saves to IndexedDB after the frame that wrote; a few frames leave it time to finish.
        await meanFrameTime(page, 30);

        const from = messages.length;
        await page.reload();
        await waitForFirstFrame(page);
        assert.equal(await ask(page, 'prefInt', LevelIndexKey, -1), StoredLevelIndex, 'the level index after the reload');
        const loaded = await waitForLine(messages, StartLine, from);
        assert.equal(loaded.length, 1, 'one level was loaded after the reload');
        assert.match(loaded[0], new RegExp(`"Level-${StoredLevelIndex + 1}"`), 'the level loaded is the stored one');
        const lines = await tapPlay(page, messages);
        assert.equal(lines.length, 1, 'PLAY starts the level after the reload');
    });

    // A phone with a notch and a home bar: the page measures the safe-area insets on a resize and the game
    // lays its interface out inside them. The screen canvas's centre (its position, in the view's pixels)
    // moves by half the difference of the insets, the picture still fills the screen.
    await t.test('the interface keeps out of the safe-area insets', async () => {
        const centre = async () => (await ask(page, 'position', 'Canvas')) ?? [NaN, NaN, NaN];
        const settle = () => meanFrameTime(page, 10);
        const before = await centre();
        const drawable = { width: Math.round(Viewport.width * PixelRatio), height: Math.round(Viewport.height * PixelRatio) };
        assert.ok(Math.abs(before[1] - drawable.height / 2) <= 1, `the canvas is centred at first (${before})`);
        const insets = { top: 47, bottom: 34 }; // CSS pixels, as a notched phone reports them
        await page.addStyleTag({
            content: `#safe-area { padding: ${insets.top}px 0 ${insets.bottom}px 0 !important; }`,
        });
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        await settle();
        const inside = await centre();
        const top = Math.round(insets.top * PixelRatio), bottom = Math.round(insets.bottom * PixelRatio);
        const expected = bottom + (drawable.height - top - bottom) / 2;
        assert.ok(Math.abs(inside[1] - expected) <= 1, `the canvas's centre is at ${inside[1]}, expected ${expected}`);
        assert.ok(Math.abs(inside[0] - drawable.width / 2) <= 1, 'no inset at the sides');
        await page.addStyleTag({ content: '#safe-area { padding: 0 !important; }' });
        await page.evaluate(() => window.dispatchEvent(new Event('resize')));
        await settle();
        assert.ok(Math.abs((await centre())[1] - drawable.height / 2) <= 1, 'centred again without insets');
    });

    // Turned sideways, the page keeps the portrait layout in a centred 9:16 strip with the dark border beside
    // it, and a finger on the joystick in the strip walks the character.
    await t.test('turned sideways, the portrait layout stays in a centred strip', async () => {
        const Landscape = { width: Viewport.height, height: Viewport.width };
        await page.setViewportSize(Landscape);
        await meanFrameTime(page, 20);
        const drawable = { width: Math.round(Landscape.width * PixelRatio), height: Math.round(Landscape.height * PixelRatio) };
        const strip = Math.round(drawable.height * 9 / 16);
        const centre = await ask(page, 'position', 'Canvas');
        assert.ok(Math.abs(centre[0] - strip / 2) <= 1 && Math.abs(centre[1] - drawable.height / 2) <= 1,
            `the canvas is laid out in the ${strip} pixel wide strip (centre ${centre})`);
        const png = await page.screenshot();
        if (shotsDir) await saveShot(page, 'phone-landscape.png');
        const border = await decoder.evaluate(async ([base64, xs]) => {
            const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
            const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
            const context = canvas.getContext('2d');
            context.drawImage(bitmap, 0, 0);
            return xs.map((x) => Array.from(context.getImageData(x * bitmap.width, bitmap.height / 2, 1, 1).data.slice(0, 3)));
        }, [png.toString('base64'), [0.02, 0.2, 0.8, 0.98]]);
        for (const pixel of border)
            assert.ok(pixel.every((v, i) => Math.abs(v - [11, 14, 18][i]) <= 6), `the border beside the strip is dark (${pixel})`);

        const start = await ask(page, 'position', 'Player');
        const walked = async () => {
            const now = await ask(page, 'position', 'Player');
            return Math.hypot(now[0] - start[0], now[2] - start[2]);
        };
        const press = { x: Landscape.width / 2, y: Landscape.height * 0.8 };
        await drag(session, press, 0, -40, async () => {
            const until = (await ask(page, 'frames')) + 60;
            while ((await walked()) < Walked && (await ask(page, 'frames')) < until)
                await new Promise((r) => setTimeout(r, 100));
        });
        assert.ok((await walked()) >= Walked, `the character moved ${(await walked()).toFixed(2)} units from the strip's joystick`);
        await page.setViewportSize(Viewport);
    });

    const size = (name) => fs.statSync(path.join(webDir, name), { throwIfNoEntry: false })?.size ?? 0;
    const mb = (bytes) => (bytes / 1e6).toFixed(2);
    console.log(
        `phone page: wasm ${mb(size('tarnfield.wasm'))} MB, data ${mb(size('tarnfield.data'))} MB, ` +
            `js ${mb(size('tarnfield.js'))} MB; load to first frame ${figures.loadMs?.toFixed(0)} ms; ` +
            `mean frame ${figures.frameMs?.toFixed(2)} ms over ${FramesMeasured} display frames in play ` +
            `(${figures.gameFrames} game frames; headless, software WebGL 2); walked ${figures.walked?.toFixed(2)} units\n` +
            `phone page, the game's own count: ${figures.stats}`,
    );
});

// A phone browser on a profile folder of its own, watching for the game's first frame: the blocks that open
// the page again and again (reloads, a second tab) launch through it.
const launchWatched = async (profile) => {
    const context = await launchPhoneProfile(profile);
    await context.addInitScript(watchFirstFrame);
    return context;
};

// ---- Progress never rolled back or lost: one tab at a time, reloads, quick changes (tests/web/progress.mjs) ----
test('progress is never rolled back or lost', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { server, url } = await startServer();
    t.after(() => server.kill());
    await progressTests(t, { url, launch: launchWatched, ask, waitForFirstFrame, shotsDir });
});

// ---- The page's sound: started by the first touch, quiet while hidden (tests/web/sound.mjs) -------------
test("the page's sound", { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { server, url } = await startServer();
    t.after(() => server.kill());
    await soundTests(t, { url, launch: launchWatched, ask, waitForFirstFrame, tapPlay, shotsDir });
});

// ---- Loads that fail loudly ------------------------------------------------------------------------------
// Every way the page's load can fail shows a short reason and a Retry button; Retry loads the page again from
// the start. The progress counts every file the page downloads, and the game's log keeps its levels apart.
// --shots writes phone-load-failed-<what broke>.png for each failure.

const Retry = { name: 'Retry' };

// What is broken, how, and what the page must say. A `route` breaks a request (a retry then loads unbroken);
// an `init` script breaks the browser for every load of the page.
const BrokenLoads = [
    { what: 'the script cannot be downloaded', route: ['tarnfield.js', 'abort'], says: /tarnfield\.js/ },
    { what: 'the script is damaged', route: ['tarnfield.js', 'garbage'], says: /tarnfield\.js does not run/ },
    { what: 'the data cannot be downloaded', route: ['tarnfield.data', 'abort'], says: /tarnfield\.data/ },
    { what: 'the data is not found', route: ['tarnfield.data', 404], says: /tarnfield\.data.*404/ },
    { what: 'the data is cut short', route: ['tarnfield.data', 'short'], says: /tarnfield\.data.*bytes/ },
    { what: 'the code cannot be downloaded', route: ['tarnfield.wasm', 'abort'], says: /tarnfield\.wasm.*connection/ },
    { what: 'the code does not compile', route: ['tarnfield.wasm', 'garbage'], says: /tarnfield\.wasm.*compile/ },
    {
        what: 'the browser has no WebGL 2',
        init: () => {
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
            };
        },
        says: /WebGL 2/,
    },
    {
        // A phone short of memory refuses the game's memory when the code starts.
        what: 'the code cannot start',
        init: () => {
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = function (what, ...rest) {
                if (what instanceof WebAssembly.Module)
                    return Promise.reject(new RangeError('WebAssembly.instantiate(): Out of memory: Cannot allocate Wasm memory for new instance'));
                return instantiate.call(this, what, ...rest);
            };
        },
        says: /cannot start.*Out of memory/,
    },
    {
        what: 'storage is refused',
        init: () => {
            IDBFactory.prototype.open = function () {
                throw new DOMException('The user denied permission to access the database.', 'SecurityError');
            };
        },
        says: /storage|progress/i,
    },
    {
        what: 'storage fails to open',
        init: () => {
            IDBFactory.prototype.open = function () {
                const request = { error: new DOMException('A mutation operation was attempted on a database that did not allow mutations.', 'InvalidStateError') };
                setTimeout(() => request.onerror?.call(request, { preventDefault() {}, target: request }), 10);
                return request;
            };
        },
        says: /storage|progress/i,
    },
];

async function launchPhone() {
    return chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true, args: ChromiumArgs });
}

// The page served for test `t` and a phone browser, both ended when the test ends.
async function servedPhone(t) {
    const { server, url } = await startServer();
    const browser = await launchPhone();
    t.after(async () => {
        await browser.close();
        server.kill();
    });
    return { url, browser };
}

async function newPhone(browser) {
    const context = await browser.newContext({ viewport: Viewport, deviceScaleFactor: PixelRatio, hasTouch: true, isMobile: true });
    await context.addInitScript(watchFirstFrame);
    return context;
}

// The page's failure: its text and whether a Retry button shows, once the page says it failed (null if it
// never does within `ms`).
async function failureShown(page, ms) {
    const retry = page.getByRole('button', Retry);
    try {
        await retry.waitFor({ state: 'visible', timeout: ms });
    } catch {
        return null;
    }
    return page.evaluate(() => document.body.innerText);
}

test('loads that fail say why and offer a retry', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { url, browser } = await servedPhone(t);
    for (const broken of BrokenLoads) {
        await t.test(broken.what, async () => {
            const context = await newPhone(browser);
            try {
                if (broken.init) await context.addInitScript(broken.init);
                const page = await context.newPage();
                const name = broken.route?.[0];
                let brokenOnce = false;
                if (broken.route) {
                    await page.route(`**/${name}`, async (route) => {
                        if (brokenOnce) return route.continue();
                        brokenOnce = true;
                        const how = broken.route[1];
                        if (how === 'abort') return route.abort('connectionreset');
                        if (typeof how === 'number') return route.fulfill({ status: how, body: 'Not found' });
                        // Garbage: the file's bytes turned around; short: its first half.
                        const response = await route.fetch();
                        const whole = await response.body();
                        const body = how === 'garbage' ? Buffer.from(whole).reverse() : whole.subarray(0, whole.length >> 1);
                        return route.fulfill({ response, body, headers: { ...response.headers(), 'content-length': String(body.length) } });
                    });
                }
                await page.goto(url);
                const text = await failureShown(page, 30_000);
                if (shotsDir) await saveShot(page, `phone-load-failed-${broken.what.replace(/\W+/g, '-')}.png`);
                assert.ok(text !== null, `the page shows a Retry button; it says: ${await page.evaluate(() => document.body.innerText)}`);
                assert.match(text, broken.says, 'the page says what failed');
                assert.doesNotMatch(text, /100\s*%/, 'the page does not claim the load is done');
                // Retry loads the page from the start: unbroken, the game starts; still broken, it says so again.
                await page.getByRole('button', Retry).tap();
                if (broken.route) {
                    await waitForFirstFrame(page);
                    assert.equal(await page.getByRole('button', Retry).count(), 0, 'no failure shows once the game runs');
                } else {
                    await page.waitForLoadState('load');
                    const again = await failureShown(page, 30_000);
                    assert.match(again ?? '', broken.says, 'after a retry in the same browser the page says it again');
                }
            } finally {
                await context.close();
            }
        });
    }
});

// On a 4 Mbit/s link the progress counts the bytes of every file the page fetches, so it shows 100 % only
// once the last byte has arrived, and names the compile step after the downloads.
test('the progress counts every download', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { url, browser } = await servedPhone(t);
    const context = await newPhone(browser);
    // Notes every text the status shows, with the time it showed (navigation start is 0).
    await context.addInitScript(() => {
        window.__statusTexts = [];
        const note = () => {
            const status = document.getElementById('status');
            const text = status && getComputedStyle(status).display !== 'none' ? status.innerText.trim() : '';
            const last = window.__statusTexts[window.__statusTexts.length - 1];
            if (text && (!last || last.text !== text)) window.__statusTexts.push({ at: performance.now(), text });
        };
        new MutationObserver(note).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
    });
    const page = await context.newPage();
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    const Mbit = 4;
    await session.send('Network.emulateNetworkConditions', {
        offline: false, latency: 40, downloadThroughput: (Mbit * 1e6) / 8, uploadThroughput: (Mbit * 1e6) / 8,
    });
    await page.goto(url);
    const firstFrame = await waitForFirstFrame(page);
    const statuses = await page.evaluate(() => window.__statusTexts);
    const lastBytes = await page.evaluate(() =>
        Object.fromEntries(performance.getEntriesByType('resource').map((e) => [e.name.replace(/.*\//, ''), e.responseEnd])),
    );
    const percent = (s) => Number(/(\d+)\s*%/.exec(s.text)?.[1] ?? NaN);
    const shown = statuses.filter((s) => !Number.isNaN(percent(s)));
    const full = shown.find((s) => percent(s) >= 100);
    const compiling = statuses.find((s) => /compil/i.test(s.text));
    const at = (ms) => (ms === undefined ? '-' : `${(ms / 1000).toFixed(2)} s`);
    console.log(
        `progress at ${Mbit} Mbit/s: ` +
            [25, 50, 75, 100].map((p) => `${p} % at ${at(shown.find((s) => percent(s) >= p)?.at)}`).join(', ') +
            `; last byte of tarnfield.js ${at(lastBytes['tarnfield.js'])}, .data ${at(lastBytes['tarnfield.data'])}, ` +
            `.wasm ${at(lastBytes['tarnfield.wasm'])}; compiling shown ${at(compiling?.at)}; first frame ${at(firstFrame)}`,
    );
    const lastByte = Math.max(lastBytes['tarnfield.js'], lastBytes['tarnfield.data'], lastBytes['tarnfield.wasm']);
    assert.ok(shown.length >= 3, `the page showed its progress (${statuses.map((s) => s.text).join(' | ')})`);
    assert.ok(!full || full.at >= lastByte, `100 % showed at ${at(full?.at)}, before the last byte at ${at(lastByte)}`);
    for (let i = 1; i < shown.length; ++i)
        assert.ok(percent(shown[i]) >= percent(shown[i - 1]), `the progress went back from ${shown[i - 1].text} to ${shown[i].text}`);
    // Progress half-way through the downloads is about half the bytes: the wasm is counted from the start.
    const half = shown.find((s) => percent(s) >= 50);
    assert.ok(half && half.at >= lastByte * 0.3, `50 % showed at ${at(half?.at)} of a ${at(lastByte)} download`);
    assert.ok(compiling && compiling.at >= lastBytes['tarnfield.wasm'], `the page showed the compile step after the wasm arrived (${at(compiling?.at)})`);
    await context.close();
});

// The game's info lines go to console.log, its warnings to console.warn, and a normal start logs no error.
test('the game logs by level', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const { url, browser } = await servedPhone(t);
    const context = await newPhone(browser);
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
    await page.goto(url);
    await waitForFirstFrame(page);
    await waitForLine(lines.map((l) => l.text), StartLine, 0);
    await meanFrameTime(page, 10);
    const of = (type) => lines.filter((l) => l.type === type).map((l) => l.text);
    assert.deepEqual(of('error'), [], 'a normal start logs no error');
    assert.ok(of('log').some((text) => /^\[info\] /.test(text)), `the game's info lines go to console.log:\n${of('log').join('\n')}`);
    assert.ok(of('log').some((text) => /first frame drawn/.test(text)), "the page's own lines go to console.log");
    assert.ok(of('warning').some((text) => /^\[warning\] Radial button/.test(text)), 'its warnings go to console.warn');
    assert.ok(!of('log').some((text) => /^\[(warning|error)\] /.test(text)), 'no warning or error goes to console.log');
    await context.close();
});

// ---- The page as an app on the phone: its manifest and icons, play without a network, a new build ----
// The page is served from a copy of the build folder, so the last case can rebuild it in place: it changes
// the page and its script as a new build would and stamps the service worker again with the build's own
// web/stamp-worker.py, then checks that the next load takes the whole new build and no load mixes the two.

const BuildMark = 'tarnfield-test-build';

// The version and file list the build stamped into the service worker of `folder`.
// A build without a worker has no version and keeps nothing.
function stampedWorker(folder) {
    const file = path.join(folder, 'tarnfield-sw.js');
    const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
    const version = text.match(/const Version = ("[^"]*");/);
    const files = text.match(/const Files = (\[[^\]]*\]);/);
    return { version: version && JSON.parse(version[1]), files: files ? JSON.parse(files[1]) : [] };
}

// Which build the page and its script came from: the mark a rebuild leaves in each (null in the first).
async function buildMarks(page) {
    return page.evaluate((mark) => ({
        page: document.querySelector(`meta[name="${mark}"]`)?.content ?? null,
        script: window.tarnfieldTestBuild ?? null,
    }), BuildMark);
}

// Polls `check` in the page (an async function of `arg`) until it answers true, for up to `seconds`.
async function waitInPage(page, check, arg, seconds, what) {
    const deadline = Date.now() + seconds * 1000;
    while (!(await page.evaluate(check, arg))) {
        if (Date.now() > deadline) assert.fail(`waited ${seconds} s for ${what}`);
        await new Promise((r) => setTimeout(r, 100));
    }
}

// Waits until the worker of `version` is the active one and its cache holds its whole set.
async function waitForWorker(page, version, files) {
    await waitInPage(
        page,
        async ([version, count]) => {
            const registration = await navigator.serviceWorker.getRegistration();
            if (!registration?.active || registration.installing || registration.waiting) return false;
            if (registration.active.state !== 'activated') return false;
            if (!(await caches.has('tarnfield-' + version))) return false;
            return (await (await caches.open('tarnfield-' + version)).keys()).length === count;
        },
        [version, files.length],
        60,
        `the worker of build ${version}`,
    );
}

async function cacheNames(page) {
    return page.evaluate(async () => (await caches.keys()).sort());
}

async function walkFromJoystick(page, session) {
    const start = await ask(page, 'position', 'Player');
    const walked = async () => {
        const now = await ask(page, 'position', 'Player');
        return Math.hypot(now[0] - start[0], now[2] - start[2]);
    };
    const walking = async () => {
        const until = (await ask(page, 'frames')) + 60;
        while ((await walked()) < Walked && (await ask(page, 'frames')) < until)
            await new Promise((r) => setTimeout(r, 100));
    };
    for (let attempt = 0; attempt < 4 && (await walked()) < Walked; ++attempt)
        await drag(session, JoystickPress, 0, -90, walking);
    return walked();
}

function pngSize(bytes) {
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG file');
    return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the page as an app on the phone', { skip: !built && `no ${webDir}/tarnfield.wasm` }, async (t) => {
    const served = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-app-'));
    fs.cpSync(webDir, served, { recursive: true, filter: (from) => !/third_party|CMakeFiles/.test(from) });
    // The server's log names every request, the browser's own too (its favicon.ico, which the page's
    // events do not show).
    const served404 = [];
    const { server, url } = await new Promise((resolve, reject) => {
        const server = spawn('/usr/bin/python3', [path.join(root, 'scripts', 'serve-web'), '0', served], {
            env: { ...process.env, SERVE_WEB_QUIET: '0' },
            stdio: ['ignore', 'pipe', 'pipe'],
        });
        server.stderr.on('data', (chunk) => {
            for (const line of String(chunk).split('\n')) {
                const answer = line.match(/"(GET|HEAD) (\S+)[^"]*" (\d{3})/);
                if (answer && Number(answer[3]) >= 400) served404.push(`${answer[2]}: ${answer[3]}`);
            }
        });
        server.stdout.once('data', (chunk) => resolve({ server, url: String(chunk).split('\n')[0].trim() }));
        server.on('exit', (code) => reject(new Error(`scripts/serve-web exited with ${code}`)));
    });
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-app-profile-'));
    const context = await launchPhoneProfile(profile);
    t.after(async () => {
        await context.close();
        server.kill();
        fs.rmSync(profile, { recursive: true, force: true });
        fs.rmSync(served, { recursive: true, force: true });
    });
    await context.addInitScript(watchFirstFrame);
    const page = context.pages()[0] ?? (await context.newPage());
    const messages = [];
    const errors = [];
    // Every answer the page's loads got, and every request that got none (a missing favicon.ico is one).
    const answers = [];
    const failures = [];
    page.on('console', (m) => messages.push(m.text()));
    page.on('pageerror', (e) => errors.push(String(e)));
    // A blob: URL (the script, run from its downloaded bytes) is the page's own memory, never a request.
    page.on('response', (r) => {
        if (!/^(blob|data):/.test(r.url())) answers.push({ url: r.url(), status: r.status(), worker: r.fromServiceWorker() });
    });
    page.on('requestfailed', (r) => failures.push(`${r.url()}: ${r.failure()?.errorText}`));
    const session = await context.newCDPSession(page);
    const first = stampedWorker(served);
    const figures = {};

    await t.test('the manifest parses, names portrait and its icons exist', async () => {
        await page.goto(url);
        figures.firstMs = await waitForFirstFrame(page);
        const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href ?? null);
        assert.ok(href, 'the page links a manifest');
        const response = await page.request.get(href);
        assert.equal(response.status(), 200, `${href} is served`);
        const manifest = JSON.parse(await response.text());
        assert.equal(manifest.name, 'Tarnfield');
        assert.ok(manifest.short_name, 'a short name for the home screen');
        assert.equal(manifest.orientation, 'portrait');
        assert.ok(['standalone', 'fullscreen'].includes(manifest.display), `display ${manifest.display}`);
        for (const key of ['theme_color', 'background_color'])
            assert.match(manifest[key] ?? '', /^#[0-9a-f]{6}$/i, `${key} is a colour`);
        const sizes = new Set();
        for (const icon of manifest.icons) {
            const answer = await page.request.get(new URL(icon.src, href).href);
            assert.equal(answer.status(), 200, `the icon ${icon.src} is served`);
            assert.equal(pngSize(await answer.body()), icon.sizes, `${icon.src} is as large as the manifest says`);
            sizes.add(`${icon.sizes} ${icon.purpose ?? 'any'}`);
        }
        for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable'])
            assert.ok(sizes.has(wanted), `an icon ${wanted} (the manifest has ${[...sizes].join(', ')})`);
        // The icons the page links for the tab and the home screen are there too, and nothing the page
        // (or the browser for it) asked for is missing.
        const links = await page.evaluate(() =>
            [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => l.href));
        assert.ok(links.length >= 2, 'the page links its icons');
        for (const link of links) assert.equal((await page.request.get(link)).status(), 200, `${link} is served`);
        await waitForWorker(page, first.version, first.files);
        const missing = answers.filter((a) => a.status >= 400).map((a) => `${a.url}: ${a.status}`);
        assert.deepEqual([...missing, ...failures, ...served404], [], 'every file of the first visit was there');
        assert.deepEqual(errors, [], 'the page raised no errors');
        figures.firstVisit = [...new Set(answers.map((a) => new URL(a.url).pathname.slice(1)))];
    });

    await t.test('after one online load the page loads and plays offline', async () => {
        await context.setOffline(true);
        try {
            const from = messages.length;
            answers.length = 0;
            await page.reload();
            figures.repeatMs = await waitForFirstFrame(page);
            assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the worker serves the page');
            const notCached = answers.filter((a) => !a.worker).map((a) => a.url);
            assert.deepEqual(notCached, [], 'every file came from the worker');
            const started = await waitForLine(messages, StartLine, from);
            assert.equal(started.length, 1, `a level was loaded offline; the console said:\n${messages.slice(from).join('\n')}`);
            assert.equal((await tapPlay(page, messages)).length, 1, 'PLAY starts the level offline');
            const walked = await walkFromJoystick(page, session);
            assert.ok(walked >= Walked, `the character moved ${walked.toFixed(2)} units offline`);
            if (shotsDir) await saveShot(page, 'phone-offline.png');
            // The game's cost per frame on the page's main thread: the browser's own count of script time
            // (the game's WebAssembly included), finer than the page's clock, over display frames in play.
            await session.send('Performance.enable');
            const scriptSeconds = async () =>
                (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
            const [before, framesBefore] = [await scriptSeconds(), await ask(page, 'frames')];
            await meanFrameTime(page, FramesMeasured);
            figures.scriptMs = ((await scriptSeconds()) - before) * 1000 / ((await ask(page, 'frames')) - framesBefore);
            assert.deepEqual(errors, [], 'the page raised no errors offline');
        } finally {
            await context.setOffline(false);
        }
    });

    await t.test('a rebuild is taken whole on the next load, never mixed with the old one', async () => {
        // The rebuild: the page and its script both changed, the worker stamped again by the build's script.
        // The page names its script's size, as the build writes it, so the new page names the new size.
        const pageFile = path.join(served, 'tarnfield.html');
        const scriptFile = path.join(served, 'tarnfield.js');
        fs.appendFileSync(scriptFile, "\nself.tarnfieldTestBuild = 'second';\n");
        fs.writeFileSync(pageFile, fs.readFileSync(pageFile, 'utf8')
            .replace('<head>', `<head>\n<meta name="${BuildMark}" content="second">`)
            .replace(/'tarnfield\.js': [0-9]+/, `'tarnfield.js': ${fs.statSync(scriptFile).size}`));
        const stamp = spawn('/usr/bin/python3', [path.join(root, 'web', 'stamp-worker.py'), served], { stdio: 'inherit' });
        assert.equal(await new Promise((r) => stamp.on('exit', r)), 0, 'web/stamp-worker.py stamped the rebuild');
        const second = stampedWorker(served);
        assert.notEqual(second.version, first.version, 'the rebuild has a new version');
        assert.deepEqual(second.files, first.files);

        // The load that finds the new build still runs the old one, whole: the new worker installs beside it.
        await page.reload();
        await waitForFirstFrame(page);
        assert.deepEqual(await buildMarks(page), { page: null, script: null }, 'the load that finds the rebuild runs the old build');
        await waitForWorker(page, second.version, second.files);
        assert.deepEqual(await buildMarks(page), { page: null, script: null }, 'the running page keeps its build');
        // The new worker serves the page that was open before it took over: what that page fetches now is
        // still its own build's file, not the new one.
        const fetched = await page.evaluate(async (marks) =>
            Promise.all(Object.entries(marks).map(async ([name, mark]) => (await (await fetch(name)).text()).includes(mark))),
            { 'tarnfield.html': BuildMark, 'tarnfield.js': 'tarnfieldTestBuild' });
        assert.deepEqual(fetched, [false, false], 'the open page still gets its own build\'s page and script');

        // The next load runs the new build, whole, and plays it.
        const from = messages.length;
        await page.reload();
        await waitForFirstFrame(page);
        assert.deepEqual(await buildMarks(page), { page: 'second', script: 'second' }, 'the next load runs the rebuild');
        assert.equal((await waitForLine(messages, StartLine, from)).length, 1, 'the rebuild loads its level');
        // Once no page runs the old build, its cache goes.
        await waitInPage(page, async (version) => !(await caches.has('tarnfield-' + version)), first.version, 30,
            'the old build to go');
        assert.deepEqual(await cacheNames(page), ['tarnfield-' + second.version, 'tarnfield-notes']);
        assert.deepEqual(errors, [], 'the page raised no errors');
    });

    const gzipped = (name) => {
        const file = path.join(webDir, name);
        return fs.existsSync(file) ? zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length : 0;
    };
    // The page's own requests and the worker's script; the worker's fetch of the same set right after is
    // answered "not modified" by a server that revalidates (scripts/serve-web does).
    const firstVisit = figures.firstVisit ? [...figures.firstVisit, 'tarnfield-sw.js'] : [];
    const rows = firstVisit.map((name) => [name, gzipped(name)]);
    console.log(
        `phone app: first visit ${rows.map(([n, b]) => `${n} ${(b / 1e6).toFixed(3)}`).join(', ')} MB gzipped, ` +
            `${(rows.reduce((s, [, b]) => s + b, 0) / 1e6).toFixed(2)} MB in all; load to first frame ` +
            `${figures.firstMs?.toFixed(0)} ms on the first visit, ${figures.repeatMs?.toFixed(0)} ms on a repeat one (offline); ` +
            `script time on the page's main thread ${figures.scriptMs?.toFixed(2)} ms per game frame in play`,
    );
});
