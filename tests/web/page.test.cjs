// The page in a real headless Chromium: the seeded words, the refusals, the keys, the
// settings across a reload and a big press.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Serve, Launch, Open, Words, Shown } = require('./PageFixture.cjs');

let Served, Browser;
before(async () => {
    Served = await Serve();
    Browser = await Launch();
});
after(async () => {
    await Browser.close();
    Served.Server.close();
});

// A fresh profile for each test: its own IndexedDB.
async function FreshPage(Query = '') {
    const Context = await Browser.newContext();
    return { Context, Page: await Open(Context, Served.Address, Query) };
}

const Button = Page => Page.locator('[role=button]');
const ValueCell = (Page, Row) => Page.locator('.grid tbody tr').nth(Row - 1).locator('td.value');

test('the first press of ?seed=N makes the words of tarabar-words -s N', async () => {
    const { Context, Page } = await FreshPage();
    assert.equal(await Page.title(), 'Тарабар [ Версия 1.0 Build 0 ]');
    assert.equal(await Button(Page).textContent(), 'Создать');
    await Context.close();
    for (const Seed of ['0', '1', '4000000000', '4294967295']) {
        const { Context: Own, Page: Seeded } = await FreshPage('?seed=' + Seed);
        await Button(Seeded).click();
        assert.deepEqual(await Shown(Seeded), Words('-s', Seed), 'seed ' + Seed);
        assert.equal(await Button(Seeded).textContent(), 'Еще создать');
        assert.deepEqual(Seeded.Errors, []);
        await Own.close();
    }
});

test('refused values show the window\'s texts in the dialog and keep the old values', async () => {
    const { Context, Page } = await FreshPage('?seed=7');
    const Cases = [
        [1, '1', 'Не хами, вводи больше двух.'],
        [1, '12abc', 'Ты че творишь?! Это же не цифра! По крайней мере я ее не понял.'],
        [2, '-1', 'Головой думать нужно иногда.\nКоличество вариантов не может быть отрицательным числом.'],
    ];
    for (const [Row, Typed, Text] of Cases) {
        await ValueCell(Page, Row).click();
        await Page.keyboard.type(Typed);
        await Page.keyboard.press('Enter');
        const Box = Page.locator('dialog');
        await Box.waitFor({ state: 'visible' });
        assert.equal(await Box.locator('.text').textContent(), Text);
        assert.equal(await Box.locator('.caption').textContent(), 'Тарабар');
        await Page.keyboard.press('Enter'); // OK takes Return
        await Box.waitFor({ state: 'hidden' });
        await Page.keyboard.press('Escape'); // the value in force comes back
    }
    await Button(Page).click();
    assert.deepEqual(await Shown(Page), Words('-s', '7'), 'still 20 words of 8 letters');
    await Context.close();
});

test('Ctrl+Return presses, and typing after one click edits the cell', async () => {
    const { Context, Page } = await FreshPage('?seed=1');
    await ValueCell(Page, 1).click();
    await Page.keyboard.type('5');
    await Page.keyboard.press('Enter');
    assert.equal(await ValueCell(Page, 1).textContent(), '5');
    await Page.keyboard.press('Control+Enter');
    assert.deepEqual(await Shown(Page), Words('-s', '1', '-l', '5'));
    await Context.close();
});

test('the settings file survives a reload, with a fresh log', async () => {
    const { Context, Page } = await FreshPage();
    const Stored = Name => Page.evaluate(Path => new Promise((Resolve, Reject) => {
        const Folder = Path.slice(0, Path.lastIndexOf('/'));
        const Open = indexedDB.open(Folder);
        Open.onerror = () => Reject(Open.error);
        Open.onsuccess = () => {
            const Get = Open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(Path);
            Get.onsuccess = () => Resolve(Get.result ? new TextDecoder('windows-1251').decode(Get.result.contents) : null);
        };
    }), Name);
    const Settings = '/home/web_user/.config/tarabar/tarabar.ZQIni';
    const Log = '/home/web_user/.local/state/tarabar/tarabar.Log';
    let First = null;
    for (let Try = 0; Try < 50 && First === null; ++Try, await Page.waitForTimeout(100))
        First = await Stored(Settings);
    assert.match(First, /\[Form_Form1\]/);
    assert.match(First, /\[ZQErrors\]/);
    await Page.reload();
    await Page.waitForSelector('.form', { state: 'visible' });
    // The same file came back and was written anew at the end of the first page: every key
    // of it still there (a value's trailing blanks are not kept by a reading, on any platform).
    const Keys = Text => Text.split('\r\n').map(Line => Line.split('=')[0]);
    const Again = await Stored(Settings);
    assert.deepEqual(Keys(Again), Keys(First));
    assert.match(Again, /\[Form_Form1\]\r\nDesign=Boolean@True/);
    assert.equal(await Stored(Log), 'Log begin\r\n');
    await Context.close();
});

test('the settings file downloads, and an edited one put back is read at the next start', async () => {
    const { Context, Page } = await FreshPage();
    const [Download] = await Promise.all([Page.waitForEvent('download'), Page.click('#download')]);
    const Original = require('node:fs').readFileSync(await Download.path());
    assert.match(Original.toString('latin1'), /\[Form_Form1\]/);
    // Reworded in code page 1251, as a user would in an editor.
    const Edited = Buffer.concat([Original, Buffer.from('\r\n[Mine]\r\nNote=String@\xcf\xf0\xe8\xe2\xe5\xf2\r\n', 'latin1')]);
    const Reloaded = Page.waitForEvent('load');
    await Page.setInputFiles('#upload', { name: 'tarabar.ZQIni', mimeType: 'application/octet-stream', buffer: Edited });
    await Reloaded;
    await Page.waitForSelector('.form', { state: 'visible' });
    const [Again] = await Promise.all([Page.waitForEvent('download'), Page.click('#download')]);
    const Read = require('node:fs').readFileSync(await Again.path()).toString('latin1');
    assert.match(Read, /\[Mine\]\r\nNote=String@\xcf\xf0\xe8\xe2\xe5\xf2\r\n/);
    await Context.close();
});

test('a press of 100,000 words fills the text area', async () => {
    const { Context, Page } = await FreshPage('?seed=3');
    await ValueCell(Page, 2).click();
    await Page.keyboard.type('100000');
    await Page.keyboard.press('Enter');
    await Button(Page).click();
    const Lines = await Shown(Page);
    assert.equal(Lines.length, 100000);
    assert.deepEqual(Lines.slice(0, 3), Words('-s', '3', '-n', '3'));
    await Context.close();
});
