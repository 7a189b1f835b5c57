// What the page's text area costs in memory, measured in headless Chromium for the figures of
// MemoCost (platform/gui/web/WebControls.cpp); a figure, not a test:
//   TARABAR_PAGE=build-web/web NODE_PATH=build-web/npm/node_modules node bench/web/MemoCost.cjs
//
// Each case in a browser of its own: the renderer's resident memory (the sum over its
// renderer processes, read from /proc: the idle one does not move) after a garbage
// collection and a purge of the allocators' caches, and its peak (VmHWM, reset before).
//   - the text area alone: a text of N words of L letters made in the page's script, then
//     textarea.value = it and the next frame; kept: what stays once the script's own string
//     has gone; handed over: the peak beyond what is kept and the script's string;
//   - a press of the page (the grid set to L and N): its peak beyond what the text area
//     keeps, and what the module's memory grew by.
// Then the bytes kept a letter and a line, and those that live only while a press hands its
// text over (its own text, a byte a character, and the word taken away) a character and a
// line, by least squares over the cases: the figures of MemoCost.
'use strict';
const fs = require('node:fs');
const { chromium } = require('playwright-core');
const { Serve, Open } = require('../../tests/web/PageFixture.cjs');

const Cases = [
    [100000, 2], [100000, 8], [10000, 100], [1000, 1000], [20, 100000], [3, 1000000],
];

// The A, B that make A * X + B * Y closest to Z over the rows (X, Y of a row: Of(row)), by least
// squares.
function Fit(Rows, Of, Z) {
    let XX = 0, XY = 0, YY = 0, XZ = 0, YZ = 0;
    for (const R of Rows) {
        const [X, Y] = Of(R);
        XX += X * X; XY += X * Y; YY += Y * Y; XZ += X * Z(R); YZ += Y * Z(R);
    }
    const Det = XX * YY - XY * XY;
    return [(XZ * YY - YZ * XY) / Det, (YZ * XX - XZ * XY) / Det];
}

async function Renderers(Browser) {
    const Session = await Browser.newBrowserCDPSession();
    const { processInfo } = await Session.send('SystemInfo.getProcessInfo');
    await Session.detach();
    return processInfo.filter(P => P.type === 'renderer').map(P => P.id);
}

// Kilobytes of the field (VmRSS, VmHWM) of /proc/PID/status, summed over Pids.
function Status(Pids, Field) {
    let Sum = 0;
    for (const Pid of Pids) {
        const Line = fs.readFileSync(`/proc/${Pid}/status`, 'utf8').match(new RegExp(`^${Field}:\\s+(\\d+)`, 'm'));
        Sum += Number(Line[1]) * 1024;
    }
    return Sum;
}
const ResetPeak = Pids => Pids.forEach(Pid => fs.writeFileSync(`/proc/${Pid}/clear_refs`, '5'));

async function Settle(Page, Session) {
    await Page.evaluate(() => new Promise(Done => requestAnimationFrame(() => setTimeout(Done, 0))));
    await Session.send('HeapProfiler.collectGarbage');
    await Session.send('Memory.simulatePressureNotification', { level: 'critical' });
    await Page.waitForTimeout(300);
    await Session.send('HeapProfiler.collectGarbage');
}

async function Measure(Served, Words, Letters, Plain) {
    const Browser = await chromium.launch({
        executablePath: process.env.TARABAR_CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
    });
    const Page = await Open(await Browser.newContext(), Served.Address, '?seed=11');
    const Session = await Page.context().newCDPSession(Page);
    const Pids = await Renderers(Browser);
    if (Plain) {
        await Page.evaluate(([Words, Letters]) => {
            const Line = () => {
                let W = '';
                for (let I = 0; I < Letters; ++I)
                    W += String.fromCharCode(0x430 + ((I * 7 + Words) % 32));
                return W;
            };
            const Lines = [];
            for (let I = 0; I < Words; ++I)
                Lines.push(Line());
            window.Text = Lines.join('\n') + '\n';
        }, [Words, Letters]);
    } else {
        const Cell = Row => Page.locator('.grid tbody tr').nth(Row).locator('td.value');
        for (const [Row, Value] of [[0, Letters], [1, Words]]) {
            await Cell(Row).click();
            await Page.keyboard.type(String(Value));
            await Page.keyboard.press('Enter');
        }
    }
    await Settle(Page, Session);
    const Module = () => Page.evaluate(() => Module.HEAPU8.length);
    const Before = Status(Pids, 'VmRSS'), ModuleBefore = await Module();
    ResetPeak(Pids);
    if (Plain) {
        await Page.evaluate(() => {
            document.querySelector('textarea').value = window.Text;
            return new Promise(Done => requestAnimationFrame(() => setTimeout(Done, 0)));
        });
    } else {
        const { Press } = require('../../tests/web/PageFixture.cjs');
        await Press(Page);
        await Page.evaluate(() => new Promise(Done => requestAnimationFrame(() => setTimeout(Done, 0))));
    }
    const Peak = Status(Pids, 'VmHWM');
    if (Plain)
        await Page.evaluate(() => { window.Text = null; });
    await Settle(Page, Session);
    const After = Status(Pids, 'VmRSS');
    const Shown = await Page.evaluate(() => document.querySelector('textarea').value.length);
    const Grown = (await Module()) - ModuleBefore;
    await Browser.close();
    if (Shown !== Words * (Letters + 1))
        throw new Error(`${Words} x ${Letters}: ${Shown} characters shown`);
    return { Kept: After - Before, Peak: Peak - Before, Module: Grown };
}

(async () => {
    const Served = await Serve();
    const Rows = [];
    for (const [Words, Letters] of Cases) {
        const Plain = await Measure(Served, Words, Letters, true);
        const Press = await Measure(Served, Words, Letters, false);
        const Characters = Words * (Letters + 1);
        // The text area keeps Plain.Kept; the script's string (2 bytes a character) was there
        // before the plain peak was taken, so the peak beyond the two is the handing over.
        const Row = {
            Words, Letters, Kept: Plain.Kept, PlainFill: Plain.Peak - Plain.Kept,
            PressPeak: Press.Peak, PressFill: Press.Peak - Plain.Kept - Characters - Letters,
            Module: Press.Module, Characters,
        };
        Rows.push(Row);
        const Per = (Bytes, Count) => (Bytes / Count).toFixed(1);
        console.log(`${Words} words of ${Letters} letters: kept ${(Row.Kept / 1048576).toFixed(1)} MB ` +
                    `(${Per(Row.Kept, Characters)} a character), handed over: plain ${Per(Row.PlainFill, Characters)}, ` +
                    `press ${Per(Row.PressFill, Characters)} a character (the module grew ${(Row.Module / 1048576).toFixed(1)} MB)`);
    }
    // Kept = HeldPerLetter * letters + HeldPerLine * lines, and what a press hands over =
    // FillPerCharacter * (letters + line breaks) + FillPerLine * lines, by least squares.
    const [HeldPerLetter, HeldPerLine] = Fit(Rows, R => [R.Words * R.Letters, R.Words], R => R.Kept);
    const [FillPerCharacter, FillPerLine] = Fit(Rows, R => [R.Characters, R.Words], R => R.PressFill);
    console.log(`kept: ${HeldPerLetter.toFixed(1)} bytes a letter, ${HeldPerLine.toFixed(0)} a line; handed ` +
                `over by a press: ${FillPerCharacter.toFixed(1)} bytes a character, ${FillPerLine.toFixed(0)} a line`);
    Served.Server.close();
})();
