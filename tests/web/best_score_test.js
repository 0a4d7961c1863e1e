// best_score_test.js SERVER WEB_DIR SCRATCH: a new best score in the play
// page. The figure stands still until a chaser bites, a bomb kills it (20
// points), Escape ends the game; the name typed at row 0 and an empty e-mail
// send the page to the hall of fame's submission address on the page's own
// origin, with the shortcut's fields and check value, and the hall of fame
// (SERVER, which serves the pages) records the score. The play page opened
// again shows the name in row 0: the table was kept in the browser's storage.
// Exit 0 when all held, 1 otherwise.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {startServer, browser, sleep, finish} = require('./cdp.js');
const page = require('./page_input.js');

const [serverProgram, webDir, scratch] = process.argv.slice(2);
// The check secret a build has unless told otherwise (src/score/CMakeLists.txt).
const secret = process.env.VEXALON_SCORE_SECRET || 'q7Rm2xKp9V';

async function main() {
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.mkdirSync(scratch, {recursive: true});
    const server = await startServer(serverProgram, webDir, scratch);
    const log = [];
    const chrome = new browser(path.join(scratch, 'profile'), (line) => log.push(line));
    const failures = [];
    const check = (held, what) => { if (!held) failures.push(what); return held; };
    try {
        await chrome.openPage(800, 640);
        await page.openMenu(chrome, server.base);
        // The bright pixels of a row's name: "..." has a few, a name more.
        const rowName = async (row) => JSON.parse(await page.region(chrome, 250, 100 + row * 18, 100, 18))
                                           .filter((p) => p[0] > 200 && p[1] > 200 && p[2] > 200).length;
        const emptyRow = await rowName(1);
        check((await rowName(0)) === emptyRow, 'row 0 is not "..." at the start');
        await page.click(chrome, 320, 318);
        if (!check(await page.waitUntil(() => page.inGame(chrome), 10000), 'Play did not start a game'))
            throw new Error('no game');
        await page.key(chrome, 'space');  // hides the controls of the first game
        await page.moveMouse(chrome, 320, 240);
        const bitten = await page.waitUntil(async () => !(await page.healthAt(chrome, 99)), 60000);
        if (!check(bitten, 'no chaser bit the figure within a minute'))
            throw new Error('no bite');
        const icons = await page.region(chrome, 20, 40, 80, 16);
        const score = await page.region(chrome, 510, 8, 120, 22);
        await page.mouseButton(chrome, 320, 240, 'right', 'mousePressed');
        check(await page.waitUntil(async () => (await page.region(chrome, 20, 40, 80, 16)) !== icons, 5000),
              'the right button dropped no bomb');
        await page.mouseButton(chrome, 320, 240, 'right', 'mouseReleased');
        check(await page.waitUntil(async () => (await page.region(chrome, 510, 8, 120, 22)) !== score, 5000),
              'the bomb scored nothing');
        await chrome.screenshot(path.join(scratch, 'bombed.png'));
        await page.key(chrome, 'escape');
        // The game-over pause, then the name entry at row 0.
        await sleep(2500);
        for (const letter of 'web')
            await page.key(chrome, letter);
        await sleep(300);
        await chrome.screenshot(path.join(scratch, 'name_entry.png'));
        await page.key(chrome, 'enter');
        await sleep(1000);
        await chrome.screenshot(path.join(scratch, 'email_prompt.png'));
        await page.key(chrome, 'enter');
        const address = await chrome.waitFor("/score\\.php/.test(location.href) && location.href", 15000);
        if (check(address, 'the page did not go to the submission address')) {
            const match = new RegExp('^' + server.base.replace(/\./g, '\\.') +
                                     '/score\\.php\\?gid=76&player=web&score=(\\d+)&email=&rand=(\\d+)&check=([0-9a-f]{32})$')
                              .exec(address);
            if (check(match, 'the submission address is not as the shortcut writes it: ' + address)) {
                const [, points, rand, sent] = match;
                check(Number(points) >= 20, 'the submission scores ' + points + ' points');
                const expected = crypto.createHash('md5').update('76web' + points + secret + rand).digest('hex');
                check(sent === expected, 'the check value ' + sent + ' is not ' + expected);
                process.stdout.write('submission: ' + address.slice(server.base.length) + '\n');
            }
        }
        // The hall of fame itself takes it: the check value is the server's.
        const heading = await chrome.waitFor("location.pathname === '/score.php' && " +
                                             "(document.querySelector('h1') || {}).textContent", 15000);
        check(heading === 'Score recorded', 'the hall of fame answered the submission with [' + heading + ']');
        // The table, kept in the browser's storage, comes back with the page.
        await page.openMenu(chrome, server.base);
        check((await rowName(0)) > emptyRow + 10, 'row 0 lost the name when the page was opened again');
        await chrome.screenshot(path.join(scratch, 'table_kept.png'));
    } catch (error) {
        failures.push(error.message);
    } finally {
        chrome.close();
        server.stop();
    }
    await finish(failures, log, 'a bomb scored, the name, the submission address and the hall of fame\'s answer, the table kept');
}

main();
