// A press of 100,000 words in the page, from the click to the next frame, beside a plain
// textarea.value = of the same text in the same page and run (a figure, not a test):
//   TARABAR_PAGE=build-web/web NODE_PATH=build-web/npm/node_modules node bench/web/PressBench.cjs
//
// By turns, Runs times each: a press, then a plain text area like the page's given the same
// text in the same state: the first press fills an empty text area, every later one
// replaces the words of the press before, and so does the plain text area. Prints each
// turn, then the ratio press / plain: the median and the range over the turns that replace.
// Each starts from a heap just collected (Chromium's gc(), exposed for this), so that neither
// pays for the garbage of the other: a collection that falls into a layout of 100,000 lines
// makes it a third slower or more. TARABAR_BENCH_GC=0 leaves the collections to the browser.
'use strict';
const { Serve, Launch, Open } = require('../../tests/web/PageFixture.cjs');

const Words = 100000;
const Runs = Number(process.env.TARABAR_BENCH_RUNS || 7);

// The page with the grid set to Words a press.
async function Setup(Browser, Served) {
    const Page = await Open(await Browser.newContext(), Served.Address, '?seed=5');
    await Page.locator('.grid tbody tr').nth(1).locator('td.value').click();
    await Page.keyboard.type(String(Words));
    await Page.keyboard.press('Enter');
    await Page.mouse.move(0, 0); // off the page's controls, for both alike
    return Page;
}

// One turn, in the page: a press, then the plain text area given the same text.
async function Turn() {
    // Until the frame after the change has been drawn: a task after its animation frame.
    const NextFrame = () => new Promise(Done => requestAnimationFrame(() => setTimeout(Done, 0)));
    // Each from a heap just collected, so that neither pays for the other's garbage.
    const Collect = () => window.gc && window.gc();
    const Button = document.querySelector('[role=button]');
    const Area = document.querySelector('textarea:not(.plain)');
    const Before = Area.value;
    let Plain = document.querySelector('textarea.plain');
    if (!Plain) {
        Plain = document.createElement('textarea');
        Plain.className = Area.className + ' plain';
        Plain.style.cssText = Area.style.cssText;
        Area.after(Plain); // drawn over it, at the same place
    }
    Collect();
    await NextFrame();
    // The press is over when the button comes up (its border no longer sunken).
    const Over = new Promise(Done => {
        const Watch = new MutationObserver(() => {
            if (!Button.classList.contains('sunken')) {
                Watch.disconnect();
                Done();
            }
        });
        Watch.observe(Button, { attributes: true, attributeFilter: ['class'] });
    });
    const Box = Button.getBoundingClientRect();
    const At = { bubbles: true, button: 0, clientX: Box.left + 2, clientY: Box.top + 2 };
    let Start = performance.now();
    Button.dispatchEvent(new MouseEvent('mousedown', At));
    Button.dispatchEvent(new MouseEvent('mouseup', At));
    await Over;
    await NextFrame();
    const Press = performance.now() - Start;
    const Text = Area.value;
    Plain.value = Before; // the state the press found
    Collect();
    await NextFrame();
    Start = performance.now();
    Plain.value = Text;
    await NextFrame();
    const Value = performance.now() - Start;
    return { Press, Value, Lines: Text.split('\n').length - 1, Replaced: Before !== '' };
}

module.exports = { Setup, Turn };

const Median = Values => [...Values].sort((A, B) => A - B)[Values.length >> 1];

if (require.main === module) {
    (async () => {
        const Served = await Serve();
        const Browser = await Launch(process.env.TARABAR_BENCH_GC === '0' ? [] : ['--js-flags=--expose-gc']);
        const Page = await Setup(Browser, Served);
        const Turns = [];
        for (let Run = 0; Run <= Runs; ++Run)
            Turns.push(await Page.evaluate(Turn));
        for (const T of Turns)
            console.log(`press ${T.Press.toFixed(0)} ms, textarea.value= ${T.Value.toFixed(0)} ms, ratio ` +
                        `${(T.Press / T.Value).toFixed(2)} (${T.Lines} words${T.Replaced ? ', replacing' : ''})`);
        const Ratios = Turns.filter(T => T.Replaced).map(T => T.Press / T.Value);
        console.log(`a press of ${Words} words beside textarea.value= of the same text: ratio ` +
                    `${Median(Ratios).toFixed(2)} (${Math.min(...Ratios).toFixed(2)}-` +
                    `${Math.max(...Ratios).toFixed(2)} over ${Ratios.length} turns)`);
        await Browser.close();
        Served.Server.close();
    })();
}
