// A press of 100,000 words in the page, from the click to the next frame, beside a plain
// textarea.value = of the same text in the same page and run (a figure, not a test):
//   TARABAR_PAGE=build-web/web NODE_PATH=build-web/npm/node_modules node bench/web/PressBench.cjs
'use strict';
const { Serve, Launch, Open } = require('../../tests/web/PageFixture.cjs');

(async () => {
    const Served = await Serve();
    const Browser = await Launch();
    const Page = await Open(await Browser.newContext(), Served.Address, '?seed=5');
    await Page.locator('.grid tbody tr').nth(1).locator('td.value').click();
    await Page.keyboard.type('100000');
    await Page.keyboard.press('Enter');
    const Runs = [];
    for (let Run = 0; Run < 5; ++Run) {
        Runs.push(await Page.evaluate(async () => {
            // Until the frame after the change has been made: a task after its animation frame.
            const NextFrame = () => new Promise(Done => requestAnimationFrame(() => setTimeout(Done, 0)));
            const Button = document.querySelector('[role=button]');
            const Area = document.querySelector('textarea');
            await NextFrame();
            let Start = performance.now();
            Button.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
            Button.dispatchEvent(new MouseEvent('mouseup', { bubbles: true, button: 0,
                clientX: Button.getBoundingClientRect().left + 2, clientY: Button.getBoundingClientRect().top + 2 }));
            await NextFrame();
            const Press = performance.now() - Start;
            const Text = Area.value;
            const Plain = document.createElement('textarea');
            Plain.style.cssText = getComputedStyle(Area).cssText;
            Plain.className = 'memo';
            Plain.style.position = 'absolute';
            Plain.style.left = Area.style.left; Plain.style.top = Area.style.top;
            Plain.style.width = Area.style.width; Plain.style.height = Area.style.height;
            Area.parentNode.appendChild(Plain);
            await NextFrame();
            Start = performance.now();
            Plain.value = Text;
            await NextFrame();
            const Value = performance.now() - Start;
            Plain.remove();
            return { Press, Value, Lines: Text.split('\n').length - 1 };
        }));
    }
    for (const R of Runs)
        console.log(`press ${R.Press.toFixed(0)} ms, textarea.value= ${R.Value.toFixed(0)} ms, ratio ${(R.Press / R.Value).toFixed(2)} (${R.Lines} words)`);
    await Browser.close();
    Served.Server.close();
})();
