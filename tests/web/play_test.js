// play_test.js SERVER WEB_DIR GOLDEN_DIR SCRATCH: the play page in headless Chromium.
// The game starts in the page (its splash), a key skips each splash, the main
// menu shows its buttons, a click on Play starts a game; the D key walks the
// figure away from the middle, the mouse turns it (its picture changes with
// the pointer's side), Escape ends the game and the main menu is back. Then
// the watch page of the short golden game, hurried by the viewer's Right
// key, ends as the game was recorded; a setting changed on the settings
// screen is there again when the page is opened anew. The hall of fame
// (SERVER) serves it all. Prints
// the time from opening /play to the first picture and to the main menu.
// Screenshots: SCRATCH/play_menu.png, SCRATCH/play_game.png. Exit 0 when all
// held, 1 otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const {startServer, servedCopy, browser, sleep, finish} = require('./cdp.js');
const page = require('./page_input.js');
const {pixel, region, moveMouse, click, key, waitUntil, menuShown, inGame, differing} = page;

const [serverProgram, webDir, goldenDir, scratch] = process.argv.slice(2);

async function main() {
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.mkdirSync(scratch, {recursive: true});
    const site = servedCopy(webDir, [path.join(goldenDir, 'short.vxr')], path.join(scratch, 'site'));
    const server = await startServer(serverProgram, site, scratch);
    const log = [];
    const chrome = new browser(path.join(scratch, 'profile'), (line) => log.push(line));
    const failures = [];
    const check = (held, what) => { if (!held) failures.push(what); return held; };
    try {
        await chrome.openPage(800, 640);
        const opened = Date.now();
        await chrome.call('Page.navigate', {url: server.base + '/play'});
        const lit = await waitUntil(async () => {
            const p = await pixel(chrome, 320, 240).catch(() => [0, 0, 0]);
            return p[0] + p[1] + p[2] > 60;
        }, 60000);
        const firstPicture = (Date.now() - opened) / 1000;
        if (!check(lit, 'the engine splash did not show')) throw new Error('no game');
        const splash = await region(chrome, 220, 140, 200, 200);
        await key(chrome, 'space');
        check(await waitUntil(async () => (await region(chrome, 220, 140, 200, 200)) !== splash, 10000),
              'a key did not end the engine splash');
        await key(chrome, 'space');
        const menu = await waitUntil(() => menuShown(chrome), 15000);
        const menuTime = (Date.now() - opened) / 1000;
        if (!check(menu, 'the main menu did not appear')) throw new Error('no menu');
        await chrome.screenshot(path.join(scratch, 'play_menu.png'));

        await click(chrome, 320, 318);
        if (!check(await waitUntil(() => inGame(chrome), 10000), 'Play did not start a game'))
            throw new Error('no game');
        // The first game of a run shows the controls over the field until a
        // key hides them.
        await key(chrome, 'space');
        await sleep(300);
        // The pointer above the figure, then below it: the figure turns.
        await moveMouse(chrome, 320, 60);
        await sleep(400);
        const facingUp = await region(chrome, 296, 216, 48, 48);
        await moveMouse(chrome, 320, 440);
        await sleep(400);
        const facingDown = await region(chrome, 296, 216, 48, 48);
        check(differing(facingUp, facingDown) > 100, 'the figure did not turn to the pointer');
        await chrome.screenshot(path.join(scratch, 'play_game.png'));
        // D held: the figure leaves the middle; the middle shows the field.
        await key(chrome, 'd', 800);
        await sleep(200);
        const afterWalk = await region(chrome, 296, 216, 48, 48);
        check(differing(facingDown, afterWalk) > 300, 'the D key did not walk the figure away');
        check(await inGame(chrome), 'the game ended before Escape');
        await key(chrome, 'escape');
        // A score of 0 enters no table with ten rows of "...": the menu comes back.
        check(await waitUntil(async () => !(await inGame(chrome)) && (await menuShown(chrome)), 15000),
              'Escape did not end the game');
        process.stdout.write(`first picture ${firstPicture.toFixed(1)} s, main menu ${menuTime.toFixed(1)} s ` +
                             '(the splashes skipped by keys)\n');

        // The watch page at the recorded pace, hurried by the viewer's Right
        // key: the short golden game (12 s at 1x) ends sooner, as recorded.
        await chrome.call('Page.navigate', {url: server.base + '/web/watch.html?replay=/web/short.vxr'});
        check(await chrome.waitFor("(document.getElementById('status') || {}).textContent === 'Watching.'", 30000),
              'the watch page did not start');
        await sleep(500);
        const watchStart = Date.now();
        await key(chrome, 'right');
        await key(chrome, 'right');
        const result = await chrome.waitFor("(document.getElementById('result') || {}).textContent", 30000);
        const watchSeconds = (Date.now() - watchStart) / 1000;
        check(result && result.trim() === 'score 0, passes 720, state hash matches',
              'the watched short game ended with [' + result + ']');
        check(watchSeconds < 9, 'the Right key did not hurry the watch (' + watchSeconds + ' s)');

        // The settings live in the browser's storage: the sound one step
        // down (the bar's left arrow) is in the file again when the page is
        // opened anew.
        const settingsFile = "(function () { try { return FS.readFile('/vexalon/save/vexalon/settings', " +
                             "{encoding: 'utf8'}); } catch (e) { return ''; } })()";
        await page.openMenu(chrome, server.base);
        await page.click(chrome, 320, 432);
        await sleep(1000);
        await page.click(chrome, 260, 98);
        const written = await chrome.waitFor(settingsFile, 10000);
        check(written && /^sound_volume = 99$/m.test(written),
              'the settings screen wrote no sound volume of 99: [' + written + ']');
        await chrome.call('Page.navigate', {url: server.base + '/play'});
        await chrome.waitFor("(document.getElementById('status') || {}).textContent === 'Playing.'", 60000);
        const kept = await chrome.evaluate(settingsFile);
        check(written && kept === written, 'the settings file came back as [' + kept + ']');
    } catch (error) {
        failures.push(error.message);
    } finally {
        chrome.close();
        server.stop();
    }
    await finish(failures, log, 'menu, Play, the figure walks and turns, Escape; a watch hurried by Right; the settings kept');
}

main();
