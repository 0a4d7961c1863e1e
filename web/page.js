// The play and watch pages around the game's WebAssembly build: files,
// arguments, scaling and sound. The page is told apart by <body data-page>.
(function () {
    'use strict';

    var canvas = document.getElementById('canvas');
    var statusLine = document.getElementById('status');
    var watching = document.body.getAttribute('data-page') === 'watch';
    var query = new URLSearchParams(window.location.search);
    var replayFile = '/tmp/watch.vxr';

    function say(text) {
        statusLine.textContent = text;
    }

    // The largest whole factor at which the 640 x 480 picture fits.
    function fitCanvas() {
        var room = document.documentElement.clientHeight - canvas.offsetTop - 8;
        var factor = Math.floor(Math.min(window.innerWidth / 640, room / 480));
        factor = Math.max(1, Math.min(4, factor));
        canvas.className = factor > 1 ? 'scale-' + factor : '';
    }

    // Where the replay comes from: ?replay=<path on this site> for tests and
    // local use, else /replay/<id> of the page's own /watch/<id>.
    function replayAddress() {
        var asked = query.get('replay');
        if (asked !== null)
            return /^\/[^\/\\]/.test(asked) ? asked : null;
        var match = /^\/watch\/([A-Za-z0-9_-]+)$/.exec(window.location.pathname);
        return match ? '/replay/' + match[1] : null;
    }

    var Module = {
        canvas: canvas,
        arguments: [],
        preRun: [],
        print: function (text) { console.log(text); },
        printErr: function (text) { console.error(text); },
        locateFile: function (name) { return '/web/' + name; },
        setStatus: function (text) { if (text) say(text); },
        onRuntimeInitialized: function () { say(watching ? 'Watching.' : 'Playing.'); }
    };
    window.Module = Module;

    Module.preRun.push(function () {
        // The game runs in its data folder, as on the desktop.
        FS.mkdirTree('/vexalon/save');
        FS.chdir('/vexalon');
        if (watching)
            return;
        // The high-score table and the settings live in the browser's
        // storage: the settings at $XDG_CONFIG_HOME/vexalon/settings.
        FS.mount(IDBFS, {}, '/vexalon/save');
        ENV.XDG_CONFIG_HOME = '/vexalon/save';
        Module.addRunDependency('saved-files');
        FS.syncfs(true, function (error) {
            if (error)
                console.error('The saved high scores and settings could not be read: ' + error);
            Module.removeRunDependency('saved-files');
        });
        // A new best score goes to the hall of fame that served this page.
        ENV.VEXALON_SCORE_URL = window.location.origin;
    });

    if (watching) {
        var fast = query.get('fast') === '1';
        Module.arguments = [fast ? '--watch-fast' : '--watch', replayFile];
        var address = replayAddress();
        Module.preRun.push(function () {
            Module.addRunDependency('replay');
            if (address === null) {
                say('No replay to watch here.');
                document.getElementById('result').textContent = 'replay: no replay address';
                return;
            }
            fetch(address, {credentials: 'same-origin'}).then(function (answer) {
                if (!answer.ok)
                    throw new Error(answer.status + ' ' + answer.statusText);
                return answer.arrayBuffer();
            }).then(function (bytes) {
                FS.writeFile(replayFile, new Uint8Array(bytes));
                Module.removeRunDependency('replay');
            }).catch(function (error) {
                say('The replay could not be loaded: ' + error.message);
                document.getElementById('result').textContent = 'replay: ' + error.message;
            });
        });
    }

    // Browsers let a page sound only after the player has done something.
    function wakeSound() {
        if (typeof SDL !== 'undefined' && SDL.audioContext && SDL.audioContext.state === 'suspended')
            SDL.audioContext.resume();
    }
    document.addEventListener('mousedown', wakeSound);
    document.addEventListener('keydown', wakeSound);
    // The right button drops a bomb, not a menu.
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    // Keys go to the game; arrows and Space must not scroll the page.
    window.addEventListener('keydown', function (event) {
        if ([' ', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home'].indexOf(event.key) >= 0)
            event.preventDefault();
    });
    window.addEventListener('resize', fitCanvas);
    fitCanvas();
    canvas.focus();

    var program = document.createElement('script');
    program.src = '/web/vexalon.js';
    document.body.appendChild(program);
}());
