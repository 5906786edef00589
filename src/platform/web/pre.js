// The page's side of the game, linked before its code (scripts/web-build).
//   - The progress lives in the browser's IndexedDB: the folder /saves is read from it before
//     the game starts, and written back after each save of the store.
//   - The page keeps the time of the first drawn frame and the work time of recent frames.

Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', '/saves']);

Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdir('/saves');
  FS.mount(IDBFS, {}, '/saves');
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('inkroll: the saved progress cannot be read from the browser: ' + error);
    removeRunDependency('saves');
  });
});

// syncing: a write to IndexedDB is under way, or another waits for it.
Module['inkrollStats'] = {firstFrameMs: 0, frames: 0, frameMs: new Float32Array(4096), syncing: false};

// One write to IndexedDB at a time; saves made meanwhile go in the next one.
Module['inkrollSyncSaves'] = (function () {
  var writing = false, again = false;
  function write() {
    writing = Module['inkrollStats'].syncing = true;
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

Module['inkrollFrameDrawn'] = function (workMs) {
  var stats = Module['inkrollStats'];
  if (stats.frames === 0) stats.firstFrameMs = performance.now();
  stats.frameMs[stats.frames % stats.frameMs.length] = workMs;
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
