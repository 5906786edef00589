// The page's side of the game, linked before its code (scripts/web-build).
//   - The progress lives in the browser's IndexedDB: the folder /saves is read from it before
//     the game starts, and written back after each save of the store.
//   - The page keeps the time of the first drawn frame and the work time of recent frames.

Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', '/saves']);

// Two tabs of the game share one IndexedDB but each has its own copy of /saves, and the file
// system's locks are pretend: the page takes the browser's lock on the saves for as long as it
// lives (released when it closes or reloads). A tab that finds it taken plays without saving
// (Module.inkrollSavesHeld false; src/platform/Prefs.cpp). A browser without Web Locks is
// taken to have one tab.
Module['inkrollSavesHeld'] = true;

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (navigator.locks) {
    addRunDependency('savesLock');
    navigator.locks.request('inkroll-saves', {ifAvailable: true}, function (lock) {
      Module['inkrollSavesHeld'] = lock !== null;
      removeRunDependency('savesLock');
      if (lock) return new Promise(function () {});  // held until the page goes
    });
  }
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('inkroll: the saved progress cannot be read from the browser: ' + error);
    removeRunDependency('saves');
  });
});

// Kept for the last 4096 frames (over a minute at 60 Hz), frame n at n % 4096: frameMs, the work of
// the frame; engineMs, drawMs and presentMs, its phases (input and the engine's frame, the drawing
// calls, the last batch and the swap); intervalMs, the time since the previous frame began.
// syncing: a write to IndexedDB is under way, or another waits for it; syncs: writes begun.
Module['inkrollStats'] = {firstFrameMs: 0, frames: 0, lastFrameAt: 0, frameMs: new Float32Array(4096),
  engineMs: new Float32Array(4096), drawMs: new Float32Array(4096), presentMs: new Float32Array(4096),
  intervalMs: new Float32Array(4096), syncing: false, syncs: 0};

// One write to IndexedDB at a time; saves made meanwhile go in the next one.
Module['inkrollSyncSaves'] = (function () {
  var writing = false, again = false;
  function write() {
    writing = Module['inkrollStats'].syncing = true;
    Module['inkrollStats'].syncs++;
    FS.syncfs(false, function (error) {
      if (error) err('inkroll: the progress cannot be saved in the browser: ' + error);
      writing = Module['inkrollStats'].syncing = false;
      if (again) {
        again = false;
        write();
      }
    });
  }
  return function () {
    if (writing) again = true;
    else write();
  };
})();

Module['inkrollFrameDrawn'] = function (workMs, engineMs, drawMs, presentMs) {
  var stats = Module['inkrollStats'], now = performance.now(), at = stats.frames % stats.frameMs.length;
  if (stats.frames === 0) stats.firstFrameMs = now;
  stats.frameMs[at] = workMs;
  stats.engineMs[at] = engineMs;
  stats.drawMs[at] = drawMs;
  stats.presentMs[at] = presentMs;
  stats.intervalMs[at] = stats.frames === 0 ? 0 : now - workMs - stats.lastFrameAt;
  stats.lastFrameAt = now - workMs;
  stats.frames++;
};

// The text an active object of the running scene shows, by its path ("Canvas/Distance"); null when
// there is no such object or it shows no text. For the page's tests.
Module['inkrollText'] = function (path) {
  var text = ccall('inkroll_text', 'number', ['string'], [path]);
  return text ? UTF8ToString(text) : null;
};

// The centre of an active UI element of the running scene, in the page's CSS pixels from the top
// left of the canvas; null when there is none. For the page's tests.
Module['inkrollUiCentre'] = function (path) {
  var centre = ccall('inkroll_ui_centre', 'number', ['string'], [path]);
  if (!centre) return null;
  var canvas = Module['canvas'], ratio = canvas.width / canvas.clientWidth;
  return {x: HEAPF32[centre >> 2] / ratio, y: (canvas.height - HEAPF32[(centre >> 2) + 1]) / ratio};
};
