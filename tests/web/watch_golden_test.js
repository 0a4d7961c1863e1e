// watch_golden_test.js SERVER WEB_DIR GOLDEN_DIR SCRATCH: every golden game
// watched in the browser build's watch page to its end (as fast as it goes)
// must end with what the desktop game's `--verify` prints for it, as
// expected.txt holds it. The hall of fame (SERVER, vexalon-scores) serves a
// copy of the build with the golden games beside it: the watch page is
// /web/watch.html?replay=/web/<game>, under the server's own headers and
// policy. A page of a replay the server does not have must say so. Exit 0
// when all agree, 1 otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const {startServer, servedCopy, browser, sleep} = require('./cdp.js');

const [serverProgram, webDir, goldenDir, scratch] = process.argv.slice(2);

function expectedLines() {
    const games = [];
    for (const line of fs.readFileSync(path.join(goldenDir, 'expected.txt'), 'utf8').split('\n')) {
        const fields = line.split(' ');
        if (!/\.vxr$/.test(fields[0] || ''))
            continue;
        let text = 'score ' + fields[1] + ', passes ' + fields[2] + ', state hash matches';
        if (fields.length > 4)
            text += '\n' + fields.slice(4).join(' ');
        games.push({file: fields[0], text});
    }
    return games;
}

async function watch(chrome, base, address, log) {
    log.length = 0;
    const started = Date.now();
    await chrome.call('Page.navigate', {url: base + address});
    // A page that loads no game answers within seconds; a golden game at full
    // speed takes some seconds on a loaded machine.
    const result = await chrome.waitFor("(document.getElementById('result') || {}).textContent", 180000);
    return {result: result === null ? null : result.trim(), seconds: (Date.now() - started) / 1000};
}

async function main() {
    fs.rmSync(scratch, {recursive: true, force: true});
    fs.mkdirSync(scratch, {recursive: true});
    const games = expectedLines();
    if (games.length < 5)
        throw new Error('expected.txt lists only ' + games.length + ' games');
    const site = servedCopy(webDir, games.map((game) => path.join(goldenDir, game.file)), path.join(scratch, 'site'));
    const server = await startServer(serverProgram, site, scratch);
    const log = [];
    const chrome = new browser(path.join(scratch, 'profile'), (line) => log.push(line));
    let failures = 0;
    try {
        await chrome.openPage(800, 600);
        for (const game of games) {
            const address = '/web/watch.html?replay=/web/' + game.file + '&fast=1';
            const seen = await watch(chrome, server.base, address, log);
            const same = seen.result === game.text;
            // The page logs the result on the console too.
            const lines = log.join('\n');
            const logged = lines.includes(game.text);
            if (!same || !logged) {
                ++failures;
                process.stdout.write('FAIL ' + game.file + ': the page shows [' + seen.result + '], --verify prints [' +
                                     game.text + ']' + (logged ? '' : ' (not on the console)') + '\n--- console:\n' +
                                     lines.slice(-3000) + '\n');
            } else {
                process.stdout.write('ok ' + game.file + ' in ' + seen.seconds.toFixed(1) + ' s: ' +
                                     game.text.replace('\n', ' | ') + '\n');
            }
        }
        await chrome.screenshot(path.join(scratch, 'watch_end.png'));
        // A replay the server does not have: the page says so, no game starts.
        const missing = await watch(chrome, server.base, '/web/watch.html?replay=/web/nothing_here.vxr&fast=1', log);
        if (!missing.result || !/^replay: /.test(missing.result)) {
            ++failures;
            process.stdout.write('FAIL a missing replay gives [' + missing.result + ']\n');
        }
    } finally {
        chrome.close();
        server.stop();
    }
    await sleep(100);
    process.exit(failures ? 1 : 0);
}

main().catch((error) => {
    process.stdout.write('FAIL ' + error.message + '\n');
    process.exit(/^SKIP/.test(error.message) ? 77 : 1);
});
