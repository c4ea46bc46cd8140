// SPDX-License-Identifier: MIT
// What the browser tests stand on: the web build's page served on the
// loopback address (a port the system picks), Debian's Chromium driven by
// puppeteer-core with a profile and a HOME of the run's own, the native
// program run headless with an input script for the screens and port files
// the page must give (the same document, data files and settings), PNG
// files read back into pixels, and the page's canvas compared with them.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(new URL(import.meta.url).pathname);
export const top = path.resolve(here, '../../..');
export const nativeBuild = path.resolve(process.env.YOMITORIA_NATIVE_BUILD || path.join(top, 'build'));
export const webBuild = path.resolve(process.env.YOMITORIA_WEB_BUILD || path.join(top, 'build-web'));
const chromium = process.env.YOMITORIA_CHROMIUM || '/usr/bin/chromium';
const sample = path.join(top, 'samples/SAMPLE.TXT');

// How long one wait for the page may take before the test fails: generous,
// as a loaded machine may run the page slowly; a passing test waits only
// as long as the page needs.
export const WAIT_MS = 20000;

// One folder for everything a run writes: the browser's profile and HOME,
// the native runs, the downloads. Removed at the end.
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'yt-browser-'));
let scratchCount = 0;
export function scratchDir(name) {
    const dir = path.join(scratch, `${++scratchCount}-${name}`);
    fs.mkdirSync(dir, { recursive: true });
    return dir;
}

// ---- The page, served from the web build's folder on 127.0.0.1 only.
const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.css': 'text/css',
};
export async function serve() {
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://127.0.0.1');
        const file = path.resolve(webBuild, '.' + decodeURIComponent(url.pathname));
        if (!file.startsWith(webBuild + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                                  'Cache-Control': 'no-store' });
        fs.createReadStream(file).pipe(response);
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// ---- The browser: Debian's Chromium, headless, talking over a pipe (no
// debugging port), its profile, HOME and temporary files in the scratch
// folder.
export async function launch() {
    const home = scratchDir('browser-home');
    return puppeteer.launch({
        executablePath: chromium,
        headless: true,
        pipe: true,
        userDataDir: path.join(home, 'profile'),
        env: { ...process.env, HOME: home, TMPDIR: home, XDG_CONFIG_HOME: path.join(home, '.config'),
               XDG_CACHE_HOME: path.join(home, '.cache') },
        // Root (as CI runs) cannot use Chromium's sandbox.
        args: ['--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-gpu',
               '--disable-extensions', '--disable-background-networking', '--disable-sync'],
    });
}

// A test file's browser and the page's server: started before its first
// test and closed after its last, with the scratch folder. The tests read
// `browser` and `served` from the record once their run has begun.
export function useBrowser() {
    const shared = { browser: null, served: null };
    before(async () => {
        shared.served = await serve();
        shared.browser = await launch();
    });
    after(async () => {
        if (shared.browser) await shared.browser.close();
        if (shared.served) shared.served.server.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    });
    return shared;
}

// A fresh page in a context of its own (no storage shared with another
// test), sized so that each adapter's screen fits at a known scale.
export async function openPage(browser, origin, query = '', options = {}) {
    const context = await browser.createBrowserContext(options.context || {});
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.setViewport(options.viewport || { width: 1280, height: 1024 });
    await page.goto(`${origin}/index.html${query}`);
    await page.waitForFunction(() => Number(document.body.getAttribute('data-frames') || 0) > 0,
                               { timeout: WAIT_MS });
    return { context, page, errors };
}

// ---- The native program, headless, the sample (and any files given) in a
// working folder of its own as the page has them, the document named (the
// sample by default), no settings file, the native build's data files.
export async function runNative({ script, env = {}, files = {}, document = 'SAMPLE.TXT' }) {
    const dir = scratchDir('native');
    const work = path.join(dir, 'work');
    fs.mkdirSync(work);
    fs.mkdirSync(path.join(dir, 'config'));
    fs.copyFileSync(sample, path.join(work, 'SAMPLE.TXT'));
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(work, name), bytes);
    fs.writeFileSync(path.join(dir, 'script'), script.join('\n') + '\n');
    const runEnv = Object.fromEntries(Object.entries(process.env).filter(([k]) => !k.startsWith('YT_')));
    Object.assign(runEnv, {
        HOME: work, XDG_CONFIG_HOME: path.join(dir, 'config'), YT_VIDEO: 'headless',
        YT_DATA_DIR: path.join(nativeBuild, 'data'), YT_SCRIPT: path.join(dir, 'script'),
    }, env);
    const child = spawn(path.join(nativeBuild, 'yomitoria'), [document],
                        { cwd: work, env: runEnv, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '', stderr = '';
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), 60000);
    const status = await new Promise((resolve) => child.on('close', (code) => resolve(code)));
    clearTimeout(timer);
    // 0 after the script quit, 3 when it ran out (the usual end of a script
    // that only looks).
    if (status !== 0 && status !== 3) throw new Error(`the native run ended with ${status}:\n${stdout}${stderr}`);
    return { work, status, stdout, stderr };
}

// ---- PNG files (8-bit RGB as the host writes them, or RGBA as the
// browser's screenshots are) read into RGB bytes.
export function readPng(file) {
    const bytes = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
    let at = 8, width = 0, height = 0, channels = 3;
    const idat = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString('latin1', at + 4, at + 8);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) {
                throw new Error(`${file}: not 8-bit RGB or RGBA without interlace`);
            }
            channels = data[9] === 2 ? 3 : 4;
        } else if (type === 'IDAT') {
            idat.push(data);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const out = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let x = 0; x < stride; x++) {
            const a = x >= channels ? out[y * stride + x - channels] : 0;
            const b = y > 0 ? out[(y - 1) * stride + x] : 0;
            const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
            let v = line[x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[y * stride + x] = v & 0xFF;
        }
    }
    if (channels === 3) return { width, height, rgb: out };
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0, j = 0; i < out.length; i += 4, j += 3) out.copy(rgb, j, i, i + 3);
    return { width, height, rgb };
}

export function sameImage(a, b) {
    return a.width === b.width && a.height === b.height && a.rgb.equals(b.rgb);
}

// ---- The canvas, read back as RGB.
export async function canvasImage(page) {
    const { width, height, data } = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < pixels.length; i += 4) {
            text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
        }
        return { width: canvas.width, height: canvas.height, data: btoa(text) };
    });
    return { width, height, rgb: Buffer.from(data, 'base64') };
}

function hex(rgb, at) {
    return rgb.subarray(at, at + 3).toString('hex').toUpperCase();
}
// The first difference of two pictures, as the end-to-end runner tells it.
export function difference(got, want) {
    if (got.width !== want.width || got.height !== want.height) {
        return `size ${got.width}x${got.height}, expected ${want.width}x${want.height}`;
    }
    for (let i = 0; i < want.rgb.length; i += 3) {
        if (got.rgb[i] !== want.rgb[i] || got.rgb[i + 1] !== want.rgb[i + 1] || got.rgb[i + 2] !== want.rgb[i + 2]) {
            const pixel = i / 3;
            return `pixel (${pixel % want.width}, ${Math.floor(pixel / want.width)}) is ${hex(got.rgb, i)}, ` +
                   `expected ${hex(want.rgb, i)}`;
        }
    }
    return null;
}

// Waits until the canvas shows WANT (the program has answered and gone
// idle); fails with the first difference of the last look.
export async function waitForScreen(page, want, what) {
    const deadline = Date.now() + WAIT_MS;
    for (;;) {
        const got = await canvasImage(page);
        if (sameImage(got, want)) return got;
        if (Date.now() > deadline) throw new Error(`${what}: the canvas never showed the native screen: ${difference(got, want)}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

export async function waitFor(page, fn, what, ...args) {
    try {
        await page.waitForFunction(fn, { timeout: WAIT_MS, polling: 50 }, ...args);
    } catch (error) {
        throw new Error(`${what}: ${error.message}`);
    }
}
