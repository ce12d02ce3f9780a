// Takes the README's picture of the page as an installed app: Chromium's app window (no tabs, no address
// bar; the page's display mode is "standalone") at 412 x 915 CSS pixels, in a real window on a private X
// server, after one visit and with the network off, so the game is served by the page's service worker.
//     xvfb-run node tests/web/app-window.mjs DIR     (scripts/screenshots-web runs it)
// writes DIR/phone-standalone.png. TARNFIELD_WEB_DIR names another build folder.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const webDir = path.resolve(process.env.TARNFIELD_WEB_DIR ?? path.join(root, 'build-web'));
const out = path.resolve(process.argv[2] ?? path.join(root, 'docs'));
const Page = { width: 412, height: 915 };

const server = spawn('/usr/bin/python3', [path.join(root, 'scripts', 'serve-web'), '0', webDir], {
    env: { ...process.env, SERVE_WEB_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
});
const url = await new Promise((resolve, reject) => {
    server.stdout.once('data', (chunk) => resolve(String(chunk).split('\n')[0].trim()));
    server.on('exit', (code) => reject(new Error(`scripts/serve-web exited with ${code}`)));
});
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-app-window-'));
let context;
try {
    context = await chromium.launchPersistentContext(profile, {
        executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
        headless: false,
        viewport: null,
        args: [`--app=${url}`, `--window-size=${Page.width},${Page.height}`, '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader', '--disable-gpu-sandbox'],
    });
    const page = context.pages()[0] ?? (await context.waitForEvent('page'));
    // The window's frame takes its share of the window: the page is sized to 412 x 915 inside it.
    const session = await context.newCDPSession(page);
    const { windowId } = await session.send('Browser.getWindowForTarget');
    const inner = await page.evaluate(() => [innerWidth, innerHeight]);
    await session.send('Browser.setWindowBounds', {
        windowId,
        bounds: { width: 2 * Page.width - inner[0], height: 2 * Page.height - inner[1] },
    });
    const frames = () => page.evaluate(() => { try { return window.tarnfield?.frames() ?? 0; } catch { return 0; } });
    const waitForFrames = async (n) => {
        const deadline = Date.now() + 120_000;
        while ((await frames()) < n) {
            if (Date.now() > deadline) throw new Error('the game drew no frames');
            await new Promise((r) => setTimeout(r, 100));
        }
    };
    await waitForFrames(1);
    // The worker is active once it holds the whole build.
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await context.setOffline(true);
    await page.reload();
    await waitForFrames(60);
    const seen = await page.evaluate(() => ({
        size: [innerWidth, innerHeight],
        mode: ['fullscreen', 'standalone', 'minimal-ui', 'browser'].find((m) => matchMedia(`(display-mode: ${m})`).matches),
        served: navigator.serviceWorker.controller !== null,
    }));
    if (seen.mode !== 'standalone' || !seen.served) throw new Error(`not an app window served offline: ${JSON.stringify(seen)}`);
    fs.mkdirSync(out, { recursive: true });
    await page.screenshot({ path: path.join(out, 'phone-standalone.png') });
    console.log(`app window: ${seen.size.join(' x ')} CSS pixels, display mode ${seen.mode}, offline from the service worker: ${out}/phone-standalone.png`);
} finally {
    await context?.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
}
