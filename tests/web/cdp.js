// A small client of Chromium's DevTools protocol over --remote-debugging-pipe
// (JSON messages ended by a zero byte on descriptors 3 and 4), and the hall
// of fame's own server on loopback, for the browser build's tests. Every
// wait has a time limit.
'use strict';

const child_process = require('child_process');
const fs = require('fs');
const path = require('path');

// Starts `serverProgram` (vexalon-scores) serving the browser build of
// `webDir`, with a fresh SQLite database in `workDir` and `extraArgs` after
// the rest; resolves with {base, stop, errors} once it reads its port from
// the server's first line. `env` replaces the environment when given.
function startServer(serverProgram, webDir, workDir, extraArgs, env) {
    fs.mkdirSync(workDir, {recursive: true});
    const database = path.join(workDir, 'scores.db');
    fs.rmSync(database, {force: true});
    const args = ['--allow-root', '--quiet', '--rate-limit', '0', '--listen', '127.0.0.1:0',
                  '--db', 'sqlite:' + database, '--web', webDir].concat(extraArgs || []);
    return new Promise((resolve, reject) => {
        const server = child_process.spawn(serverProgram, args,
                                           {stdio: ['ignore', 'ignore', 'pipe'], env: env || process.env});
        let text = '';
        let started = false;
        const timer = setTimeout(() => reject(new Error('the hall of fame did not start: ' + text)), 20000);
        server.stderr.on('data', (chunk) => {
            text += chunk;
            const match = /on http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
            if (match && !started) {
                started = true;
                clearTimeout(timer);
                resolve({base: 'http://127.0.0.1:' + match[1], stop: () => server.kill('SIGTERM'),
                         errors: () => text});
            }
        });
        server.on('error', (error) => reject(new Error('the hall of fame did not start: ' + error.message)));
        server.on('exit', () => {
            if (!started)
                reject(new Error('the hall of fame ended: ' + text));
        });
    });
}

// A copy of the browser build in `into` with `files` (paths) beside it, so
// the server hands them out as /web/<name>; those names must be ones it
// serves ([a-z0-9_.-]+). Real copies: the server refuses a link that leads
// out of its folder.
function servedCopy(webDir, files, into) {
    fs.rmSync(into, {recursive: true, force: true});
    fs.cpSync(webDir, into, {recursive: true, dereference: true});
    for (const file of files) {
        const name = path.basename(file);
        if (!/^[a-z0-9_.-]+$/.test(name))
            throw new Error(name + ' is not a name the hall of fame serves from /web/');
        fs.copyFileSync(file, path.join(into, name));
    }
    return into;
}

class browser {
    // Chromium headless with a profile in `profileDir`; its console lines go
    // to `onConsole`.
    constructor(profileDir, onConsole) {
        const program = ['chromium', 'chromium-browser'].map(which).find((p) => p);
        if (!program)
            throw new Error('SKIP: chromium is not installed (tools/setup.sh installs it)');
        this.process = child_process.spawn(program, [
            '--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars', '--mute-audio',
            '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profileDir,
            '--remote-debugging-pipe', 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
        this.process.stderr.on('data', () => {});
        this.next = 0;
        this.waiting = new Map();
        this.listeners = [];
        this.onConsole = onConsole || (() => {});
        let pending = Buffer.alloc(0);
        this.process.stdio[4].on('data', (chunk) => {
            pending = Buffer.concat([pending, chunk]);
            let end;
            while ((end = pending.indexOf(0)) >= 0) {
                const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
                pending = pending.subarray(end + 1);
                this.take(message);
            }
        });
    }

    take(message) {
        if (message.id !== undefined && this.waiting.has(message.id)) {
            const {resolve, reject} = this.waiting.get(message.id);
            this.waiting.delete(message.id);
            if (message.error)
                reject(new Error(JSON.stringify(message.error)));
            else
                resolve(message.result);
            return;
        }
        if (message.method === 'Runtime.consoleAPICalled') {
            this.onConsole(message.params.args.map((a) => a.value !== undefined ? a.value : a.description).join(' '));
        } else if (message.method === 'Runtime.exceptionThrown') {
            const details = message.params.exceptionDetails;
            this.onConsole('EXCEPTION ' + (details.exception && (details.exception.description || JSON.stringify(details.exception)) || details.text));
        } else if (message.method === 'Log.entryAdded') {
            this.onConsole('LOG ' + message.params.entry.text);
        }
        for (const listener of this.listeners)
            listener(message);
    }

    // Sends one command (to the page's session once attached) and resolves
    // with its result.
    call(method, params, timeoutMs) {
        const id = ++this.next;
        const message = {id, method, params: params || {}};
        if (this.session && !method.startsWith('Target.'))
            message.sessionId = this.session;
        this.process.stdio[3].write(JSON.stringify(message) + '\0');
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error('chromium did not answer ' + method)),
                                     timeoutMs || 60000);
            this.waiting.set(id, {
                resolve: (r) => { clearTimeout(timer); resolve(r); },
                reject: (e) => { clearTimeout(timer); reject(e); }
            });
        });
    }

    // A page of `width` x `height` with console, exceptions and log on.
    async openPage(width, height) {
        const target = await this.call('Target.createTarget', {url: 'about:blank'});
        const attached = await this.call('Target.attachToTarget', {targetId: target.targetId, flatten: true});
        this.session = attached.sessionId;
        await this.call('Page.enable');
        await this.call('Runtime.enable');
        await this.call('Log.enable');
        await this.call('Emulation.setDeviceMetricsOverride',
                        {width, height, deviceScaleFactor: 1, mobile: false});
    }

    // The value of `expression` in the page.
    async evaluate(expression) {
        const answer = await this.call('Runtime.evaluate', {expression, returnByValue: true});
        if (answer.exceptionDetails)
            throw new Error('page error in ' + expression + ': ' + JSON.stringify(answer.exceptionDetails));
        return answer.result.value;
    }

    // Polls `expression` until it gives a true value or `timeoutMs` passes;
    // resolves with the value, null on time-out.
    async waitFor(expression, timeoutMs) {
        const until = Date.now() + timeoutMs;
        while (Date.now() < until) {
            const value = await this.evaluate(expression);
            if (value)
                return value;
            await sleep(100);
        }
        return null;
    }

    async screenshot(file) {
        const shot = await this.call('Page.captureScreenshot', {format: 'png'});
        fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
    }

    close() {
        this.process.kill('SIGTERM');
    }
}

function which(name) {
    for (const dir of (process.env.PATH || '').split(':')) {
        const candidate = path.join(dir, name);
        try {
            fs.accessSync(candidate, fs.constants.X_OK);
            return candidate;
        } catch (e) {
            // not here
        }
    }
    return null;
}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// Ends a test: a moment for the browser and server to go, then "ok: `okLine`"
// and status 0, or the failures, the end of the console `log` and `extra`
// with status 1 (77 when the first failure is a skip).
async function finish(failures, log, okLine, extra) {
    await sleep(100);
    if (failures.length) {
        process.stdout.write('FAIL ' + failures.join('; ') + '\n--- console:\n' + log.join('\n').slice(-3000) + '\n' +
                             (extra || ''));
        process.exit(/^SKIP/.test(failures[0]) ? 77 : 1);
    }
    process.stdout.write('ok: ' + okLine + '\n');
    process.exit(0);
}

module.exports = {startServer, servedCopy, browser, sleep, finish};
