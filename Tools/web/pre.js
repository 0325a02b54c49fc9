// The page's side of the browser build, run before the game's main.
// The save store lives in /data, on IndexedDB through emscripten's IDBFS: it is loaded before main
// runs (a run dependency holds main back until it is), and written back after every frame that
// committed (Engine::PersistentStorage::Flush calls Module.potionshopFlush).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.error('potionshop: the browser gives no persistent storage (' + e + '); this game will not be kept');
    return;
  }
  addRunDependency('potionshop-store');
  FS.syncfs(true, function (error) {
    if (error) console.error('potionshop: the saved game cannot be read from the browser storage: ' + error);
    removeRunDependency('potionshop-store');
  });
});

(function () {
  var running = false;  // one syncfs at a time: they would otherwise race over the same records
  var again = false;    // a flush asked for while one ran: it follows, with everything since
  Module.potionshopSaves = 0;  // flushes finished, for the page and its tests
  Module.potionshopFlush = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.error('potionshop: the game cannot be saved to the browser storage: ' + error);
      else Module.potionshopSaves++;
      if (again) {
        again = false;
        Module.potionshopFlush();
      }
    });
  };
  Module.potionshopFlushesPending = function () {
    return (running ? 1 : 0) + (again ? 1 : 0);
  };
})();

// Sound starts at the first press, as browsers ask. SDL resumes its audio context on the first
// touchstart, mousedown and keydown only, and browsers let a page start sound on a touch's end,
// not its start: on a phone the one attempt came too early and the game stayed silent. The
// context is resumed on every press that may start sound until it runs.
(function () {
  var presses = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
  function resume() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return;
    if (context.state === 'running') {
      presses.forEach(function (press) { document.removeEventListener(press, resume, true); });
      return;
    }
    if (context.state === 'suspended') context.resume().catch(function () {});
  }
  presses.forEach(function (press) { document.addEventListener(press, resume, true); });
})();
