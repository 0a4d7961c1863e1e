// hall_watch_test.js SERVER GAME DATA_DIR WEB_DIR GOLDEN_DIR SCRATCH [SHOTS]:
// a best game from the desktop game to the browser's watch page through the
// real hall of fame. GAME (the native vexalon) verifies the golden best.vxr;
// the submission line it prints goes to the hall of fame's /score.php, the
// file to /replay, where SERVER checks it with that same GAME in DATA_DIR.
// The hall of fame then shows a "watch" link for the entry; Chromium clicks
// it, the viewer's Right key hurries the game, and the watch page must end
// with exactly what `GAME --verify best.vxr` printed. Screenshots of the hall
// of fame and of the watch page go to SHOTS (default SCRATCH). Exit 0 when
// all held, 1 otherwise.
'use strict';

const child_process = require('child_process');
const fs = require('fs');
const path = require('path');
const {startServer, browser, sleep, finish} = require('./cdp.js');
const page = require('./page_input.js');

const [serverProgram, gameArg, dataArg, webDir, goldenDir, scratch, shotsArg] = process.argv.slice(2);
// The game runs in its data folder: both named so from anywhere.
const game = path.resolve(gameArg);
const dataDir = path.resolve(dataArg);
const shots = shotsArg || scratch;

// What the desktop game says of `file`: its whole output, trimmed.
function verified(file) {
    const env = Object.assign({}, process.env, {SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'});
    const run = child_process.spawnSync(game, ['--verify', file], {cwd: dataDir, env, encoding: 'utf8',
                                                                   timeout: 120000});
    if (run.status !== 0)
        throw new Error('the desktop game does not verify ' + file + ': ' +
                        (run.error ? run.error.message : run.stderr));
    return run.stdout.trim();
}

async function sendBestGame(base, replay, submission) {
    const sent = await fetch(base + '/score.php?gid=76&' + submission + '&email=');
    const answer = await sent.text();
    if (sent.status !== 200 || !answer.includes('<h1>Score recorded</h1>'))
        throw new Error('the submission was not recorded (' + sent.status + '): ' + answer.slice(0, 400));
    const form = new FormData();
    form.append('replay', new Blob([fs.readFileSync(replay)]), 'best.vxr');
    const uploaded = await fetch(base + '/replay', {method: 'POST', body: form});
    const confirmed = await uploaded.text();
    if (uploaded.status !== 200 || !confirmed.includes('<h1>Replay verified</h1>'))
        throw new Error('the replay did not confirm the entry (' + uploaded.status + '): ' + confirmed.slice(0, 400));
}

async function main() {
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.mkdirSync(scratch, {recursive: true});
    fs.mkdirSync(shots, {recursive: true});
    const replay = path.resolve(goldenDir, 'best.vxr');
    const expected = verified(replay);
    const submission = (/^submission (\S+)$/m.exec(expected) || [])[1];
    if (!submission)
        throw new Error('--verify printed no submission for best.vxr: ' + expected);
    const server = await startServer(serverProgram, webDir, scratch,
                                     ['--verifier', game, '--verifier-data', dataDir]);
    const log = [];
    const chrome = new browser(path.join(scratch, 'profile'), (line) => log.push(line));
    const failures = [];
    const check = (held, what) => { if (!held) failures.push(what); return held; };
    try {
        await sendBestGame(server.base, replay, submission);
        await chrome.openPage(800, 640);
        await chrome.call('Page.navigate', {url: server.base + '/'});
        const link = await chrome.waitFor(
            "(function () { var a = document.querySelector('a.watch'); if (!a) return null;" +
            " a.scrollIntoView({block: 'center'}); var r = a.getBoundingClientRect();" +
            " return {href: a.getAttribute('href'), text: a.textContent, x: r.x + r.width / 2, y: r.y + r.height / 2}; })()",
            15000);
        if (!check(link && /^\/watch\/\d+$/.test(link.href), 'the hall of fame has no watch link: ' + JSON.stringify(link)))
            throw new Error('no link');
        check(link.text === 'watch', 'the link reads [' + link.text + '], not "watch"');
        await chrome.screenshot(path.join(shots, 'hall_watch_link.png'));
        for (const type of ['mousePressed', 'mouseReleased'])
            await chrome.call('Input.dispatchMouseEvent', {type, x: Math.round(link.x), y: Math.round(link.y),
                                                           button: 'left', clickCount: 1});
        const started = await chrome.waitFor("location.pathname === '" + link.href + "' && " +
                                             "(document.getElementById('status') || {}).textContent === 'Watching.'", 60000);
        if (!check(started, 'the link did not open a watch page that starts the game'))
            throw new Error('no watch');
        await sleep(1500);
        await page.key(chrome, 'right');
        await page.key(chrome, 'right');
        // Past the controls the recorded player hid: the game itself.
        await sleep(2000);
        await chrome.screenshot(path.join(shots, 'watch_page.png'));
        const result = await chrome.waitFor("(document.getElementById('result') || {}).textContent", 120000);
        check(result && result.trim() === expected,
              'the watch page ends with [' + result + '], --verify prints [' + expected + ']');
        process.stdout.write('watched ' + link.href + ': ' + expected.replace('\n', ' | ') + '\n');
    } catch (error) {
        failures.push(error.message);
    } finally {
        chrome.close();
        server.stop();
    }
    await finish(failures, log, 'the best game sent, verified by the hall of fame and watched from its link', '--- server:\n' + server.errors().slice(-2000) + '\n');
}

main().catch((error) => {
    process.stdout.write('FAIL ' + error.message + '\n');
    process.exit(/^SKIP/.test(error.message) ? 77 : 1);
});
