// The page in a real headless Chromium: the seeded words, the refusals, the keys, the
// settings across a reload and a big press.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Serve, Launch, Open, Words, Shown, Press, Settings, Log, Stored, Forget, Held, Until, SetHidden } =
    require('./PageFixture.cjs');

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
        await Press(Seeded);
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
    await Press(Page);
    assert.deepEqual(await Shown(Page), Words('-s', '7'), 'still 20 words of 8 letters');
    await Context.close();
});

test('a press the page cannot hold is refused with the window\'s text and changes nothing', async () => {
    const { Context, Page } = await FreshPage('?seed=6');
    await Press(Page);
    await ValueCell(Page, 2).click();
    await Page.keyboard.type('1000000'); // some 3 GB in a browser's text area
    await Page.keyboard.press('Enter');
    await Button(Page).click();
    const Box = Page.locator('dialog');
    await Box.waitFor({ state: 'visible' });
    assert.match(await Box.locator('.text').textContent(), new RegExp(
        '^Губу закатай, столько не влезет\\.\nНа 1000000 слов из 8 букв нужно около 3,3 ГБ памяти, ' +
        'а свободно около \\d+(,\\d)? [КМГ]Б\\.$'));
    assert.equal(await Box.locator('.caption').textContent(), 'Тарабар');
    await Page.keyboard.press('Enter');
    await Box.waitFor({ state: 'hidden' });
    assert.deepEqual(await Shown(Page), Words('-s', '6'), 'the words of before');
    assert.equal(await Button(Page).textContent(), 'Создать', 'as the accepted value left it');
    await Context.close();
});

test('Ctrl+Return presses, and typing after one click edits the cell', async () => {
    const { Context, Page } = await FreshPage('?seed=1');
    await ValueCell(Page, 1).click();
    await Page.keyboard.type('5');
    await Page.locator('[role=status]').click(); // takes no focus: the edit goes on
    await Page.keyboard.type('0');
    await Page.keyboard.press('Enter');
    assert.equal(await ValueCell(Page, 1).textContent(), '50');
    await Press(Page, 'Control+Enter');
    assert.deepEqual(await Shown(Page), Words('-s', '1', '-l', '50'));
    await Context.close();
});

test('hiding the page stores the settings file, and a reload finds it as written, with a fresh log', async () => {
    const { Context, Page } = await FreshPage();
    const First = await Until(() => Stored(Page, Settings)); // stored once the window is up
    assert.match(First, /\[ZQErrors\]/);
    await Forget(Page, Settings);
    await SetHidden(Page, true);
    const Written = await Until(() => Stored(Page, Settings));
    assert.equal(Written, await Held(Page, Settings), 'stored as the program holds it');
    assert.match(Written, /\[Form_Form1\]\r\nDesign=Boolean@True\r\nHeight=Integer@468\r\nLeft=Integer@366\r\nTop=Integer@206\r\nWidth=Integer@337\r\n/);
    assert.match(Written, /\[ZQErrors\]\r\n/);
    await SetHidden(Page, false);
    // The next start, held back until the stored file has been looked at.
    let Release;
    const Module = new Promise(Done => (Release = Done));
    await Page.route('**/tarabar.wasm', async Route => {
        await Module;
        await Route.continue();
    });
    await Page.reload({ waitUntil: 'domcontentloaded' });
    assert.equal(await Stored(Page, Settings), Written, 'found as written');
    Release();
    await Page.waitForSelector('.form', { state: 'visible' });
    // Read and written anew: every key still there (a value's trailing blanks are not kept by
    // a reading, on any platform), and a fresh log.
    const Keys = Text => Text.split('\r\n').map(Line => Line.split('=')[0]);
    assert.deepEqual(Keys(await Held(Page, Settings)), Keys(Written));
    assert.equal(await Until(() => Stored(Page, Log)), 'Log begin\r\n');
    await Context.close();
});

test('leaving the page for another and coming back finds the window as it was', async () => {
    const { Context, Page } = await FreshPage('?seed=4');
    await Press(Page);
    const Pressed = await Shown(Page);
    assert.deepEqual(Pressed, Words('-s', '4'));
    await Until(() => Stored(Page, Settings));
    await Forget(Page, Settings);
    // Kept for the way back (the back-forward cache): the program must not have ended.
    await Page.goto(Served.Address + 'elsewhere');
    await Page.goBack({ waitUntil: 'commit' });
    await Page.waitForSelector('.form', { state: 'visible' });
    assert.deepEqual(await Shown(Page), Pressed, 'the same words');
    assert.equal(await Button(Page).textContent(), 'Еще создать');
    assert.match(await Until(() => Stored(Page, Settings)), /\[Form_Form1\]/, 'stored on the way out');
    await Press(Page, 'Control+Enter');
    assert.notDeepEqual(await Shown(Page), Pressed, 'and presses again');
    assert.deepEqual(Page.Errors, []);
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

test('a press of 100,000 words fills the text area, the button drawn sunken while it runs', async () => {
    const { Context, Page } = await FreshPage('?seed=3');
    await ValueCell(Page, 2).click();
    await Page.keyboard.type('100000');
    await Page.keyboard.press('Enter');
    const Frames = await Press(Page);
    // Mouse down, a frame, then the click and the mouse up.
    assert.ok(Frames.some(F => F.Sunken && F.Caption === 'Создать' && F.Length === 0),
              JSON.stringify(Frames));
    assert.equal(await Button(Page).getAttribute('class'), 'button bevel');
    const Lines = await Shown(Page);
    assert.equal(Lines.length, 100000);
    assert.deepEqual(Lines.slice(0, 3), Words('-s', '3', '-n', '3'));
    await Context.close();
});
