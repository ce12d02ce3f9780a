// The page's side of the game, run before it starts: the data folder on IndexedDB (read back before the
// preference store opens, saved after each frame that wrote to it and when the page is hidden or left),
// and a reader of stored preferences for whoever drives the page.

// Mounts `folder` on IndexedDB, fills it with what was saved there, then starts the game.
Module['tarnfieldMountData'] = function (folder) {
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function (error) {
    if (error) console.error('tarnfield: the saved data cannot be read back: ' + error);
    Module['_tarnfield_start']();
  });
};

// Saves the data folder to IndexedDB. One save runs at a time; a request during one runs once it is done,
// so the last state is always the one saved.
var tarnfieldSyncing = false;
var tarnfieldSyncAgain = false;
Module['tarnfieldSync'] = function () {
  if (tarnfieldSyncing) {
    tarnfieldSyncAgain = true;
    return;
  }
  tarnfieldSyncing = true;
  FS.syncfs(false, function (error) {
    tarnfieldSyncing = false;
    if (error) console.error('tarnfield: the data cannot be saved: ' + error);
    if (tarnfieldSyncAgain) {
      tarnfieldSyncAgain = false;
      Module['tarnfieldSync']();
    }
  });
};

// The stored integer under `key`, or null when nothing is stored under it (or the game has not started).
Module['tarnfieldPref'] = function (key) {
  if (!Module['tarnfieldReady']) return null;
  var found = Module['_malloc'](4);
  try {
    var value = Module['ccall']('tarnfield_pref', 'number', ['string', 'number'], [key, found]);
    return HEAP32[found >> 2] ? value : null;
  } finally {
    Module['_free'](found);
  }
};

// Leaving the page, or sending it to the background, may be the last chance to save.
(function () {
  function save() {
    if (Module['_tarnfield_save']) Module['_tarnfield_save']();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
  window.addEventListener('pagehide', save);
})();
