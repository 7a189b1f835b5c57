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

// Serves PageFolder, and /elsewhere: another page of the same site, to leave the page for;
// resolves to the server and its address.
function Serve() {
    const Server = http.createServer((Request, Response) => {
        const Name = decodeURIComponent(new URL(Request.url, 'http://x').pathname);
        if (Name === '/elsewhere') {
            Response.writeHead(200, { 'Content-Type': 'text/html' }).end('<title>elsewhere</title>');
            return;
        }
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
// Its back-forward cache stays on, as in a user's browser. Args: more of the browser's own.
async function Launch(Args = []) {
    return chromium.launch({
        executablePath: process.env.TARABAR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', ...Args],
        ignoreDefaultArgs: ['--disable-back-forward-cache'],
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

// Presses the create button (How: 'click', or a key such as 'Control+Enter') and waits until
// the press is over (the button up again). Resolves to what each frame drawn meanwhile
// showed: whether the button was sunken, its caption and the text area's length.
async function Press(Page, How = 'click') {
    await Page.evaluate(() => {
        const Button = document.querySelector('[role=button]');
        const Area = document.querySelector('textarea');
        const Frames = [];
        let Over = false;
        window.TarabarPressed = new Promise(Done => {
            const Watch = new MutationObserver(Changes => {
                if (!Button.classList.contains('sunken') &&
                    Changes.some(Change => (Change.oldValue || '').split(' ').includes('sunken'))) {
                    Watch.disconnect();
                    Over = true;
                    Done(Frames);
                }
            });
            Watch.observe(Button, { attributes: true, attributeFilter: ['class'], attributeOldValue: true });
        });
        // Called before the frame is drawn, with what it will show.
        requestAnimationFrame(function Drawn() {
            Frames.push({ Sunken: Button.classList.contains('sunken'), Caption: Button.textContent,
                          Length: Area.value.length });
            if (!Over)
                requestAnimationFrame(Drawn);
        });
    });
    await (How === 'click' ? Page.locator('[role=button]').click() : Page.keyboard.press(How));
    return Page.evaluate(() => window.TarabarPressed);
}

// Where the page keeps its files: the installed layout's, each folder an IndexedDB database
// of emscripten's IDBFS (a record a file, keyed by its path).
const Settings = '/home/web_user/.config/tarabar/tarabar.ZQIni';
const Log = '/home/web_user/.local/state/tarabar/tarabar.Log';

// Runs Step on the record of Path in IndexedDB (Mode "readonly" or "readwrite"); resolves
// to what Step returns of it.
function Record(Page, Path, Mode, Step) {
    return Page.evaluate(([Path, Mode, Step]) => new Promise((Resolve, Reject) => {
        const Open = indexedDB.open(Path.slice(0, Path.lastIndexOf('/')));
        Open.onerror = () => Reject(Open.error);
        Open.onsuccess = () => {
            const Store = Open.result.transaction('FILE_DATA', Mode).objectStore('FILE_DATA');
            const Asked = Step === 'get' ? Store.get(Path) : Store.delete(Path);
            Asked.onsuccess = () => {
                Open.result.close();
                Resolve(Asked.result ? new TextDecoder('windows-1251').decode(Asked.result.contents) : null);
            };
        };
    }), [Path, Mode, Step]);
}
// The file as stored (UTF-8 of its code page 1251), null when there is none.
const Stored = (Page, Path) => Record(Page, Path, 'readonly', 'get');
// The stored copy taken away behind the program's back.
const Forget = (Page, Path) => Record(Page, Path, 'readwrite', 'delete');
// The file as the program holds it now.
const Held = (Page, Path) => Page.evaluate(Path => new TextDecoder('windows-1251').decode(FS.readFile(Path)), Path);

// Until Probe() resolves to something other than null, at most about 5 s; its last answer.
async function Until(Probe) {
    let Answer = null;
    for (let Try = 0; Try < 100 && (Answer = await Probe()) === null; ++Try)
        await new Promise(Done => setTimeout(Done, 50));
    return Answer;
}

// The page hidden (Hidden) or shown again, as the browser tells it when another tab comes to
// the front: headless Chromium shows every page, so its visibility is set on the document.
function SetHidden(Page, Hidden) {
    return Page.evaluate(Hidden => {
        if (Hidden)
            Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        else
            delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
    }, Hidden);
}

module.exports = { Serve, Launch, Open, Words, Shown, Press, Settings, Log, Stored, Forget, Held, Until, SetHidden };
