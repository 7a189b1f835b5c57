// The page after one press, for the README: node tests/web/screenshot.cjs OUT.png
// (TARABAR_PAGE: the page's folder; NODE_PATH: playwright-core), seed 0 so that the same
// words show every time.
'use strict';
const { Serve, Launch, Open, Press } = require('./PageFixture.cjs');

(async () => {
    const Served = await Serve();
    const Browser = await Launch();
    const Context = await Browser.newContext({ viewport: { width: 400, height: 520 } });
    const Page = await Open(Context, Served.Address, '?seed=0');
    await Press(Page);
    await Page.screenshot({ path: process.argv[2] });
    await Browser.close();
    Served.Server.close();
})();
