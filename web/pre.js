// Runs inside the program's module before main: mounts the browser's
// persistent storage (IndexedDB) over SDL's preference folder, where the save
// file and settings live, and reads it in before the game starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/libsdl");
  FS.mount(IDBFS, {}, "/libsdl");
  addRunDependency("fitrun-persistent");
  FS.syncfs(true, function (err) {
    if (err) console.warn("fitrun: the browser's storage could not be read: " + err);
    removeRunDependency("fitrun-persistent");
  });
});

// The program's end, for whoever drives the page (web/check): its exit code,
// or "abort" when it stopped on an error. Every exit passes through quit;
// while the program only waits for the next animation frame (asyncify
// unwinds main to the browser), its real end comes later, through whenDone.
Module.quit = function (code, toThrow) {
  if (typeof Asyncify !== "undefined" && Asyncify.currData) {
    Asyncify.whenDone().then(function (ret) {
      try { exit(ret); } catch (e) { if (!(e instanceof ExitStatus)) throw e; }
    });
  } else {
    Module.fitrunExit = code;
  }
  throw toThrow;
};
var fitrunOnAbort = Module.onAbort;
Module.onAbort = function (what) {
  Module.fitrunExit = "abort";
  if (fitrunOnAbort) fitrunOnAbort(what);
};
