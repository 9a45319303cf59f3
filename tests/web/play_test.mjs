// The browser build played in headless Chromium through its touch controls, as on a phone:
//   node tests/web/play_test.mjs WEB_BUILD_DIR [SCREENSHOT_DIR]
// Starts the level with the mission panel's button, takes a booster, holds gas and steering with
// two fingers at once, drags the steering wheel, drives a delivery whose saved progress must
// survive a reload, and runs a scenario given in the page's address. The game's state is read
// through its automation (lcRun in the page); a screenshot must show the level drawn.
import fs from 'node:fs';
import path from 'node:path';
import { Browser, decodePng, serve, sleep } from './browser.mjs';

const dir = process.argv[2];
const shots = process.argv[3] || dir;
if (!dir || !fs.existsSync(path.join(dir, 'loosecargo.wasm'))) {
  console.error(`usage: play_test.mjs WEB_BUILD_DIR [SCREENSHOT_DIR] (no loosecargo.wasm in '${dir}')`);
  process.exit(2);
}

const started = Date.now();
const log = (text) => console.log(`${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s  ${text}`);
let step = 'starting';
let browser = null;
let served = null;

// Scenario lines on the running game; a failed line fails the test with the game's own message.
async function run(text) {
  const r = await browser.eval(`lcRun(${JSON.stringify(text)})`);
  if (r.status !== 0) throw new Error(`automation '${text.replace(/\n/g, '; ')}' gave status ${r.status}: ${r.err.trim()}`);
  return r.out.trim().split('\n').filter((l) => l).map((l) => JSON.parse(l));
}
const get = async (p) => (await run(`get ${p}`))[0];

// Waits, in real time, until the scenario line `expect ...` holds.
async function until(check, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const r = await browser.eval(`lcRun(${JSON.stringify(`expect ${check}`)})`);
    if (r.status === 0) return;
    if (r.status === 2 || Date.now() > deadline)
      throw new Error(`'${check}' did not come true in ${seconds} s: ${(r.err || r.out || `status ${r.status}`).trim()}`);
    await sleep(100);
  }
}

// The CSS pixel a finger puts on a widget, from the game's own idea of where it is.
async function spot(widget, dx = 0, dy = 0) {
  const [w] = await run(`where ${widget}`);
  const view = await browser.eval('[innerWidth, innerHeight]');
  return { x: (w.x / w.width) * view[0] + dx, y: (1 - w.y / w.height) * view[1] + dy };
}

async function tap(widget) {
  const p = { id: 9, ...(await spot(widget)) };
  await browser.touch('touchStart', [p]);
  await sleep(80);
  await browser.touch('touchEnd', []);
  await sleep(80);
}

async function openLevel(url) {
  await browser.goto(url);
  await browser.waitFor('window.lcFirstFrameMs', 180, 'the first frame of the game (is WebGL 2 available?)');
  await until('scene.name == "F"', 60);
}

function checkDrawn(png, name) {
  const { width, height, pixels } = decodePng(png);
  const colours = new Set();
  let lit = 0;
  for (let y = 0; y < height; y += 4)
    for (let x = 0; x < width; x += 4) {
      const i = (y * width + x) * 4;
      colours.add((pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3));
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++lit;
    }
  const samples = Math.ceil(width / 4) * Math.ceil(height / 4);
  log(`${name}: ${width}x${height}, ${colours.size} colours, ${Math.round((100 * lit) / samples)} % lit`);
  if (colours.size < 40 || lit < samples / 4)
    throw new Error(`${name} looks blank (${colours.size} colours, ${lit} of ${samples} samples lit): the level was not drawn`);
}

async function main() {
  served = await serve(dir);
  step = 'launching Chromium';
  browser = await Browser.launch({ width: 1280, height: 720, log });
  const level = `${served.url}index.html?scene=F&fullscreen=0`;

  step = 'loading the level';
  await openLevel(level);
  log(`first frame after ${Math.round(await browser.eval('lcFirstFrameMs'))} ms`);
  await run('prefs clear\nload F\nwait 0.5');
  await until('panelMission.active == true', 20);
  await run('expect time.scale == 0.0001\nexpect DrivingControls.active == false');

  step = 'starting the mission by touch';
  await tap('btnMStart');
  await until('panelStore.active == true', 20);
  step = 'taking the free booster by touch';
  // The first booster is free: more time for the mission, and its button is spent.
  const timeBefore = await get('Mission 0.Mission.missionTime');
  await tap('btnTime');
  await run(`expect Mission 0.Mission.missionTime > ${timeBefore}\nexpect panelStore.UIStore.setFirstUpgrade == true\n` +
    'expect btnTime.Button.interactable == false');
  await tap('btnStoreContinue');
  await until('time.scale == 1', 20);
  await until('DrivingControls.CanvasGroup.alpha == 1', 20);

  step = 'holding gas and right together';
  const before = await get('Truck 0.Transform.position');
  const gas = { id: 1, ...(await spot('gasButton')) };
  const right = { id: 2, ...(await spot('rightButton')) };
  await browser.touch('touchStart', [gas]);
  await browser.touch('touchStart', [gas, right]);
  // The buttons ramp their values up over a few frames.
  await until('CarInput.y == 1', 10);
  await until('CarInput.x == 1', 10);
  await until('textSpeed.Text.text != "0 km/h"', 30);
  await sleep(1500);
  await run('expect CarInput.y == 1\nexpect CarInput.x == 1');
  checkDrawn(await saveShot('drive.png'), 'the drive');
  await browser.touch('touchEnd', [gas]);
  await browser.touch('touchEnd', []);
  await until('CarInput.y == 0', 10);
  await until('CarInput.x == 0', 10);
  const after = await get('Truck 0.Transform.position');
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  log(`the truck drove ${moved.toFixed(1)} m`);
  if (!(moved > 2)) throw new Error(`the truck moved only ${moved.toFixed(2)} m with the gas held`);

  step = 'the keyboard';
  await browser.key('keyDown', 'ArrowLeft', 'ArrowLeft', 37);
  await until('CarInput.x == -1', 10);
  await browser.key('keyUp', 'ArrowLeft', 'ArrowLeft', 37);
  await until('CarInput.x == 0', 10);

  step = 'the steering wheel by drag';
  await run('prefs set cControls 1\nload F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5');
  await until('steeringWheel.active == true', 20);
  await run('expect rightButton.active == false');
  const wheel = await spot('steeringWheel');
  const gas2 = { id: 3, ...(await spot('gasButton')) };
  const finger = { id: 4, x: wheel.x, y: wheel.y - 30 };
  await browser.touch('touchStart', [gas2]);
  await browser.touch('touchStart', [gas2, finger]);
  for (let i = 1; i <= 6; ++i) {
    const a = (i / 6) * (Math.PI / 2);
    await browser.touch('touchMove', [gas2, { ...finger, x: wheel.x + 30 * Math.sin(a), y: wheel.y - 30 * Math.cos(a) }]);
    await sleep(50);
  }
  await until('CarInput.x > 0.3', 10);
  await run('expect CarInput.y == 1');
  await browser.touch('touchEnd', [gas2]);
  await browser.touch('touchEnd', []);
  await until('CarInput.y == 0', 10);

  step = 'steering by tilt';
  await run('prefs set cControls 2\nload F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5');
  // Held sideways, the phone's top edge (on the left) raised by 30 degrees: a tilt to the right.
  for (const [beta, steer] of [[30, 1], [-30, -1], [0, 0]]) {
    await browser.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta, gamma: 0 });
    await until(`CarInput.x == ${steer}`, 10);
  }
  await browser.send('DeviceOrientation.clearDeviceOrientationOverride');

  step = 'a hidden page pausing the level';
  await run('expect time.scale == 1');
  const visibility = (hidden) => browser.eval(`
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange'));`);
  await visibility(true);
  await visibility(false);
  await until('panelPause.active == true', 10);
  await until('time.scale == 0.0001', 10);
  await sleep(600);  // the pause panel slides in on real time
  await tap('btnPResume');
  await until('time.scale == 1', 10);

  step = 'a delivery saved across a reload';
  // The truck is put before the depot's yard (as the level's own scenario does) and driven in.
  await run('prefs set cControls 0\nload F\nwait 0.5\nclick btnMStart\nwait 0.5\nclick btnStoreContinue\nwait 0.5\n' +
    'set Truck 0.Transform.position [-610, 1.0, 345]\nset Truck 0.Transform.rotation [0, 0, 0]\nwait 1');
  const gas3 = { id: 5, ...(await spot('gasButton')) };
  await browser.touch('touchStart', [gas3]);
  await until('Mission 0.Mission.doneMission == true', 60);
  await browser.touch('touchEnd', []);
  await run('expect prefs.CLevel == 1\nexpect panelMissionDone.active == true');
  // The store is copied to IndexedDB after the frame that changed it, and asynchronously: a frame,
  // then the copy (on a busy machine it takes longer than any fixed pause).
  await browser.eval('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');
  await browser.waitFor('lcStoreSynced()', 60, 'the saved progress copied to IndexedDB');
  await openLevel(level);
  await run('expect prefs.CLevel == 1');
  await until('labelLevel.Text.text == "Level 2"', 20);

  step = 'a scenario in the page address';
  const scenario = 'expect scene.name == "F"\nwait 0.5\nexpect panelMission.active == true\nexpect prefs.CLevel == 1';
  await browser.goto(`${level}&script=${encodeURIComponent(scenario)}`);
  const result = await browser.waitFor('window.lcScriptResult', 180, 'the scenario given in the address');
  if (result.status !== 0) throw new Error(`the address's scenario gave status ${result.status}: ${result.err}`);
  checkDrawn(await saveShot('mission_panel.png'), 'the mission panel');
}

async function saveShot(name) {
  const png = await browser.screenshot();
  fs.mkdirSync(shots, { recursive: true });
  fs.writeFileSync(path.join(shots, name), png);
  return png;
}

let failed = false;
try {
  await main();
  log('passed');
} catch (e) {
  failed = true;
  console.error(`\nFAILED while ${step}: ${e.message}`);
  if (browser) {
    const tail = browser.console.slice(-25);
    if (tail.length) console.error(`last page messages:\n  ${tail.join('\n  ')}`);
    const err = browser.stderr.join('').trim().split('\n').slice(-10);
    if (err.length && err[0]) console.error(`last Chromium messages:\n  ${err.join('\n  ')}`);
    try { await saveShot('failure.png'); console.error(`screenshot: ${path.join(shots, 'failure.png')}`); } catch { /* none */ }
  }
} finally {
  if (browser) await browser.close();
  if (served) served.server.close();
}
process.exit(failed ? 1 : 0);
