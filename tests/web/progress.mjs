// Progress in the browser build is never rolled back or lost: one tab plays at a time (a second one says the
// game is open elsewhere and takes over on "Play here"), an older tab hidden last writes nothing over newer
// progress, a tab too busy to answer loses the game and writes nothing after, a value set just before a
// reload reads back after it, and a value set twice within one second (file times in the page's file system
// are whole seconds) reaches IndexedDB. phone.test.mjs runs these in a browser profile of their own, with its
// server and its phone's viewport; its --shots DIR gets web-open-elsewhere.png, the notice over a tab whose
// game another tab took over.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const LevelIndexKey = 'com.brackwater.levelindex';
const CoinKey = 'com.brackwater.coinCount';
// Keys the game itself never touches, so only the test's own writes show in them.
const ReloadKey = 'com.tarnfield.test.reload';
const TwiceKey = 'com.tarnfield.test.twice';
// Where the page keeps its copy of the last committed values (web/tarnfield-pre.js).
const CopyKey = 'tarnfield.prefs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until `check` (run in the page) is true, or fails with `what` after `ms`.
async function until(page, check, what, ms = 60_000, arg = undefined) {
    try {
        await page.waitForFunction(check, arg, { timeout: ms, polling: 100 });
    } catch {
        assert.fail(`${what} (waited ${ms / 1000} s)`);
    }
}

const noticeShown = (page) =>
    page.evaluate(() => {
        const notice = document.getElementById('elsewhere');
        return !!notice && getComputedStyle(notice).display !== 'none';
    });

// Frames the page's game drew; 0 when it never started (the game's functions may not exist yet).
const frames = (page) => page.evaluate(() => {
    try {
        return window.tarnfield?.frames() ?? 0;
    } catch {
        return 0;
    }
});

async function stillFrames(page) {
    const before = await frames(page);
    await sleep(800);
    return (await frames(page)) === before;
}

// Lets the game run `count` display frames; the page saves after a frame that committed.
const runFrames = (page, count) =>
    page.evaluate(
        (count) => new Promise((resolve) => {
            let left = count;
            const step = () => (--left > 0 ? requestAnimationFrame(step) : resolve());
            requestAnimationFrame(step);
        }),
        count,
    );

// kit: { url, launch(profile) -> persistent context, ask(page, name, ...args), waitForFirstFrame(page),
//        shotsDir }
export async function progressTests(t, kit) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-tabs-'));
    const context = await kit.launch(profile);
    t.after(async () => {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
    });
    const errors = [];
    const open = async () => {
        const page = await context.newPage();
        page.on('pageerror', (e) => errors.push(String(e)));
        page.on('console', (m) => {
            if (/cannot be (saved|read back)/.test(m.text())) errors.push(m.text());
        });
        await page.bringToFront();
        await page.goto(kit.url);
        return page;
    };
    const { ask, waitForFirstFrame } = kit;
    const first = await open();
    await waitForFirstFrame(first);
    let last = first; // the tab that plays when a test ends

    await t.test('a value set in the frame before a reload reads back after it', async () => {
        for (const value of [101, 202]) {
            // No frame runs between the set and the reload: only what the page does as it is left keeps it.
            const reloaded = first.waitForEvent('domcontentloaded');
            await first.evaluate(
                ([key, value]) => {
                    window.tarnfield.setPrefInt(key, value);
                    location.reload();
                },
                [ReloadKey, value],
            );
            await reloaded;
            await waitForFirstFrame(first);
            assert.equal(await ask(first, 'prefInt', ReloadKey, -1), value, 'the value set just before the reload');
        }
    });

    await t.test('a value set twice in one second is saved to IndexedDB', async () => {
        // Some commits first, each in a frame of its own, so that the store's log file is longer than two
        // commits: after the level load's checkpoint the next commits write inside it and leave its size
        // as it was.
        for (let value = 10; value < 16; ++value) {
            await ask(first, 'setPrefInt', TwiceKey, value);
            await runFrames(first, 2);
        }
        await runFrames(first, 20);
        // Right after a load the level's load has moved the log into the database file; two values follow
        // within the same second (tried again on a load whose two frames straddle a second).
        let seconds = [];
        for (let attempt = 0; attempt < 4 && !(seconds.length === 2 && seconds[0] === seconds[1]); ++attempt) {
            await first.reload();
            await waitForFirstFrame(first);
            seconds = await first.evaluate(async (key) => {
                const at = [];
                for (const value of [1, 2]) {
                    window.tarnfield.setPrefInt(key, value);
                    at.push(Math.floor(Date.now() / 1000));
                    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
                }
                return at;
            }, TwiceKey);
        }
        assert.equal(seconds[0], seconds[1], 'both values were set within one second');
        await runFrames(first, 30);
        // Without the page's quick copy only the database in IndexedDB can give the value back.
        await first.evaluate((key) => localStorage.removeItem(key), CopyKey);
        await first.reload();
        await waitForFirstFrame(first);
        assert.equal(await ask(first, 'prefInt', TwiceKey, -1), 2, 'the second value read back from IndexedDB');
    });

    await t.test('one tab plays at a time and an older tab rolls nothing back', async () => {
        // The older tab: 40 coins at level index 1.
        const older = first;
        await ask(older, 'setPrefInt', CoinKey, 40);
        await ask(older, 'setPrefInt', LevelIndexKey, 1);
        await runFrames(older, 10);

        // A second tab does not start the game while the first plays; it says so and offers to play here.
        const newer = await open();
        await until(newer, () => !!document.getElementById('play-here')?.offsetParent,
            'the second tab shows the "open in another tab" notice with its button', 30_000);
        assert.equal(await frames(newer), 0, 'the second tab runs no game');
        assert.match(await newer.textContent('#elsewhere'), /open in another tab/);
        await older.bringToFront();
        assert.ok(!(await stillFrames(older)), 'the first tab goes on playing');

        // "Play here": the first tab saves, stops and shows the notice; the second loads that progress.
        await newer.bringToFront();
        await newer.tap('#play-here');
        await waitForFirstFrame(newer);
        assert.equal(await ask(newer, 'prefInt', CoinKey, -1), 40, 'the coins the first tab had');
        assert.equal(await ask(newer, 'prefInt', LevelIndexKey, -1), 1, 'the level index the first tab had');
        await until(older, () => !!document.getElementById('play-here')?.offsetParent,
            'the first tab shows the notice once the second plays', 30_000);
        assert.ok(await stillFrames(older), 'the first tab stopped its game');
        if (kit.shotsDir) {
            await older.bringToFront();
            await older.screenshot({ path: path.join(kit.shotsDir, 'web-open-elsewhere.png'), scale: 'css' });
            await newer.bringToFront();
        }

        // The newer tab reaches 700 coins and level index 4; the older one is hidden last.
        await ask(newer, 'setPrefInt', CoinKey, 700);
        await ask(newer, 'setPrefInt', LevelIndexKey, 4);
        await runFrames(newer, 10);
        await older.bringToFront(); // hides the newer tab
        await newer.bringToFront(); // hides the older tab last: its save on hide must write nothing
        await sleep(1500);
        assert.ok(await noticeShown(older), 'the older tab still shows the notice');

        // "Play here" in the older tab takes the game back, with the newer progress.
        await older.bringToFront();
        const reloaded = older.waitForEvent('domcontentloaded'); // its runtime starts afresh
        await older.tap('#play-here');
        await reloaded;
        await waitForFirstFrame(older);
        assert.equal(await ask(older, 'prefInt', CoinKey, -1), 700, 'coins after taking the game back');
        assert.equal(await ask(older, 'prefInt', LevelIndexKey, -1), 4, 'level index after taking the game back');
        await until(newer, () => !!document.getElementById('play-here')?.offsetParent,
            'the newer tab shows the notice once the older plays again', 30_000);

        // Both closed, a fresh tab reads the newer progress.
        await newer.close();
        await older.close();
        const fresh = await open();
        await waitForFirstFrame(fresh);
        assert.equal(await ask(fresh, 'prefInt', CoinKey, -1), 700, 'coins in a fresh tab');
        assert.equal(await ask(fresh, 'prefInt', LevelIndexKey, -1), 4, 'level index in a fresh tab');
        assert.deepEqual(errors, [], 'the pages raised no errors');
        last = fresh;
    });

    // A tab that cannot answer "Play here" (its page busy, as one frozen in the background) has the lock
    // taken from it after a while; once it runs again, with a change made meanwhile, the owner record in
    // IndexedDB and the owner of the quick copy keep it from writing over the tab that took the game.
    await t.test('a tab that does not answer loses the game to "Play here" and writes nothing after', async () => {
        const frozen = last;
        await ask(frozen, 'setPrefInt', CoinKey, 900);
        await runFrames(frozen, 10);
        const taker = await open();
        await until(taker, () => !!document.getElementById('play-here')?.offsetParent,
            'the second tab shows the notice', 30_000);
        const busy = frozen.evaluate(([key, ms]) => {
            const end = Date.now() + ms;
            while (Date.now() < end);
            window.tarnfield.setPrefInt(key, 1); // a late change, committed at its next frame
        }, [CoinKey, 20_000]);
        const tapped = Date.now();
        await taker.tap('#play-here');
        await waitForFirstFrame(taker);
        const tookMs = Date.now() - tapped;
        assert.equal(await ask(taker, 'prefInt', CoinKey, -1), 900, 'the busy tab\'s coins');
        await ask(taker, 'setPrefInt', CoinKey, 950);
        await runFrames(taker, 10);
        assert.ok(Date.now() - tapped < 20_000, `the game was taken (${tookMs} ms) and saved while the other tab was busy`);
        await busy;
        await frozen.bringToFront();
        await until(frozen, () => !!document.getElementById('play-here')?.offsetParent,
            'the tab that was busy shows the notice', 30_000);
        await taker.bringToFront(); // hides the tab that was busy: its save on hide must write nothing
        await sleep(1500);
        await frozen.close();
        await taker.close();
        const fresh = await open();
        await waitForFirstFrame(fresh);
        assert.equal(await ask(fresh, 'prefInt', CoinKey, -1), 950, 'coins after the busy tab ran again');
        assert.deepEqual(errors, [], 'the pages raised no errors');
    });
}
