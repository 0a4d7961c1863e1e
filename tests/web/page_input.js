// The play page's canvas read and driven over the DevTools protocol: its
// pixels, the mouse in picture coordinates, keys, and what the forged data
// draw where (the table at x 250 from y 100, 18 a row; the Play button at
// (320, 318); the health bar from (80, 16), a pixel a point).
'use strict';

const {sleep} = require('./cdp.js');

// The canvas's pixels of a rectangle as [r, g, b] triples, row by row.
function pixels(x, y, w, h) {
    return `(function () {
        var c = document.getElementById('canvas');
        var d = c.getContext('2d').getImageData(${x}, ${y}, ${w}, ${h}).data;
        var out = [];
        for (var i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]);
        return JSON.stringify(out);
    })()`;
}

async function pixel(chrome, x, y) {
    return JSON.parse(await chrome.evaluate(pixels(x, y, 1, 1)))[0];
}

async function region(chrome, x, y, w, h) {
    return await chrome.evaluate(pixels(x, y, w, h));
}

// Where the canvas's picture pixel (x, y) is in the page.
async function pagePoint(chrome, x, y) {
    const box = JSON.parse(await chrome.evaluate(
        "JSON.stringify(document.getElementById('canvas').getBoundingClientRect())"));
    return {x: box.left + (x + 0.5) * box.width / 640, y: box.top + (y + 0.5) * box.height / 480};
}

async function moveMouse(chrome, x, y) {
    const at = await pagePoint(chrome, x, y);
    await chrome.call('Input.dispatchMouseEvent', {type: 'mouseMoved', x: at.x, y: at.y});
}

async function click(chrome, x, y) {
    const at = await pagePoint(chrome, x, y);
    await chrome.call('Input.dispatchMouseEvent', {type: 'mouseMoved', x: at.x, y: at.y});
    for (const type of ['mousePressed', 'mouseReleased']) {
        await chrome.call('Input.dispatchMouseEvent', {type, x: at.x, y: at.y, button: 'left', clickCount: 1});
        await sleep(60);
    }
}

const keys = {
    space: {key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' '},
    d: {key: 'd', code: 'KeyD', windowsVirtualKeyCode: 68, text: 'd'},
    escape: {key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27},
    enter: {key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r'},
    w: {key: 'w', code: 'KeyW', windowsVirtualKeyCode: 87, text: 'w'},
    e: {key: 'e', code: 'KeyE', windowsVirtualKeyCode: 69, text: 'e'},
    b: {key: 'b', code: 'KeyB', windowsVirtualKeyCode: 66, text: 'b'},
    right: {key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39},
};

async function key(chrome, name, holdMs) {
    await chrome.call('Input.dispatchKeyEvent', Object.assign({type: 'keyDown'}, keys[name]));
    await sleep(holdMs || 60);
    await chrome.call('Input.dispatchKeyEvent', Object.assign({type: 'keyUp'}, keys[name]));
}

async function waitUntil(test, timeoutMs) {
    const until = Date.now() + timeoutMs;
    while (Date.now() < until) {
        if (await test())
            return true;
        await sleep(100);
    }
    return false;
}

function same(a, b) {
    return a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
}

// The main menu's buttons: the left ends of Play, Authors and Quit share one
// fill, the gaps between them have another.
async function menuShown(chrome) {
    const play = await pixel(chrome, 270, 310);
    return same(play, await pixel(chrome, 270, 348)) && same(play, await pixel(chrome, 270, 386)) &&
           !same(play, await pixel(chrome, 270, 337));
}

// The game screen: the health bar's first pixel is green.
async function inGame(chrome) {
    const p = await pixel(chrome, 81, 16);
    return p[0] < 40 && p[1] > 120 && p[2] < 40;
}

// How many pixels of two equal rectangles differ.
function differing(a, b) {
    const pa = JSON.parse(a);
    const pb = JSON.parse(b);
    let n = 0;
    for (let i = 0; i < pa.length; ++i)
        n += same(pa[i], pb[i]) ? 0 : 1;
    return n;
}


// 1 while the health bar reaches `points` (its pixel at 80 + points - 1 is green).
async function healthAt(chrome, points) {
    const p = await pixel(chrome, 80 + points - 1, 16);
    return p[0] < 40 && p[1] > 120 && p[2] < 40;
}

// Presses or lets go of `button` over the picture's (x, y).
async function mouseButton(chrome, x, y, button, type) {
    const at = await pagePoint(chrome, x, y);
    await chrome.call('Input.dispatchMouseEvent', {type, x: at.x, y: at.y, button, clickCount: 1});
}

// Opens `base`/play and skips both splashes with a key each; throws unless
// the main menu shows.
async function openMenu(chrome, base) {
    await chrome.call('Page.navigate', {url: base + '/play'});
    if (!(await waitUntil(async () => {
            const p = await pixel(chrome, 320, 240).catch(() => [0, 0, 0]);
            return p[0] + p[1] + p[2] > 60;
        }, 60000)))
        throw new Error('the engine splash did not show');
    await key(chrome, 'space');
    await sleep(500);
    await key(chrome, 'space');
    if (!(await waitUntil(() => menuShown(chrome), 15000)))
        throw new Error('the main menu did not appear');
}

module.exports = {pixel, region, moveMouse, click, key, waitUntil, menuShown, inGame, differing, healthAt,
                  mouseButton, openMenu};
