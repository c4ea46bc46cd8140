// SPDX-License-Identifier: MIT
// The web page in a real browser: each test drives the page as a user
// would (keys and the mouse through Chromium's own input events) and asks
// for the screen the native program shows after the same input, run
// headless with a script, pixel for pixel, on the page's canvas. Each test
// has a browser context of its own, so no test sees another's storage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
    WAIT_MS, canvasImage, difference, openPage, readPng, runNative, sameImage, scratchDir, useBrowser,
    waitFor, waitForScreen,
} from './harness.mjs';

const web = useBrowser();

// The native screens after each step of a script: step i's snapshot is
// taken once the program has answered step i's input.
async function nativeScreens(steps, env = {}) {
    const script = [];
    steps.forEach((step, i) => script.push(...step, `snapshot step${i}.png`));
    const { work } = await runNative({ script, env });
    return steps.map((_, i) => readPng(`${work}/step${i}.png`));
}

// The first screen as the user sees it: the mouse pointer comes a moment
// after the text (the native script waits for it).
const FIRST = ['wait 10'];

// One case: the page and the native program given the same steps from the
// first screen, the page's screen after each the native one, and each step
// changing the screen (or the step showed nothing of its input).
async function sameAsNative(t, { query = '', env = {}, steps }) {
    const [first, ...want] = await nativeScreens([FIRST, ...steps.map((s) => s.script)], env);
    const { context, page, errors } = await openPage(web.browser, web.served.origin, query);
    t.after(() => context.close());
    await waitForScreen(page, first, 'the first screen');
    for (let i = 0; i < steps.length; i++) {
        assert.ok(!sameImage(want[i], i ? want[i - 1] : first), `${steps[i].shown}: the step changes nothing`);
        await steps[i].page(page);
        await waitForScreen(page, want[i], steps[i].shown);
    }
    assert.deepEqual(errors, []);
    return { page, first, want };
}

const press = (...keys) => async (page) => {
    for (const key of keys) await page.keyboard.press(key);
};
// Each adapter's first screen, and the canvas shown at a whole scale in a
// 1280x1024 page: VGA twice its size, EGA and Hercules stretched to 4:3.
const ADAPTERS = [
    { adapter: 'vga', query: '', shown: [1280, 960] },
    { adapter: 'ega', query: '?YT_ADAPTER=ega', shown: [1280, 960] },
    { adapter: 'hercules', query: '?YT_ADAPTER=hercules', shown: [720, 540] },
];
for (const { adapter, query, shown } of ADAPTERS) {
    test(`the first screen on ${adapter} is the native program's, pixel for pixel`, async (t) => {
        const { page } = await sameAsNative(t, {
            query, env: { YT_ADAPTER: adapter }, steps: [],
        });
        const rect = await page.$eval('#screen', (c) => {
            const r = c.getBoundingClientRect();
            return [r.width, r.height];
        });
        assert.deepEqual(rect, shown);
    });
}

// What the user sees, not only what the canvas holds: VGA at twice its
// size is each screen pixel as a crisp 2x2 block.
test('the page shows the screen scaled by whole pixels, not smoothed', async (t) => {
    const { page, first } = await sameAsNative(t, { steps: [] });
    const shot = readPng(Buffer.from(await (await page.$('#screen')).screenshot({ type: 'png' })));
    const doubled = { width: first.width * 2, height: first.height * 2, rgb: Buffer.alloc(first.rgb.length * 4) };
    for (let y = 0; y < doubled.height; y++) {
        for (let x = 0; x < doubled.width; x++) {
            first.rgb.copy(doubled.rgb, (y * doubled.width + x) * 3, ((y >> 1) * first.width + (x >> 1)) * 3,
                           ((y >> 1) * first.width + (x >> 1)) * 3 + 3);
        }
    }
    assert.equal(difference(shot, doubled), null);
});

// Keys taken by their position move the cursor and the view as the
// native program's keys do.
test('keys move the cursor and the view as in the native program', async (t) => {
    const keys = [['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Right', 'ArrowRight'], ['End', 'End'],
                  ['Home', 'Home'], ['PgDn', 'PageDown'], ['Up', 'ArrowUp'], ['PgUp', 'PageUp']];
    await sameAsNative(t, {
        steps: keys.map(([name, code]) => ({ script: [`key ${name}`], page: press(code), shown: `after ${name}` })),
    });
});

// D on the kanji under the cursor (日, four rows down) shows its record;
// Esc puts the screen back.
test('D shows the dictionary for the kanji under the cursor, Esc closes it', async (t) => {
    await sameAsNative(t, {
        steps: [
            { script: ['key Down', 'key Down', 'key Down', 'key Down'], page: press('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown'),
              shown: 'the cursor on a kanji' },
            { script: ['key d'], page: press('KeyD'), shown: 'the dictionary' },
            { script: ['key Esc'], page: press('Escape'), shown: 'the screen after Esc' },
        ],
    });
});

// A click at a text cell (the mouse at its centre, in screen pixels, as
// the script's click puts it): on the text it moves the cursor there, on a
// word of the bottom row it does what the word says (PgDn).
const clickCell = (col, row) => async (page) => {
    const { x, y } = await page.$eval('#screen', (canvas, sx, sy) => {
        const r = canvas.getBoundingClientRect();
        return { x: r.left + (sx + 0.5) * r.width / canvas.width, y: r.top + (sy + 0.5) * r.height / canvas.height };
    }, 8 * col + 4, 19 * row + 9);
    await page.mouse.click(x, y);
};
test('a click moves the cursor to the cell, and a click on PgDn pages down', async (t) => {
    await sameAsNative(t, {
        steps: [
            { script: ['click 10 6'], page: clickCell(10, 6), shown: 'the cursor at the cell clicked' },
            { script: ['click 10 24'], page: clickCell(10, 24), shown: 'the view after PgDn was clicked' },
        ],
    });
});

// S opens the search field; the input method composes a reading there (the
// page's field takes the browser's composition) and commits the text,
// which the program gets as a front-end processor types it; Enter finds it.
test('S finds the text an input method commits', async (t) => {
    let cdp = null;
    const compose = (text, marked) => async (page) => {
        cdp = cdp || await page.createCDPSession();
        await cdp.send('Input.imeSetComposition', { text, selectionStart: marked, selectionEnd: marked });
    };
    const commit = (text) => async (page) => {
        await cdp.send('Input.insertText', { text });
    };
    await sameAsNative(t, {
        steps: [
            { script: ['key s'], page: async (page) => {
                await press('KeyS')(page);
                await waitFor(page, () => document.body.getAttribute('data-text-input') === '1',
                              'the search field never took text input');
            }, shown: 'the search window' },
            { script: ['compose ふるいけ'], page: compose('ふるいけ', 4), shown: 'the reading being composed' },
            { script: ['compose', 'type 古池'], page: commit('古池'), shown: 'the text committed' },
            { script: ['key Enter'], page: press('Enter'), shown: 'the match found' },
        ],
    });
});

// P with no settings kept: the settings dialog first, Down as many times as
// the printer is below the first, Enter, Esc; the print dialog then opens
// by itself and Enter prints. The job the page hands over as a download is
// the native port file, byte for byte.
const PRINTERS = [{ name: 'the Epson 9-pin', downs: 0 }, { name: 'the Epson 24-pin', downs: 1 },
                  { name: 'the LaserJet', downs: 2 }];
for (const { name, downs } of PRINTERS) {
    test(`a print job for ${name} downloads the native job's bytes`, async (t) => {
        const keys = ['key p', ...Array(downs).fill('key Down'), 'key Enter', 'key Esc', 'key Enter'];
        const { work } = await runNative({ script: [...keys, 'wait 10'] });
        const want = fs.readFileSync(path.join(work, 'LPT1.PRN'));
        const downloads = scratchDir('downloads');
        const { context, page, errors } = await openPage(web.browser, web.served.origin, '', {
            context: { downloadBehavior: { policy: 'allow', downloadPath: downloads } },
        });
        t.after(() => context.close());
        await press('KeyP', ...Array(downs).fill('ArrowDown'), 'Enter', 'Escape', 'Enter')(page);
        await waitFor(page, () => document.body.getAttribute('data-jobs') === '1', 'no print job came');
        const held = Buffer.from(await page.$eval('a.job', async (a) => {
            const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return btoa(text);
        }), 'base64');
        assert.ok(held.equals(want), `the page's job has ${held.length} bytes, the native ${want.length}`);
        const file = path.join(downloads, 'LPT1.PRN');
        const deadline = Date.now() + WAIT_MS;
        while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
        assert.ok(fs.existsSync(file), 'the job was not downloaded as LPT1.PRN');
        assert.ok(fs.readFileSync(file).equals(want), 'the downloaded job differs from the native port file');
        assert.deepEqual(errors, []);
    });
}

// Q asks; Esc keeps the program, Enter ends it and the page says so.
test('Q and Esc keep the program running', async (t) => {
    const { page } = await sameAsNative(t, {
        steps: [
            { script: ['key q'], page: press('KeyQ'), shown: 'the Quit dialog' },
            { script: ['key Esc'], page: press('Escape'), shown: 'the screen after Esc' },
        ],
    });
    assert.equal(await page.evaluate(() => document.body.getAttribute('data-state')), 'running');
});

// Enter in the Quit dialog ends the program, and the page shows what the
// program printed at its end (the closing box), as the native program
// prints it, and draws nothing more.
test('Q and Enter end the program, and the page shows it ended', async (t) => {
    const { stdout } = await runNative({ script: ['key q', 'key Enter'] });
    const { page } = await sameAsNative(t, {
        steps: [{ script: ['key q'], page: press('KeyQ'), shown: 'the Quit dialog' }],
    });
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.body.getAttribute('data-state') === 'ended', 'the page never ended');
    assert.equal(await page.evaluate(() => document.body.getAttribute('data-status')), '0');
    assert.equal(await page.$eval('#console', (e) => e.textContent), stdout);
    const frames = await page.evaluate(() => document.body.getAttribute('data-frames'));
    const last = await canvasImage(page);
    await page.keyboard.press('ArrowDown');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => document.body.getAttribute('data-frames')), frames);
    assert.ok(sameImage(await canvasImage(page), last));
});
