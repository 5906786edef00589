// Plays the web build in Debian's Chromium, headless, as a phone with a touch screen.
//   node browser-test.mjs --url http://127.0.0.1:PORT/ --artefacts DIR [--scores URL] [--measure-seconds N]
//     [--measure-scale RATIO] [--trace FILE]
// --url serves the built page (scripts/web-build); --scores is the address of the score service's
// list, which must show the score the page sent at the game over. Screenshots go to --artefacts.
// The last check lets the bot play for --measure-seconds at the phone's viewport with a device pixel
// ratio of --measure-scale (3), and prints the frame times; --trace keeps the browser's performance
// trace of that window (DevTools' format).
// Prints one line per check and closes with "N passed, N failed".

import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const options = parseOptions(process.argv.slice(2));
const phone = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true};
const portrait = {...phone, width: 390, height: 844, isLandscape: false};
let passed = 0, failed = 0;

function parseOptions(argv) {
  const found = {url: '', artefacts: 'browser-artefacts', scores: '', 'measure-seconds': '60', 'measure-scale': '3',
    trace: ''};
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!(key in found) || i + 1 >= argv.length) throw new Error(`unknown or incomplete option ${argv[i]}`);
    found[key] = argv[i + 1];
  }
  if (!found.url) throw new Error('--url is required');
  return found;
}

function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH: run scripts/setup');
}

async function check(name, body) {
  const started = Date.now();
  try {
    const detail = await body();
    passed++;
    const seconds = ((Date.now() - started) / 1000).toFixed(1);
    console.log(`ok   ${name}${detail ? ` (${detail})` : ''} [${seconds} s]`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}: ${error.message}`);
    throw error;
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// A page of the game with its console watched: every error the page reports is kept.
async function openGame(browser, query = '', viewport = phone) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('console', (message) => { if (message.type() === 'error') page.errors.push(message.text()); });
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('requestfailed', (request) => page.errors.push(`request failed: ${request.url()}`));
  await page.emulate({viewport, userAgent: await browser.userAgent()});
  await page.goto(new URL(query, options.url).href, {waitUntil: 'load'});
  await waitForFrames(page, 1, 20000);
  return page;
}

async function waitForFrames(page, frames, timeout = 20000) {
  await page.waitForFunction((n) => window.Module && Module.inkrollStats && Module.inkrollStats.frames >= n,
    {timeout, polling: 50}, frames);
}

// The text an object of the running scene shows, by its path; null when it shows none.
function shownText(page, objectPath) {
  return page.evaluate((p) => Module.inkrollText(p), objectPath);
}

function readSaves(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/saves/prefs.json', {encoding: 'utf8'}));
    } catch (error) {
      return null;
    }
  });
}

function savedGold(saves) {
  if (!saves || !saves.gameData) return null;
  return JSON.parse(saves.gameData).gold;
}

const distanceOf = (text) => Number.parseFloat(String(text).replace(/[^0-9.]/g, ''));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function screenshot(page, name) {
  fs.mkdirSync(options.artefacts, {recursive: true});
  const file = path.join(options.artefacts, name);
  await page.screenshot({path: file});
  return file;
}

// A stroke with one finger, from a to b in CSS pixels, in small steps as a finger moves.
async function stroke(page, a, b, steps = 12) {
  const session = await page.createCDPSession();
  const at = (t) => [{x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t, id: 0}];
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(0)});
  for (let i = 1; i <= steps; i++) {
    await sleep(16);
    await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(i / steps)});
  }
  await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await session.detach();
}

// A tap as a finger makes it: down, held for a few frames, up.
async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await sleep(80);
  await page.touchscreen.touchEnd();
}

const browser = await puppeteer.launch({
  executablePath: chromiumOnPath(),
  headless: true,
  // Root has no sandbox to drop into; software WebGL stands in for a GPU.
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader', '--mute-audio'],
});

try {
  let page;
  await check('the page loads and draws without a console error', async () => {
    page = await openGame(browser, '?scene=SampleScene&seed=7');
    await waitForFrames(page, 30);
    const start = await shownText(page, 'Canvas/StartGate');
    // A new player's language is French.
    expect(start === 'Touche pour commencer', `the start text is ${JSON.stringify(start)}`);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const context = await page.evaluate(() => Module.ctx.getContextAttributes());
    expect(!context.depth && !context.antialias, `the page's WebGL context has ${JSON.stringify(context)}`);
    expect(canvas[0] === phone.width * phone.deviceScaleFactor && canvas[1] === phone.height * phone.deviceScaleFactor,
      `the canvas has ${canvas.join('x')} pixels`);
    expect(page.errors.length === 0, page.errors.join('; '));
    await screenshot(page, 'start.png');
    return `canvas ${canvas.join('x')} px`;
  });

  await check('a tap starts the run', async () => {
    expect(await shownText(page, 'Canvas/Distance') === null, 'the distance is shown before the start');
    await tap(page, {x: phone.width / 2, y: phone.height / 2});
    await page.waitForFunction(() => Module.inkrollText('Canvas/Distance') !== null,
      {timeout: 5000, polling: 50});
    expect(await shownText(page, 'Canvas/StartGate') === null, 'the start text is still shown');
  });

  await check('a drawn stroke keeps the ball rolling', async () => {
    // Under the ball, which falls from the left of the view, sloping down to the right.
    await stroke(page, {x: phone.width * 0.18, y: phone.height * 0.62}, {x: phone.width * 0.75, y: phone.height * 0.85});
    await sleep(1500);
    const before = distanceOf(await shownText(page, 'Canvas/Distance'));
    await sleep(1500);
    const after = distanceOf(await shownText(page, 'Canvas/Distance'));
    await screenshot(page, 'run.png');
    expect(after > before && after > 0, `the distance went from ${before} to ${after}`);
    expect(page.errors.length === 0, page.errors.join('; '));
    return `distance ${before} then ${after}`;
  });

  await check('the page fills a portrait phone screen', async () => {
    await page.setViewport(portrait);
    // The game takes the new size in its next frame, which a busy machine may draw late.
    const wanted = [portrait.width * portrait.deviceScaleFactor, portrait.height * portrait.deviceScaleFactor];
    await page.waitForFunction((w, h) => Module.canvas.width === w && Module.canvas.height === h,
      {timeout: 5000, polling: 50}, ...wanted).catch(() => {});
    await waitForFrames(page, (await page.evaluate(() => Module.inkrollStats.frames)) + 2);
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    await screenshot(page, 'portrait.png');
    expect(canvas[0] === wanted[0] && canvas[1] === wanted[1], `the canvas has ${canvas.join('x')} pixels`);
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollHeight, window.innerHeight]);
    expect(scroll[0] <= scroll[1], `the page scrolls: ${scroll.join(' > ')}`);
    return `canvas ${canvas.join('x')} px`;
  });

  await check('the run ends when the ball falls, with the game over shown and the best distance saved', async () => {
    await page.waitForFunction(() => Module.inkrollText('Canvas/GameOverPanel/Result/Title') !== null,
      {timeout: 60000, polling: 100});
    await page.waitForFunction(() => !Module.inkrollStats.syncing, {timeout: 5000, polling: 50});
    await sleep(1000);  // the panel slides in
    await screenshot(page, 'game-over.png');
    const saves = await readSaves(page);
    const best = saves && saves.gameData ? JSON.parse(saves.gameData).highscore : null;
    expect(best > 0, `the saved best distance is ${best}`);
    // A new player's first run is the best: the distance readout and the panel show what was saved.
    const shown = distanceOf(await shownText(page, 'Canvas/Distance'));
    const panel = distanceOf(await shownText(page, 'Canvas/GameOverPanel/Result/Score'));
    expect(shown === best && panel === best, `the readout shows ${shown} and the panel ${panel}, the save ${best}`);
    expect(page.errors.length === 0, page.errors.join('; '));
    return `best ${best}`;
  });

  await check('a record sent at the game over appears in the score service\'s list', async () => {
    if (!options.scores) return 'skipped: no --scores address';
    const data = JSON.parse((await readSaves(page)).gameData);
    // The first run of a new player is a record of the equipped ball, the game's first one: the
    // record saved at the fall is the one the game holds and sends.
    const sent = {name: data.playerName, score: data.highscoreImpulsePower, ball_name: 'LightStorm'};
    expect(sent.score > 0, `the ball's saved record is ${sent.score}`);
    const listed = async () => {
      const reply = await fetch(options.scores);
      expect(reply.ok, `the score list answers ${reply.status}`);
      return (await reply.json()).data.find((row) =>
        row.name === sent.name && row.ball_name === sent.ball_name && row.score === sent.score);
    };
    expect(!(await listed()), 'the record is listed before it was sent');
    const send = await page.evaluate(() => Module.inkrollUiCentre('Canvas/GameOverPanel/Send'));
    expect(send, 'the game over shows no send button');
    await tap(page, send);
    const until = Date.now() + 10000;
    let row;
    while (!(row = await listed())) {
      expect(Date.now() < until, `${JSON.stringify(sent)} is not in the list 10 s after the tap`);
      await sleep(200);
    }
    await screenshot(page, 'score-sent.png');
    expect(page.errors.length === 0, page.errors.join('; '));
    return `${row.name}, ${row.score}, ${row.ball_name}`;
  });
  await page.close();

  let gold = 0;
  await check('a run played to its end saves gold in the browser', async () => {
    page = await openGame(browser, '?scene=SampleScene&autoplay&seed=3');
    await page.waitForFunction(() => {
      try {
        const saves = JSON.parse(Module.FS.readFile('/saves/prefs.json', {encoding: 'utf8'}));
        return JSON.parse(saves.gameData).gold > 0 && !Module.inkrollStats.syncing;
      } catch (error) {
        return false;
      }
    }, {timeout: 180000, polling: 250});
    gold = savedGold(await readSaves(page));
    expect(page.errors.length === 0, page.errors.join('; '));
    return `gold ${gold}`;
  });

  await check('a reload keeps the saved gold', async () => {
    await page.goto(new URL('?scene=SampleScene&seed=3', options.url).href, {waitUntil: 'load'});
    await waitForFrames(page, 5);
    const after = savedGold(await readSaves(page));
    expect(after === gold, `gold ${gold} before the reload, ${after} after`);
    expect(page.errors.length === 0, page.errors.join('; '));
    return `gold ${after}`;
  });

  await check('a second tab plays without saving and leaves the first tab\'s saves as they are', async () => {
    // The first tab, open, holds the saves; the second plays a run to its end beside it (a death
    // is counted in the saved record, so a save of the second tab would change it).
    const saved = JSON.stringify(await readSaves(page));
    const said = [];
    const second = await browser.newPage();
    second.on('console', (message) => said.push(message.text()));
    await second.emulate({viewport: phone, userAgent: await browser.userAgent()});
    await second.goto(new URL('?scene=SampleScene&seed=5', options.url).href, {waitUntil: 'load'});
    await waitForFrames(second, 1);
    expect(await second.evaluate(() => Module.inkrollSavesHeld) === false, 'the second tab holds the saves too');
    expect(said.some((line) => line.includes('is in use by another game')), `the second tab said: ${said.join(' | ')}`);
    // Started and left to fall: a run of a few seconds, where the bot's runs may last minutes.
    await tap(second, {x: phone.width / 2, y: phone.height / 2});
    await second.waitForFunction(() => Module.inkrollText('Canvas/GameOverPanel/Result/Title') !== null,
      {timeout: 120000, polling: 250});
    await sleep(1000);
    const held = await page.evaluate(() => Module.inkrollSavesHeld);
    await second.close();
    // What the browser keeps is what the first tab saved: a new page reads it back.
    await page.goto(new URL('?scene=SampleScene&seed=3', options.url).href, {waitUntil: 'load'});
    await waitForFrames(page, 5);
    const keptSaves = await readSaves(page);
    const kept = savedGold(keptSaves);
    expect(held === true, 'the first tab lost the saves');
    expect(JSON.stringify(keptSaves) === saved, `the saves changed in the second tab's run: ${JSON.stringify(keptSaves)}`);
    expect(await page.evaluate(() => Module.inkrollSavesHeld) === true, 'the reloaded first tab cannot take the saves');
    return `gold ${kept} kept`;
  });
  await page.close();

  await check('the bot plays at a phone viewport: frame times', async () => {
    const viewport = {...phone, deviceScaleFactor: Number(options['measure-scale'])};
    page = await openGame(browser, '?scene=SampleScene&autoplay&seed=11', viewport);
    const first = await page.evaluate(() => Module.inkrollStats.firstFrameMs);
    const [startFrame, startSyncs] = await page.evaluate(() => [Module.inkrollStats.frames, Module.inkrollStats.syncs]);
    if (options.trace) await page.tracing.start({path: options.trace});
    await sleep(Number(options['measure-seconds']) * 1000);
    if (options.trace) await page.tracing.stop();
    const syncs = await page.evaluate((from) => Module.inkrollStats.syncs - from, startSyncs);
    const series = await page.evaluate((from) => {
      const s = Module.inkrollStats;
      const kept = Math.min(s.frames - from, s.frameMs.length);
      const last = (ring) => Array.from({length: kept}, (_, i) => ring[(s.frames - kept + i) % ring.length]);
      return {work: last(s.frameMs), engine: last(s.engineMs), draw: last(s.drawMs), present: last(s.presentMs),
        interval: last(s.intervalMs)};
    }, startFrame);
    await screenshot(page, 'autoplay.png');
    expect(series.work.length > 0, 'no frame was drawn');
    expect(page.errors.length === 0, page.errors.join('; '));
    const figures = Object.entries(series).map(([name, times]) => {
      times.sort((a, b) => a - b);
      const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
      const p99 = times[Math.min(times.length - 1, Math.floor(times.length * 0.99))];
      return `${name} mean ${mean.toFixed(2)} p99 ${p99.toFixed(2)} max ${times[times.length - 1].toFixed(2)}`;
    });
    return `first frame ${first.toFixed(0)} ms after navigation; ${series.work.length} frames at ` +
      `${viewport.width}x${viewport.height} css px, ratio ${viewport.deviceScaleFactor}, ${syncs} store writes; ` +
      `ms per frame: ${figures.join('; ')}`;
  });
} catch (error) {
  // Reported by check(); the checks after a failure depend on it.
} finally {
  await browser.close();
  console.log(`${passed} passed, ${failed} failed`);
}
process.exit(failed === 0 ? 0 : 1);
