// The page without a mouse, and what assistive technology reads of it: the grid's keys,
// Tab, Ctrl+Return, and the names, roles and states of Chromium's own accessibility tree,
// which a screen reader gets (on Linux through ATK), as on the desktop.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Serve, Launch, Open, Words, Shown, Press } = require('./PageFixture.cjs');

let Served, Browser;
before(async () => {
    Served = await Serve();
    Browser = await Launch();
});
after(async () => {
    await Browser.close();
    Served.Server.close();
});

// What the user sees of the grid and where the focus is.
function State(Page) {
    return Page.evaluate(() => {
        const Cells = [...document.querySelectorAll('.grid td.value')];
        const Editor = document.querySelector('.grid .editor');
        const Box = document.getElementById('tarabar-box');
        const Active = document.activeElement;
        const Focus = Active === Editor ? 'editor'
            : Active.matches('.grid table') ? 'grid'
            : Active.matches('textarea') ? 'memo'
            : Box.contains(Active) ? 'OK'
            : Active.id || Active.tagName.toLowerCase();
        return {
            Cells: Cells.map(C => C.textContent),
            Row: Cells.findIndex(C => C.classList.contains('current')) + 1,
            Editor: Editor.style.display === 'none' ? null : Editor.value,
            Focus,
            Box: Box.open ? Box.querySelector('.text').textContent : null,
        };
    });
}

const NotANumber = 'Ты че творишь?! Это же не цифра! По крайней мере я ее не понял.';
const BelowTwo = 'Не хами, вводи больше двух.';
const Negative = 'Головой думать нужно иногда.\nКоличество вариантов не может быть отрицательным числом.';

test('the grid\'s keys and Tab work the window without a mouse', async () => {
    const Context = await Browser.newContext();
    const Page = await Open(Context, Served.Address, '?seed=2');
    // Each step: keys pressed (a string of one character is typed), then what shows.
    const Steps = [
        [[], { Cells: ['8', '20'], Row: 1, Editor: null, Focus: 'grid', Box: null }], // as the window opens
        [['ArrowDown'], { Row: 2, Focus: 'grid' }],
        [['3'], { Editor: '3', Focus: 'editor' }], // the key starts the edit, replacing the text
        [['0', 'Enter'], { Cells: ['8', '30'], Editor: null, Focus: 'grid' }],
        [['F2', '0'], { Editor: '300', Focus: 'editor' }], // F2 keeps the text
        [['Escape'], { Cells: ['8', '30'], Editor: null, Focus: 'grid' }], // the value in force
        [['-', '1', 'Enter'], { Box: Negative, Focus: 'OK' }],
        [['Enter'], { Box: null, Editor: '-1', Focus: 'editor' }], // refused: the edit stays open
        [['ArrowUp'], { Box: Negative, Row: 2 }], // leaving validates too, and is undone
        [['Enter'], { Box: null, Row: 2, Editor: '-1', Focus: 'editor' }],
        [['Escape'], { Cells: ['8', '30'], Editor: null, Focus: 'grid' }],
        [['ArrowUp'], { Row: 1, Box: null }], // an unedited cell is left without a word
        [['x', 'ArrowDown'], { Box: NotANumber, Row: 1 }],
        [['Enter', 'Escape'], { Box: null, Row: 1, Cells: ['8', '30'], Editor: null }],
        [['Tab'], { Focus: 'memo' }],
        [['Tab'], { Focus: 'download' }], // past the window: on to the page's link
        [['Shift+Tab'], { Focus: 'memo' }],
        [['Shift+Tab'], { Focus: 'grid' }],
        [['1', 'Tab'], { Box: BelowTwo }], // leaving for the text area validates
        [['Enter'], { Box: null, Cells: ['1', '30'], Editor: null, Focus: 'grid' }], // back in the grid
        [['Escape'], { Cells: ['8', '30'], Focus: 'grid' }],
    ];
    for (const [Index, [Keys, Expected]] of Steps.entries()) {
        for (const Key of Keys)
            await (Key.length === 1 ? Page.keyboard.type(Key) : Page.keyboard.press(Key));
        const Now = await State(Page);
        for (const [Name, Value] of Object.entries(Expected))
            assert.deepEqual(Now[Name], Value, `step ${Index} (${Keys.join(' ')}): ${Name}`);
    }
    assert.equal(await Page.locator('textarea').inputValue(), '', 'Tab typed nothing');
    assert.deepEqual(Page.Errors, []);
    await Context.close();
});

test('Ctrl+Return presses with the values in force, and the focus stays', async () => {
    const Context = await Browser.newContext();
    const Page = await Open(Context, Served.Address, '?seed=9');
    await Page.keyboard.type('5'); // being edited, not validated: the press takes 8 letters
    const Frames = await Press(Page, 'Control+Enter');
    assert.ok(Frames.some(F => F.Sunken && F.Length === 0), 'drawn sunken first: ' + JSON.stringify(Frames));
    assert.deepEqual(await Shown(Page), Words('-s', '9'));
    assert.deepEqual(await State(Page), { Cells: ['8', '20'], Row: 1, Editor: '5', Focus: 'editor', Box: null });
    await Page.keyboard.press('Escape');
    await Page.keyboard.press('Tab');
    const First = await Shown(Page);
    // Scrolled down, the cursor at the end: the press shows its words from the start.
    await Page.keyboard.type('\n'.repeat(60));
    await Page.keyboard.press('Control+End');
    await Press(Page, 'Control+Enter');
    const Second = await Shown(Page);
    assert.equal(Second.length, 20);
    assert.notDeepEqual(Second, First);
    assert.equal((await State(Page)).Focus, 'memo', 'no line break typed, the focus stays');
    assert.deepEqual(await Page.locator('textarea').evaluate(A => [A.scrollTop, A.selectionStart, A.selectionEnd]),
                     [0, 0, 0]);
    await Context.close();
});

// Chromium's accessibility tree, as a screen reader gets it: the nodes that are not
// ignored, each with its role, name, description and properties.
async function Accessible(Page) {
    const Session = await Page.context().newCDPSession(Page);
    const { nodes } = await Session.send('Accessibility.getFullAXTree');
    await Session.detach();
    return nodes.filter(N => !N.ignored).map(N => ({
        Role: N.role.value,
        Name: N.name ? N.name.value : '',
        Description: N.description ? N.description.value : '',
        // A relation names the ids of the elements it points to.
        Properties: Object.fromEntries((N.properties || []).map(P =>
            [P.name, P.value.relatedNodes ? P.value.relatedNodes.map(R => R.idref) : P.value.value])),
    }));
}
const WithRole = (Nodes, Role) => Nodes.filter(N => N.Role === Role);

test('a screen reader sees the names of the desktop', async () => {
    const Context = await Browser.newContext();
    const Page = await Open(Context, Served.Address, '?seed=0');
    let Nodes = await Accessible(Page);
    const Roles = Nodes.map(N => `${N.Role} "${N.Name}"`);
    for (const Expected of ['grid "Параметры"', 'columnheader "Параметр"', 'columnheader "Значение"',
                            'gridcell "Из скольки буков делать"', 'gridcell "8"', 'gridcell "20"',
                            'textbox "Слова"', 'button "Создать"', 'status "Строка состояния"'])
        assert.ok(Roles.includes(Expected), `${Expected} in ${Roles.join(', ')}`);
    // A push button, not a toggle one; it and the status bar take no focus, as on the desktop.
    const [Button] = WithRole(Nodes, 'button').filter(N => N.Name === 'Создать');
    assert.equal(Button.Properties.pressed, undefined, 'a push button');
    assert.notEqual(Button.Properties.focusable, true);
    assert.notEqual(WithRole(Nodes, 'status')[0].Properties.focusable, true);
    // The current value cell is selected, and the grid's focus is on it.
    const Selected = WithRole(Nodes, 'gridcell').filter(N => N.Properties.selected === true);
    assert.deepEqual(Selected.map(N => N.Name), ['8']);
    const Current = await Page.evaluate(() => document.querySelector('td.current').id);
    assert.deepEqual(WithRole(Nodes, 'grid')[0].Properties.activedescendant, [Current]);
    assert.equal(WithRole(Nodes, 'textbox').filter(N => N.Name === 'Слова')[0].Properties.multiline, true);

    await Press(Page, 'Control+Enter');
    Nodes = await Accessible(Page);
    assert.equal(WithRole(Nodes, 'button').filter(N => N.Name === 'Еще создать').length, 1);

    // The error box: an alert named by its caption, its text described.
    await Page.keyboard.type('1');
    Nodes = await Accessible(Page);
    assert.ok(WithRole(Nodes, 'textbox').some(N => N.Name === 'Из скольки буков делать'),
              'the editor is named by its row');
    await Page.keyboard.press('Enter');
    await Page.locator('dialog').waitFor({ state: 'visible' });
    Nodes = await Accessible(Page);
    const [Box] = WithRole(Nodes, 'alertdialog');
    assert.ok(Box, 'an alert dialog: ' + Nodes.map(N => N.Role).join(' '));
    assert.equal(Box.Name, 'Тарабар');
    assert.equal(Box.Description, BelowTwo);
    assert.equal(WithRole(Nodes, 'button').filter(N => N.Name === 'OK').length, 1);
    await Context.close();
});
