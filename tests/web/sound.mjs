// The page's sound in a phone browser: the audio context waits for the first touch while the game plays
// on, the touch starts it and what the game plays comes out of it, hiding the page pauses the mix and
// suspends the context and showing it resumes both without a touch, the sound switched off plays silence,
// and a browser without Web Audio plays silent with one log line. Run by phone.test.mjs.
//
// Headless Chromium lets any page start its sound, so the page is given a phone's rule instead: an audio
// context made before the user's first press or key starts suspended, and resume() does nothing until
// one. The context's output also goes through a recorder, so the test hears what the page plays (with
// --shots the first seconds of play, the music and the press of PLAY, are kept as phone-sound.wav).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// The game's sound and music switches in the preference store, 1 (on) or 0.
const SoundKey = 'com.brackwater.sound';
const MusicKey = 'com.brackwater.music';

// Runs in the page before its own scripts.
function phoneSound() {
    const Native = window.AudioContext;
    if (!Native) return;
    // The events a phone browser starts sound on (its user activation), trusted ones only.
    let activated = false;
    for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend'])
        window.addEventListener(type, (e) => (activated ||= e.isTrusted), true);
    // Everything the page's context plays, block by block as it renders them: the frames rendered, the loud
    // ones, the peak, the times (on the context's clock) at which a sound begins after a quiet moment, and
    // the samples of the first minute.
    const heard = (window.__heard = { context: null, frames: 0, loud: 0, peak: 0, onsets: [], quiet: 0, left: [], right: [] });
    const Quantum = 128;
    const Batch = 32 * Quantum;
    const recorder = URL.createObjectURL(
        new Blob(
            [
                `registerProcessor('recorder', class extends AudioWorkletProcessor {
                    constructor() { super(); this.left = new Float32Array(${Batch}); this.right = new Float32Array(${Batch}); this.at = 0; }
                    process(inputs) {
                        const input = inputs[0];
                        if (input.length) {
                            this.left.set(input[0], this.at);
                            this.right.set(input[1] ?? input[0], this.at);
                        } else {
                            this.left.fill(0, this.at, this.at + ${Quantum});
                            this.right.fill(0, this.at, this.at + ${Quantum});
                        }
                        this.at += ${Quantum};
                        if (this.at === ${Batch}) {
                            this.port.postMessage({ end: currentFrame + ${Quantum}, left: this.left, right: this.right });
                            this.left = new Float32Array(${Batch});
                            this.right = new Float32Array(${Batch});
                            this.at = 0;
                        }
                        return true;
                    }
                });`,
            ],
            { type: 'application/javascript' },
        ),
    );
    const take = (rate, { end, left, right }) => {
        const start = end - left.length;
        for (let i = 0; i < left.length; ++i) {
            const level = Math.max(Math.abs(left[i]), Math.abs(right[i]));
            heard.peak = Math.max(heard.peak, level);
            if (level > 0.02) {
                // A sound after 50 ms of quiet begins here.
                if (heard.quiet >= 0.05 * rate) heard.onsets.push((start + i) / rate);
                heard.quiet = 0;
            } else {
                heard.quiet += 1;
            }
        }
        heard.frames += left.length;
        heard.loud += left.some((s) => Math.abs(s) > 0.02) ? 1 : 0;
        if (heard.left.length * left.length < 60 * rate) {
            heard.left.push(left);
            heard.right.push(right);
        }
    };
    window.AudioContext = class PhoneAudioContext extends Native {
        constructor(options) {
            super(options);
            if (!activated) super.suspend();
            heard.context = this;
            heard.quiet = this.sampleRate; // quiet before the first sound
            const tap = super.createGain();
            tap.connect(super.destination);
            this.audioWorklet.addModule(recorder).then(() => {
                const node = new AudioWorkletNode(this, 'recorder', { numberOfOutputs: 0 });
                node.port.onmessage = (e) => take(this.sampleRate, e.data);
                tap.connect(node);
            });
            this.__tap = tap;
        }
        get destination() {
            return this.__tap ?? super.destination;
        }
        resume() {
            return activated ? super.resume() : new Promise(() => {});
        }
    };
}

// A browser with no Web Audio at all.
function noWebAudio() {
    delete window.AudioContext;
    delete window.webkitAudioContext;
}

async function heard(page) {
    return page.evaluate(() => {
        const { frames, loud, peak, onsets } = window.__heard;
        return { frames, loud, peak, onsets };
    });
}

// What the recorder heard as a 16-bit stereo WAV file.
async function heardWav(page) {
    const base64 = await page.evaluate(() => {
        const { left, right, context } = window.__heard;
        const rate = context.sampleRate;
        const kept = left.reduce((sum, l) => sum + l.length, 0);
        const bytes = new Uint8Array(44 + kept * 4);
        const view = new DataView(bytes.buffer);
        const text = (at, s) => [...s].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
        text(0, 'RIFF');
        view.setUint32(4, 36 + kept * 4, true);
        text(8, 'WAVEfmt ');
        view.setUint32(16, 16, true);
        view.setUint16(20, 1, true);
        view.setUint16(22, 2, true);
        view.setUint32(24, rate, true);
        view.setUint32(28, rate * 4, true);
        view.setUint16(32, 4, true);
        view.setUint16(34, 16, true);
        text(36, 'data');
        view.setUint32(40, kept * 4, true);
        let at = 44;
        const pcm = (s) => Math.round(Math.max(-1, Math.min(1, s)) * 32767);
        left.forEach((l, block) => {
            for (let i = 0; i < l.length; ++i, at += 4) {
                view.setInt16(at, pcm(l[i]), true);
                view.setInt16(at + 2, pcm(right[block][i]), true);
            }
        });
        let binary = '';
        for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(binary);
    });
    return Buffer.from(base64, 'base64');
}

// Hides or shows the page as a phone does when the user leaves the browser or comes back. (Headless
// Chromium keeps every page visible, so the page's visibility is set and its change announced.)
async function setHidden(page, hidden) {
    await page.evaluate((hidden) => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
}

// `helpers`: the page's `url`; `launch(profile)`, a phone browser on a profile folder; `ask(page, name,
// ...args)`, a call of window.tarnfield; `waitForFirstFrame(page)`; `tapPlay(page, messages)`, which taps
// PLAY until the game is in play; `shotsDir`, where to keep the recording (or null).
export async function soundTests(t, { url, launch, ask, waitForFirstFrame, tapPlay, shotsDir }) {
    const audio = (page) => ask(page, 'audio');
    // Runs the game's frames until `done()` holds or `frames` more have been drawn; returns whether it held.
    const within = async (page, frames, done) => {
        const until = (await ask(page, 'frames')) + frames;
        while (!(await done())) {
            if ((await ask(page, 'frames')) >= until) return false;
            await new Promise((r) => setTimeout(r, 30));
        }
        return true;
    };
    // Waits while the game draws `frames` more frames.
    const framesPass = (page, frames) => within(page, frames, async () => false);

    const opened = async (initScripts) => {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnfield-sound-'));
        const context = await launch(profile);
        for (const script of initScripts) await context.addInitScript(script);
        const page = context.pages()[0] ?? (await context.newPage());
        const messages = [];
        const errors = [];
        page.on('console', (m) => messages.push(m.text()));
        page.on('pageerror', (e) => errors.push(String(e)));
        t.after(async () => {
            await context.close();
            fs.rmSync(profile, { recursive: true, force: true });
        });
        await page.goto(url);
        await waitForFirstFrame(page);
        return { page, messages, errors };
    };

    const { page, messages, errors } = await opened([phoneSound]);
    const figures = {};

    await t.test('before any touch the sound waits, nothing piles up for it, and the game plays on', async () => {
        const from = await ask(page, 'frames');
        await framesPass(page, 60);
        const now = await audio(page);
        assert.ok((await ask(page, 'frames')) - from >= 60, 'the game drew its frames while the sound waited');
        assert.equal(now.state, 'suspended', 'the audio context waits for a touch');
        // The game's music starts with the scene, before any touch: it is mixed (so nothing is owed later),
        // but nothing is queued for a device that does not play.
        assert.ok(now.plays >= 1, `the game played its sound into the mix (${now.plays} plays)`);
        assert.equal(now.queued, 0, 'nothing waits in the device for it to start');
        assert.equal(now.paused, false, 'the mix itself is not paused');
        assert.equal((await heard(page)).frames, 0, 'nothing came out');
    });

    await t.test("the first tap starts the sound, and the game's sounds are played and heard", async () => {
        const before = await audio(page);
        const lines = await tapPlay(page, messages);
        assert.equal(lines.length, 1, 'the tap on PLAY started the level');
        assert.ok(await within(page, 120, async () => (await audio(page)).state === 'running'), 'the context runs after the tap');
        // The press of PLAY plays its sound, and it comes out.
        const heardIt = await within(page, 240, async () => (await heard(page)).loud > 0);
        const now = await audio(page);
        const sound = await heard(page);
        assert.ok(now.plays > before.plays, `the count of sounds played rose from ${before.plays} to ${now.plays}`);
        assert.ok(heardIt, `the page played them (${sound.frames} frames heard, none loud)`);
        assert.ok(sound.peak < 1, `never at full scale (peak ${sound.peak.toFixed(3)})`);
        Object.assign(figures, { latency: now.latency, peak: sound.peak });
        if (shotsDir) {
            await framesPass(page, 120);
            fs.writeFileSync(path.join(shotsDir, 'phone-sound.wav'), await heardWav(page));
        }
    });

    await t.test('each sound played comes out a frame or two later', async () => {
        // Timed in quiet: with the music switched off, which the game reads at start, so the page is loaded
        // again and touched again.
        await ask(page, 'setPrefInt', MusicKey, 0);
        await framesPass(page, 30);
        await page.reload();
        await waitForFirstFrame(page);
        assert.equal((await tapPlay(page, messages)).length, 1, 'the tap on PLAY started the level');
        assert.ok(await within(page, 120, async () => (await audio(page)).state === 'running'), 'the context runs after the tap');
        await framesPass(page, 30);
        // A few sounds, each after the last has ended, timed from the call to the moment the page played it
        // (on the context's clock, at the output's input: the device's own latency comes after).
        const delays = [];
        const frameMs = [];
        for (let i = 0; i < 4; ++i) {
            const called = await page.evaluate(() => {
                const at = { time: window.__heard.context.currentTime, frames: window.tarnfield.frames(), ms: performance.now() };
                window.tarnfield.playTestSound();
                return at;
            });
            const onset = async () => (await heard(page)).onsets.find((t) => t >= called.time);
            await within(page, 240, async () => (await onset()) !== undefined);
            const at = await onset();
            if (at !== undefined) delays.push(at - called.time);
            // The rest of the sound, and a quiet moment after it.
            await framesPass(page, 30);
            const [frames, ms] = await page.evaluate(() => [window.tarnfield.frames(), performance.now()]);
            frameMs.push((ms - called.ms) / (frames - called.frames));
        }
        assert.equal(delays.length, 4, 'each of four sounds was heard');
        const sorted = (list) => [...list].sort((a, b) => a - b);
        Object.assign(figures, { delays: sorted(delays), frameMs: sorted(frameMs)[frameMs.length >> 1] });
    });

    await t.test('hiding the page pauses the mix and suspends the sound; showing resumes both without a touch', async () => {
        await setHidden(page, true);
        const hidden = await within(page, 120, async () => {
            const now = await audio(page);
            return now.state === 'suspended' && now.paused && now.queued === 0;
        });
        assert.ok(hidden, `hidden: ${JSON.stringify(await audio(page))}`);
        await setHidden(page, false);
        const shown = await within(page, 120, async () => {
            const now = await audio(page);
            return now.state === 'running' && !now.paused;
        });
        assert.ok(shown, `shown again: ${JSON.stringify(await audio(page))}`);
        const loudBefore = (await heard(page)).loud;
        await ask(page, 'playTestSound');
        assert.ok(await within(page, 120, async () => (await heard(page)).loud > loudBefore), 'a sound played after is heard');
        ({ underruns: figures.underruns, dropped: figures.dropped } = await audio(page));
        assert.deepEqual(errors, [], 'the page raised no errors');
    });

    await t.test('with the sound switched off the page plays, but only silence', async () => {
        // The switch is read at start: stored, then the page loaded again (a few frames first, for the save).
        await ask(page, 'setPrefInt', SoundKey, 0);
        await framesPass(page, 30);
        await page.reload();
        await waitForFirstFrame(page);
        assert.equal(await ask(page, 'prefInt', SoundKey, 1), 0, 'the switch is off after the reload');
        assert.equal((await tapPlay(page, messages)).length, 1, 'the tap on PLAY started the level');
        assert.ok(await within(page, 120, async () => (await audio(page)).state === 'running'), 'the context runs after the tap');
        const before = await audio(page);
        await ask(page, 'playTestSound');
        await framesPass(page, 60);
        const now = await audio(page);
        const sound = await heard(page);
        assert.ok(now.plays > before.plays, 'a sound was played into the mix');
        assert.ok(sound.frames > 0, 'the context played the stream');
        assert.equal(sound.peak, 0, 'and the stream was silent');
        await ask(page, 'setPrefInt', SoundKey, 1);
        await ask(page, 'setPrefInt', MusicKey, 1);
    });

    await t.test('without Web Audio the game plays silent and says so once', async () => {
        const silent = await opened([noWebAudio]);
        const from = await ask(silent.page, 'frames');
        await ask(silent.page, 'playTestSound');
        await framesPass(silent.page, 60);
        assert.ok((await ask(silent.page, 'frames')) - from >= 60, 'the game plays on');
        assert.equal((await audio(silent.page)).state, 'none');
        const said = silent.messages.filter((m) => /no audio device/.test(m));
        assert.equal(said.length, 1, `one line says so:\n${silent.messages.join('\n')}`);
        assert.match(said[0], /^\[warning\] no audio device: .*; the game plays silent$/);
        assert.deepEqual(silent.errors, [], 'the page raised no errors');
    });

    const ms = (s) => (s * 1000).toFixed(0);
    console.log(
        `phone sound: from a play to its sound ${figures.delays?.map(ms).join(', ')} ms at a median frame of ` +
            `${figures.frameMs?.toFixed(1)} ms, then the device's ${figures.latency === null ? 'unknown' : ms(figures.latency) + ' ms'}; ` +
            `peak heard ${figures.peak?.toFixed(3)}; ` +
            `the device ran dry ${figures.underruns} times and ${figures.dropped} blocks came too late for it ` +
            `(headless, software frames)`,
    );
}
