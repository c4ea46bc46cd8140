// SPDX-License-Identifier: MIT
// The web page's figures, in Debian's Chromium (headless, driven over its
// DevTools protocol, no npm package): the page's size compressed (gzip -9 of
// each file it loads), its time to the first frame (from the navigation's
// start to the program's first screen on the canvas, data-first-frame-ms;
// the median of RUNS loads, nothing cached), and the CPU an idle page costs
// (all of the browser's processes over SECONDS, and its renderers alone,
// beside a browser showing an empty page). Serves WEB_BUILD on 127.0.0.1 itself.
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

// ---- a browser of its own for each measure, closed through its protocol
// (killing the command Debian starts it by would leave its processes behind)
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function openBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'yt-web-bench-'));
    const child = spawn('/usr/bin/chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
        '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--window-size=1280,1024', 'about:blank'],
        { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, HOME: profile } });
    const exited = new Promise((resolve) => child.on('exit', resolve));
    const endpoint = await new Promise((resolve, reject) => {
        let text = '';
        child.stderr.on('data', (data) => {
            text += data;
            const found = text.match(/DevTools listening on (ws:\S+)/);
            if (found) resolve(found[1]);
        });
        child.on('exit', () => reject(new Error(`chromium ended: ${text}`)));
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
    async function waitFor(expression, ms) {
        for (const until = Date.now() + ms; Date.now() < until; await sleep(10)) if (await evaluate(expression)) return;
        throw new Error(`never: ${expression}`);
    }
    async function close() {
        await send('Browser.close');
        socket.close();
        await exited;
        fs.rmSync(profile, { recursive: true, force: true });
    }
    await send('Page.enable');
    return { profile, send, evaluate, waitFor, close };
}

// ---- time to the first frame
{
    const browser = await openBrowser();
    await browser.send('Network.enable');
    await browser.send('Network.setCacheDisabled', { cacheDisabled: true });
    const times = [];
    for (let i = 0; i < runs; i++) {
        await browser.send('Page.navigate', { url: `${origin}/index.html?clear` });
        await browser.waitFor("document.body && document.body.getAttribute('data-first-frame-ms') !== null", 30000);
        times.push(Number(await browser.evaluate("document.body.getAttribute('data-first-frame-ms')")));
    }
    await browser.close();
    times.sort((a, b) => a - b);
    console.log(`first frame: median ${times[Math.floor(times.length / 2)]} ms of ${runs} loads ` +
                `(${times[0]} to ${times[times.length - 1]} ms)`);
}

// ---- idle CPU: every process of the browser (its profile on the command
// line), and its renderers alone (where the page's script and the program
// run); a fresh browser for each page
function browserTicks(profile) {
    const ticks = { all: 0, renderers: 0 };
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            if (!command.includes(profile)) continue;
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const used = Number(fields[11]) + Number(fields[12]);
            ticks.all += used;
            if (command.includes('--type=renderer')) ticks.renderers += used;
        } catch {
            // a process that ended meanwhile
        }
    }
    return ticks;
}
const TICKS_PER_SECOND = 100;
async function idlePercent(url) {
    const browser = await openBrowser();
    await browser.send('Page.navigate', { url });
    await sleep(3000);
    const before = browserTicks(browser.profile), started = Date.now();
    await sleep(seconds * 1000);
    const after = browserTicks(browser.profile), elapsed = (Date.now() - started) / 1000;
    await browser.close();
    const percent = (ticks) => ticks / TICKS_PER_SECOND / elapsed * 100;
    return { all: percent(after.all - before.all), renderers: percent(after.renderers - before.renderers) };
}
const idle = await idlePercent(`${origin}/index.html`);
const empty = await idlePercent('data:text/html,<canvas></canvas>');
console.log(`idle for ${seconds} s, % of a core: the page ${idle.all.toFixed(2)} (its renderers ` +
            `${idle.renderers.toFixed(2)}), an empty page ${empty.all.toFixed(2)} (${empty.renderers.toFixed(2)})`);
server.close();
