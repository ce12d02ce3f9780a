// The page's side of the game, run before it starts: the data folder on IndexedDB (read back before the
// preference store opens, saved after each frame that wrote to it and when the page is hidden or left),
// and a reader of stored preferences for whoever drives the page.

// Mounts `folder` on IndexedDB, fills it with what was saved there, then starts the game.
// Without the storage the game would lose the player's progress unseen, so the page says so instead.
Module['tarnfieldMountData'] = function (folder) {
  if (typeof indexedDB === 'undefined') {
    Module['tarnfieldFailedStorage']('no IndexedDB');
    return;
  }
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function (error) {
    if (error) {
      Module['tarnfieldFailedStorage'](error);
      return;
    }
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

// The safe-area insets of the page in CSS pixels, as [left, bottom, right, top], from the probe element of
// the page (#safe-area, padded by env(safe-area-inset-*)); the game reads them after every resize.
Module['tarnfieldSafeInsets'] = function () {
  var probe = document.getElementById('safe-area');
  if (!probe) return [0, 0, 0, 0];
  var style = getComputedStyle(probe);
  return [style.paddingLeft, style.paddingBottom, style.paddingRight, style.paddingTop].map(function (v) {
    return parseFloat(v) || 0;
  });
};

// What a test (or a curious person on the console) can ask the running game, as window.tarnfield:
//   frames()                 frames drawn so far; 0 until the first frame is on the canvas
//   prefInt(key, fallback)   the stored integer under key, else fallback
//   setPrefInt(key, value)   stores value under key through the game's store (saved at the frame's end)
//   position(name)           [x, y, z] of the first scene object called name, or null
//   stats()                  "frames N: median … ms, worst … ms; draw calls …", as the desktop's --stats
// Module.tarnfieldPref(key) is prefInt with null for a key that holds nothing.
function tarnfieldWithInt(call) {
  var cell = Module['_malloc'](16);
  try {
    return call(cell);
  } finally {
    Module['_free'](cell);
  }
}
Module['tarnfieldPref'] = function (key) {
  if (!Module['tarnfieldReady']) return null;
  return tarnfieldWithInt(function (found) {
    var value = Module['ccall']('tarnfield_pref', 'number', ['string', 'number'], [key, found]);
    return HEAP32[found >> 2] ? value : null;
  });
};
window['tarnfield'] = {
  'frames': function () {
    return Module['_tarnfield_frames'] ? Module['_tarnfield_frames']() : 0;
  },
  'prefInt': function (key, fallback) {
    var value = Module['tarnfieldPref'](key);
    return value === null ? fallback : value;
  },
  'setPrefInt': function (key, value) {
    if (!Module['tarnfieldReady']) throw new Error('tarnfield: the game has not started yet');
    Module['ccall']('tarnfield_set_pref', null, ['string', 'number'], [key, value | 0]);
  },
  'stats': function () {
    return Module['_tarnfield_stats'] ? UTF8ToString(Module['_tarnfield_stats']()) : 'frames 0';
  },
  'position': function (name) {
    if (!Module['tarnfieldReady']) return null;
    return tarnfieldWithInt(function (xyz) {
      if (!Module['ccall']('tarnfield_position', 'number', ['string', 'number'], [name, xyz])) return null;
      return [HEAPF32[xyz >> 2], HEAPF32[(xyz >> 2) + 1], HEAPF32[(xyz >> 2) + 2]];
    });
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
