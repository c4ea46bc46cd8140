// SPDX-License-Identifier: MIT
// What the web page gives beside the program's screen and keys, in a real
// browser: a document given through the file picker opens in a run of its
// own and the file dialog lists it beside the sample; the settings file
// lasts from one visit to the next (and ?clear forgets it); the mouse
// wheel and a drag with its copy to the clipboard, each against the native
// program given the same input, screen for screen and byte for byte.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
    openPage, readPng, runNative, scratchDir, useBrowser, waitFor, waitForScreen,
} from './harness.mjs';

const web = useBrowser();

// The native run's snapshots are written beside its working folder, not in
// it: the file dialog lists that folder.
async function native(options, shots) {
    const script = [];
    for (const [name, steps] of shots) script.push(...steps, `snapshot ../${name}.png`);
    const run = await runNative({ ...options, script });
    const screens = {};
    for (const [name] of shots) screens[name] = readPng(path.join(run.work, '..', `${name}.png`));
    return { run, screens };
}

// A text cell's centre (COL, ROW) as a point of the page, as the script's
// `move` puts the mouse there.
async function cellPoint(page, col, row) {
    return page.$eval('#screen', (canvas, sx, sy) => {
        const r = canvas.getBoundingClientRect();
        return { x: r.left + (sx + 0.5) * r.width / canvas.width, y: r.top + (sy + 0.5) * r.height / canvas.height };
    }, 8 * col + 4, 19 * row + 9);
}

// Until the program has taken what came and waited twice for more: input
// given one step at a time, as a script gives it.
async function settled(page) {
    const idle = await page.evaluate(() => Number(document.body.getAttribute('data-idle')));
    await waitFor(page, (since) => Number(document.body.getAttribute('data-idle')) >= since + 2,
                  'the program never went idle', idle);
}

const TOKYO = Buffer.from('Hello \x93\x8c\x8b\x9e\r\nsecond line\r\n', 'latin1');  // "東京" in Shift-JIS

test('a document given through the file picker opens in a run of its own, and F lists it beside the sample',
     async (t) => {
    const { screens } = await native({ document: 'TOKYO.TXT', files: { 'TOKYO.TXT': TOKYO } },
                                     [['first', ['wait 10']], ['files', ['key f']]]);
    const file = path.join(scratchDir('given'), 'TOKYO.TXT');
    fs.writeFileSync(file, TOKYO);
    const { context, page, errors } = await openPage(web.browser, web.served.origin);
    t.after(() => context.close());
    await (await page.$('#open')).uploadFile(file);
    await waitFor(page, () => document.body.getAttribute('data-run') === '2' &&
                              Number(document.body.getAttribute('data-frames')) > 0, 'the document never opened');
    await waitForScreen(page, screens.first, 'the given document');
    assert.equal(await page.title(), 'TOKYO.TXT - Yomitoria 3.0');
    await page.keyboard.press('KeyF');
    await waitForScreen(page, screens.files, 'the file dialog');
    assert.deepEqual(errors, []);
});

// P with no settings: the settings dialog; Enter takes the first printer,
// Esc writes the file and the print dialog opens; Esc cancels it. The next
// visit's P opens the print dialog at once, with those settings; a visit
// with ?clear asks for them again.
test('the settings file is kept from one visit to the next, and ?clear forgets it', async (t) => {
    const { screens } = await native({}, [['asked', ['key p']], ['kept', ['key Enter', 'key Esc', 'key Esc', 'key p']]]);
    const { context, page, errors } = await openPage(web.browser, web.served.origin, '?clear');
    t.after(() => context.close());
    await page.keyboard.press('KeyP');
    await waitForScreen(page, screens.asked, 'the settings dialog of a first visit');
    for (const key of ['Enter', 'Escape', 'Escape']) {
        await page.keyboard.press(key);
        await settled(page);
    }
    await waitFor(page, () => localStorage.getItem('yomitoria.YT3.CFG') !== null, 'the settings were never kept');
    for (const [query, want, shown] of [['', screens.kept, 'the print dialog of the next visit'],
                                        ['?clear', screens.asked, 'the settings dialog after ?clear']]) {
        await page.goto(`${web.served.origin}/index.html${query}`);
        await waitFor(page, () => Number(document.body.getAttribute('data-frames')) > 0, `${shown}: no screen`);
        await page.keyboard.press('KeyP');
        await waitForScreen(page, want, shown);
    }
    assert.deepEqual(errors, []);
});

// Two notches down (one wheel event of 200 pixels), then one up, with the
// pointer at the same cell.
test('the mouse wheel scrolls the view as the native wheel does', async (t) => {
    const { screens } = await native({}, [['moved', ['move 40 12']], ['down', ['wheel down 2']], ['up', ['wheel up']]]);
    const { context, page, errors } = await openPage(web.browser, web.served.origin);
    t.after(() => context.close());
    const { x, y } = await cellPoint(page, 40, 12);
    await page.mouse.move(x, y);
    await waitForScreen(page, screens.moved, 'the pointer moved');
    await page.mouse.wheel({ deltaY: 200 });
    await waitForScreen(page, screens.down, 'two notches down');
    await page.mouse.wheel({ deltaY: -100 });
    await waitForScreen(page, screens.up, 'one notch up');
    assert.deepEqual(errors, []);
});

// A drag from the start of the fourth line to the middle of the sixth
// copies those rows; the page hands the text to the browser's clipboard.
test('a drag copies the same text to the clipboard as the native program', async (t) => {
    const { run } = await native({}, [['dragged', ['move 0 5', 'press', 'move 20 7', 'release',
                                                   'clipboard ../copied.txt']]]);
    const want = fs.readFileSync(path.join(run.work, '..', 'copied.txt'), 'utf8');
    assert.ok(want.includes('\n'), 'the native copy holds no line end');
    const { context, page, errors } = await openPage(web.browser, web.served.origin);
    t.after(() => context.close());
    await context.overridePermissions(web.served.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const from = await cellPoint(page, 0, 5), to = await cellPoint(page, 20, 7);
    for (const step of [() => page.mouse.move(from.x, from.y), () => page.mouse.down(),
                        () => page.mouse.move(to.x, to.y), () => page.mouse.up()]) {
        await step();
        await settled(page);
    }
    await waitFor(page, () => window.yomitoriaPage && window.yomitoriaPage.clipboard !== '', 'nothing was copied');
    assert.equal(await page.evaluate(() => window.yomitoriaPage.clipboard), want);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), want);
    assert.deepEqual(errors, []);
});
