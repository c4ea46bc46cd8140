// SPDX-License-Identifier: MIT
// The web page's figures, in Debian's Chromium (headless, driven over its
// DevTools protocol, no npm package): the page's size compressed (gzip -9 of
// each file it loads), its time to the first frame (from the navigation's
// start to the program's first screen on the canvas, data-first-frame-ms;
// the median of RUNS loads, nothing cached), and the CPU an idle page costs
// (all of the browser's processes over SECONDS, beside the same browser on
// an empty page). Serves WEB_BUILD on 127.0.0.1 itself.
//   node --experimental-websocket bench/web_page.mjs WEB_BUILD [RUNS] [SECONDS]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [web, runsArg, secondsArg] = process.argv.slice(2);
if (!web) {
    console.error('usage: node --experimental-websocket bench/web_page.mjs WEB_BUILD [RUNS] [SECONDS]');
    process.exit(2);
}
const runs = Number(runsArg || 9);
const seconds = Number(secondsArg || 10);
const PAGE_FILES = ['index.html', 'shell.js', 'yomitoria.js', 'yomitoria.wasm', 'yomitoria.data'];
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// ---- sizes
let total = 0;
for (const name of PAGE_FILES) {
    const bytes = fs.readFileSync(path.join(web, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    total += packed;
    console.log(`${name}: ${bytes.length} bytes, ${packed} gzip -9`);
}
console.log(`page: ${total} bytes gzip -9 (${(total / 1024).toFixed(0)} KB)`);

// ---- the page, served from the build folder
const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    const file = path.join(web, name);
    if (!PAGE_FILES.includes(name) || !fs.existsSync(file)) {
        response.writeHead(404);
        response.end();
        return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// ---- the browser
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'yt-web-bench-'));
const browser = spawn('/usr/bin/chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--window-size=1280,1024', 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, HOME: profile } });
const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    browser.stderr.on('data', (data) => {
        text += data;
        const found = text.match(/DevTools listening on (ws:\S+)/);
        if (found) resolve(found[1]);
    });
    browser.on('exit', () => reject(new Error(`chromium ended: ${text}`)));
});
const targets = await (await fetch(`http://127.0.0.1:${new URL(endpoint).port}/json/list`)).json();
const socket = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
await new Promise((resolve) => socket.addEventListener('open', resolve));
let lastId = 0;
const answers = new Map();
socket.addEventListener('message', (event) => {
    const message = JSON.parse(event.data);
    if (message.id && answers.has(message.id)) {
        answers.get(message.id)(message);
        answers.delete(message.id);
    }
});
const send = (method, params = {}) => new Promise((resolve) => {
    const id = ++lastId;
    answers.set(id, resolve);
    socket.send(JSON.stringify({ id, method, params }));
});
const evaluate = async (expression) =>
    (await send('Runtime.evaluate', { expression, returnByValue: true })).result?.result?.value;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(expression, ms) {
    for (const until = Date.now() + ms; Date.now() < until; await sleep(10)) if (await evaluate(expression)) return;
    throw new Error(`never: ${expression}`);
}

await send('Page.enable');
await send('Network.enable');
await send('Network.setCacheDisabled', { cacheDisabled: true });

// ---- time to the first frame
const times = [];
for (let i = 0; i < runs; i++) {
    await send('Page.navigate', { url: `${origin}/index.html?clear` });
    await waitFor("document.body && document.body.getAttribute('data-first-frame-ms') !== null", 30000);
    times.push(Number(await evaluate("document.body.getAttribute('data-first-frame-ms')")));
}
times.sort((a, b) => a - b);
console.log(`first frame: median ${times[Math.floor(times.length / 2)]} ms of ${runs} loads ` +
            `(${times[0]} to ${times[times.length - 1]} ms)`);

// ---- idle CPU: every process of this browser (its profile on the command line)
function browserTicks() {
    let ticks = 0;
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) continue;
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            ticks += Number(fields[11]) + Number(fields[12]);
        } catch {
            // a process that ended meanwhile
        }
    }
    return ticks;
}
const TICKS_PER_SECOND = 100;
async function idlePercent(url) {
    await send('Page.navigate', { url });
    await sleep(3000);
    const before = browserTicks(), started = Date.now();
    await sleep(seconds * 1000);
    return (browserTicks() - before) / TICKS_PER_SECOND / ((Date.now() - started) / 1000) * 100;
}
const empty = await idlePercent('data:text/html,<canvas></canvas>');
const idle = await idlePercent(`${origin}/index.html`);
console.log(`idle for ${seconds} s: the page ${idle.toFixed(2)}% of a core, an empty page ${empty.toFixed(2)}% ` +
            `(the program's share ${(idle - empty).toFixed(2)}%)`);

socket.close();
browser.kill();
server.close();
await new Promise((resolve) => browser.on('exit', resolve));
fs.rmSync(profile, { recursive: true, force: true });
