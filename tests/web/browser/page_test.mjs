// SPDX-License-Identifier: MIT
// The web page in a real browser: each test drives the page as a user
// would (keys and the mouse through Chromium's own input events) and asks
// for the screen the native program shows after the same input, run
// headless with a script, pixel for pixel, on the page's canvas. Each test
// has a browser context of its own, so no test sees another's storage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';
import {
    canvasImage, difference, launch, openPage, readPng, runNative, sameImage, scratch, serve,
    waitFor, waitForScreen,
} from './harness.mjs';

let browser = null;
let served = null;
before(async () => {
    served = await serve();
    browser = await launch();
});
after(async () => {
    if (browser) await browser.close();
    if (served) served.server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
});

// The native screens after each step of a script: step i's snapshot is
// taken once the program has answered step i's input.
async function nativeScreens(steps, env = {}) {
    const script = [];
    steps.forEach((step, i) => script.push(...step, `snapshot step${i}.png`));
    const { work } = await runNative({ script, env });
    return steps.map((_, i) => readPng(`${work}/step${i}.png`));
}

// One case: the page and the native program given the same steps, the
// page's screen after each the native one. SHOWN: what each step shows.
async function sameAsNative(t, { query = '', env = {}, steps }) {
    const want = await nativeScreens(steps.map((s) => s.script), env);
    const { context, page, errors } = await openPage(browser, served.origin, query);
    t.after(() => context.close());
    for (let i = 0; i < steps.length; i++) {
        await steps[i].page(page);
        await waitForScreen(page, want[i], steps[i].shown);
    }
    assert.deepEqual(errors, []);
    return { page, want };
}

const press = (...keys) => async (page) => {
    for (const key of keys) await page.keyboard.press(key);
};
const nothing = async () => {};

// The first screen as the user sees it: the mouse pointer comes a moment
// after the text (the native script waits for it).
const FIRST = { script: ['wait 10'], page: nothing, shown: 'the first screen' };

// Each adapter's first screen, and the canvas shown at a whole scale in a
// 1280x1024 page: VGA twice its size, EGA and Hercules stretched to 4:3.
const ADAPTERS = [
    { adapter: 'vga', query: '', shown: [1280, 960] },
];
for (const { adapter, query, shown } of ADAPTERS) {
    test(`the first screen on ${adapter} is the native program's, pixel for pixel`, async (t) => {
        const { page } = await sameAsNative(t, {
            query, env: { YT_ADAPTER: adapter }, steps: [FIRST],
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
    const { page, want } = await sameAsNative(t, { steps: [FIRST] });
    const shot = readPng(Buffer.from(await (await page.$('#screen')).screenshot({ type: 'png' })));
    const [first] = want;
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
// native program's keys do; every step changes the screen.
test('keys move the cursor and the view as in the native program', async (t) => {
    const keys = [['Down', 'ArrowDown'], ['Down', 'ArrowDown'], ['Right', 'ArrowRight'], ['End', 'End'],
                  ['Home', 'Home'], ['PgDn', 'PageDown'], ['Up', 'ArrowUp'], ['PgUp', 'PageUp']];
    const { want } = await sameAsNative(t, {
        steps: keys.map(([name, code]) => ({ script: [`key ${name}`], page: press(code), shown: `after ${name}` })),
    });
    const first = (await nativeScreens([FIRST.script]))[0];
    [first, ...want].slice(0, -1).forEach((before, i) => {
        assert.ok(!sameImage(before, want[i]), `${keys[i][0]} changed nothing on the screen`);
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

// Q asks; Esc keeps the program, Enter ends it and the page says so.
test('Q and Esc keep the program running', async (t) => {
    const { page } = await sameAsNative(t, {
        steps: [
            { script: ['key q'], page: press('KeyQ'), shown: 'the Quit dialog' },
            { script: ['key Esc'], page: press('Escape'), shown: 'the screen after Esc' },
        ],
    });
    assert.equal(await page.evaluate(() => document.body.getAttribute('data-ended')), null);
});

test('Q and Enter end the program, and the page shows it ended', async (t) => {
    const { page } = await sameAsNative(t, {
        steps: [{ script: ['key q'], page: press('KeyQ'), shown: 'the Quit dialog' }],
    });
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.body.getAttribute('data-ended') === '1', 'the page never ended');
    // Nothing draws after the end: keys go nowhere.
    const frames = await page.evaluate(() => document.body.getAttribute('data-frames'));
    const last = await canvasImage(page);
    await page.keyboard.press('ArrowDown');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await page.evaluate(() => document.body.getAttribute('data-frames')), frames);
    assert.ok(sameImage(await canvasImage(page), last));
});
