// The page served from a folder on a port of its own (127.0.0.1) and Debian's Chromium
// driven headless through playwright-core, which downloads no browser of its own.
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const PageFolder = process.env.TARABAR_PAGE;
const WordsProgram = process.env.TARABAR_WORDS;
const Types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves PageFolder; resolves to the server and its address.
function Serve() {
    const Server = http.createServer((Request, Response) => {
        const Name = decodeURIComponent(new URL(Request.url, 'http://x').pathname);
        const File = path.join(PageFolder, Name === '/' ? 'index.html' : path.normalize(Name));
        if (!File.startsWith(PageFolder) || !fs.existsSync(File) || fs.statSync(File).isDirectory()) {
            Response.writeHead(404).end();
            return;
        }
        Response.writeHead(200, { 'Content-Type': Types[path.extname(File)] || 'application/octet-stream' });
        fs.createReadStream(File).pipe(Response);
    });
    return new Promise(Resolve => Server.listen(0, '127.0.0.1', () =>
        Resolve({ Server, Address: `http://127.0.0.1:${Server.address().port}/` })));
}

// Chromium as the machine has it; as root it needs --no-sandbox, which playwright passes.
async function Launch() {
    return chromium.launch({
        executablePath: process.env.TARABAR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'],
    });
}

// Opens the page (Query: "?seed=N") and waits for the window.
async function Open(Context, Address, Query = '') {
    const Page = await Context.newPage();
    const Errors = [];
    Page.on('pageerror', E => Errors.push(String(E)));
    await Page.goto(Address + Query);
    await Page.waitForSelector('.form', { state: 'visible' });
    Page.Errors = Errors;
    return Page;
}

// The words of tarabar-words with these arguments (UTF-8 lines).
function Words(...Args) {
    return execFileSync(WordsProgram, Args, { encoding: 'utf8' }).split('\n').filter(L => L !== '');
}

// The text area's lines.
async function Shown(Page) {
    return (await Page.locator('textarea').inputValue()).split('\n').filter(L => L !== '');
}

module.exports = { Serve, Launch, Open, Words, Shown };
