// The page's side of the game, run before it starts: one tab playing at a time, the data folder on IndexedDB
// (read back before the preference store opens, saved after each frame that committed to it or logged, and
// when the page is hidden or left) with a quick copy of the store's values in local storage, and a reader of
// stored preferences for whoever drives the page.

// ---- One tab plays at a time; the data folder on IndexedDB with its generation; the quick copy ----------
// One tab of the page plays at a time: it holds a Web Lock, and a second tab shows a notice with "Play here",
// which asks the holder (over a BroadcastChannel) to save, stop and let go. Beside the data folder's files
// IndexedDB keeps a record (outside the file index, so the file system never takes it for a file) of the
// generation of the saved files and of the tab that owns the game. A tab that takes the game writes itself as
// the owner before it reads the files; before each save a tab checks that it still owns the game and that
// the stored generation is not newer than its own, and bumps the generation in the same transaction as the
// files: an older tab never saves over newer progress. Every commit of the store also writes the store's
// values synchronously to local storage, with the generation of the save that will carry them; a start
// takes them when they are newer than the files, so a commit survives a close that no save outlived.
var tarnfieldData = {
  folder: null,
  tab: Date.now().toString(36) + '-' + Math.random().toString(36).slice(2),
  generation: 0, // of the files read back, of a copy taken, or of the last save begun
  owned: false, // this tab took the game and has not given it up
  loaded: false, // the data folder was read back: its files may be saved
  stopped: false, // given up or taken over: nothing runs or saves here any more
  release: null, // lets go of the lock
  taken: null, // a newer copy's values, set again once the store opens
  saving: false,
  again: false,
  force: false, // a commit since the last save: the store's files are saved whatever their times say
  waiting: []
};
var TarnfieldRecordKey = 'tarnfield.generation';
var TarnfieldCopyKey = 'tarnfield.prefs';
var TarnfieldLock = 'tarnfield.play';
var TarnfieldPlayHereKey = 'tarnfield.play-here';
// How long "Play here" waits for the playing tab to let go before it takes the lock from it.
var TarnfieldAnswerMs = 8000;
var tarnfieldChannel = window.BroadcastChannel ? new BroadcastChannel(TarnfieldLock) : null;

// The page's record store: a transaction on the object store the file system keeps its files in.
function tarnfieldTransaction(mode, callback) {
  IDBFS.getDB(tarnfieldData.folder, function (error, db) {
    if (error) return callback(error);
    var transaction;
    try {
      transaction = db.transaction([IDBFS.DB_STORE_NAME], mode);
    } catch (e) {
      return callback(e);
    }
    var ended = false;
    function end(error) {
      if (!ended) {
        ended = true;
        callback(error, null);
      }
    }
    transaction.oncomplete = function () { end(null); };
    transaction.onerror = transaction.onabort = function () { end(transaction.error || 'the transaction was aborted'); };
    callback(null, transaction.objectStore(IDBFS.DB_STORE_NAME));
  });
}

function tarnfieldReadCopy() {
  try {
    var text = localStorage.getItem(TarnfieldCopyKey);
    return text ? JSON.parse(text) : null;
  } catch (e) {
    return null; // no local storage (or a copy that is not ours): IndexedDB alone keeps the progress
  }
}

function tarnfieldWriteCopy(generation, valuesJson) {
  try {
    localStorage.setItem(TarnfieldCopyKey,
      '{"generation":' + generation + ',"owner":' + JSON.stringify(tarnfieldData.tab) + ',"values":' + valuesJson + '}');
  } catch (e) {
    // Full or refused: IndexedDB still gets the save.
  }
}

// Mounts `folder` on IndexedDB, then plays when no other tab does (or says so and offers to play here).
// Without the storage the game would lose the player's progress unseen, so the page says so instead.
Module['tarnfieldMountData'] = function (folder) {
  if (typeof indexedDB === 'undefined') {
    Module['tarnfieldFailedStorage']('no IndexedDB');
    return;
  }
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  tarnfieldData.folder = folder;
  var playHere = false;
  try {
    playHere = sessionStorage.getItem(TarnfieldPlayHereKey) === '1';
    sessionStorage.removeItem(TarnfieldPlayHereKey);
  } catch (e) {}
  // Without Web Locks no tab can know of another: this one takes the game, and an older one stops when it
  // finds the newer owner at its next save or commit.
  if (!navigator.locks) return tarnfieldPlay();
  if (playHere) return tarnfieldAskToPlay();
  navigator.locks.request(TarnfieldLock, { ifAvailable: true }, function (lock) {
    if (!lock) {
      tarnfieldShowNotice(tarnfieldAskToPlay);
      return;
    }
    return tarnfieldHold();
  }).catch(tarnfieldLost);
};

// Holds the lock until this tab gives the game up, and plays meanwhile.
function tarnfieldHold() {
  return new Promise(function (release) {
    tarnfieldData.release = release;
    tarnfieldPlay();
  });
}

function tarnfieldLetGo() {
  var release = tarnfieldData.release;
  tarnfieldData.release = null;
  if (release) release();
}

// Takes the game (this tab becomes the owner in IndexedDB), reads the data folder back, takes the quick copy
// when it is newer than the files, and starts the game.
function tarnfieldPlay() {
  tarnfieldHideNotice();
  tarnfieldTransaction('readwrite', function (error, store) {
    if (store) {
      var request = store.get(TarnfieldRecordKey);
      request.onsuccess = function () {
        var record = request.result || { generation: 0 };
        tarnfieldData.generation = record.generation | 0;
        store.put({ generation: tarnfieldData.generation, owner: tarnfieldData.tab }, TarnfieldRecordKey);
      };
      return;
    }
    // The transaction is over; an error leaves the game in memory and in the quick copy only.
    if (error) console.error('tarnfield: the saved data cannot be read back: ' + error);
    tarnfieldData.owned = true;
    FS.syncfs(true, function (error) {
      if (error) {
        Module['tarnfieldFailedStorage'](error);
        return;
      }
      if (tarnfieldData.stopped) return;
      tarnfieldData.loaded = true;
      var copy = tarnfieldReadCopy();
      var values = '{}';
      if (copy && copy.values && (copy.generation | 0) > tarnfieldData.generation) {
        console.log('tarnfield: the last values committed (generation ' + copy.generation +
          ') are newer than the saved data (generation ' + tarnfieldData.generation + '); taking them');
        tarnfieldData.taken = copy.values;
        tarnfieldData.generation = copy.generation | 0;
        values = JSON.stringify(copy.values);
      }
      // This tab's copy from now on: an older tab that finds it stops writing its own.
      tarnfieldWriteCopy(tarnfieldData.generation, values);
      Module['_tarnfield_start']();
    });
  });
}

// Sets the values of a newer copy again once the store is open (the game calls it before its scene loads).
Module['tarnfieldRestoreValues'] = function () {
  var values = tarnfieldData.taken;
  tarnfieldData.taken = null;
  if (!values) return;
  Object.keys(values).forEach(function (key) {
    Module['ccall']('tarnfield_set_pref', null, ['string', 'number'], [key, values[key] | 0]);
  });
};

// The quick copy of the store's values after a commit, with the generation of the save that will carry them.
Module['tarnfieldKeepValues'] = function (valuesJson) {
  if (!tarnfieldData.owned) return;
  var copy = tarnfieldReadCopy();
  if (copy && copy.owner && copy.owner !== tarnfieldData.tab) return tarnfieldLost();
  tarnfieldWriteCopy(tarnfieldData.generation + 1, valuesJson);
};

// Saves the data folder to IndexedDB; `committed` after a commit of the store, `done` told when the save
// (or the one it joins) has ended. One save runs at a time; a request during one runs once it is done, so the
// last state is always the one saved.
Module['tarnfieldSync'] = function (committed, done) {
  if (committed) tarnfieldData.force = true;
  if (done) tarnfieldData.waiting.push(done);
  if (tarnfieldData.saving) {
    tarnfieldData.again = true;
    return;
  }
  tarnfieldSave();
};

function tarnfieldSave() {
  var data = tarnfieldData;
  var force = data.force;
  var waiting = data.waiting;
  var stale = false;
  data.saving = true;
  data.again = false;
  data.force = false;
  data.waiting = [];
  function finish(error) {
    data.saving = false;
    if (error) console.error('tarnfield: the data cannot be saved: ' + error);
    if (stale) tarnfieldLost();
    waiting.forEach(function (done) { done(error); });
    if (data.again || data.waiting.length) tarnfieldSave();
  }
  if (!data.owned || !data.loaded) return finish(null);
  tarnfieldTransaction('readwrite', function (error, store) {
    if (!store) return finish(error);
    var request = store.get(TarnfieldRecordKey);
    request.onsuccess = function () {
      var record = request.result || { generation: 0 };
      if ((record.owner && record.owner !== data.tab) || (record.generation | 0) > data.generation) {
        stale = true; // another tab took the game, or saved newer progress: nothing is written
        return;
      }
      var remote = {};
      var cursor = store.index('timestamp').openKeyCursor();
      cursor.onsuccess = function () {
        var entry = cursor.result;
        if (entry) {
          remote[entry.primaryKey] = entry.key.getTime();
          entry.continue();
          return;
        }
        // The files as they are now and the generation they are saved under, in one go: a commit after
        // this is copied with the next generation.
        data.generation += 1;
        var mount = FS.lookupPath(data.folder).node.mount;
        IDBFS.getLocalSet(mount, function (error, local) {
          if (error) throw error;
          Object.keys(local.entries).forEach(function (path) {
            var always = /\/prefs\.db[^/]*$/.test(path) && force;
            if (!always && remote[path] === local.entries[path].timestamp.getTime()) return;
            IDBFS.loadLocalEntry(path, function (error, entry) {
              if (error) throw error;
              store.put(entry, path);
            });
          });
          Object.keys(remote).forEach(function (path) {
            if (!local.entries[path]) store.delete(path);
          });
        });
        store.put({ generation: data.generation, owner: data.tab }, TarnfieldRecordKey);
      };
    };
  });
}

// Another tab asked for the game: save, stop and let go, then say where the game is.
function tarnfieldGiveUp() {
  var data = tarnfieldData;
  if (!data.release || data.stopped) return;
  if (!data.loaded) {
    data.stopped = true;
    data.owned = false;
    tarnfieldLetGo();
    tarnfieldShowNotice(tarnfieldPlayHereAgain);
    return;
  }
  if (Module['_tarnfield_stop']) Module['_tarnfield_stop']();
  data.stopped = true;
  Module['tarnfieldSync'](true, function () {
    data.owned = false;
    tarnfieldLetGo();
    tarnfieldShowNotice(tarnfieldPlayHereAgain);
  });
}

// This tab no longer owns the game (its lock was taken, or a newer tab saved): stop without saving.
function tarnfieldLost() {
  var data = tarnfieldData;
  if (data.stopped && !data.owned) return;
  data.owned = false;
  data.stopped = true;
  if (Module['_tarnfield_stop']) Module['_tarnfield_stop']();
  tarnfieldLetGo();
  tarnfieldShowNotice(tarnfieldPlayHereAgain);
}

// "Play here" in a tab that could not start: ask the holder to let go, and play once it has. A holder that
// does not answer (a tab frozen in the background) has the lock taken from it after a while; its later saves
// are refused by the owner record.
function tarnfieldAskToPlay() {
  var granted = false;
  var controller = window.AbortController ? new AbortController() : null;
  // A request whose lock was granted and then taken (a steal by a later tab) ends in a rejection: this tab
  // lost the game. The first request, aborted before its grant, ends in one too, and means nothing.
  var request = function (options) {
    var held = false;
    navigator.locks.request(TarnfieldLock, options, function () {
      held = granted = true;
      return tarnfieldHold();
    }).catch(function () {
      if (held) tarnfieldLost();
    });
  };
  request(controller ? { signal: controller.signal } : {});
  if (tarnfieldChannel) tarnfieldChannel.postMessage({ type: 'give-up', from: tarnfieldData.tab });
  setTimeout(function () {
    if (granted || !controller) return;
    controller.abort();
    request({ steal: true });
  }, TarnfieldAnswerMs);
}

// "Play here" in a tab whose game was stopped: its runtime holds an older state, so the page loads again
// and asks for the game as it starts.
function tarnfieldPlayHereAgain() {
  try {
    sessionStorage.setItem(TarnfieldPlayHereKey, '1');
  } catch (e) {}
  location.reload();
}

if (tarnfieldChannel) {
  tarnfieldChannel.onmessage = function (event) {
    if (event.data && event.data.type === 'give-up') tarnfieldGiveUp();
  };
}

// The page's notice (#elsewhere, with its #play-here button): the game is open in another tab. The loading
// line under it is hidden while it shows.
function tarnfieldNotice(shown) {
  var notice = document.getElementById('elsewhere');
  var status = document.getElementById('status');
  if (notice) notice.hidden = !shown;
  if (status) status.style.visibility = shown ? 'hidden' : '';
  return notice;
}

function tarnfieldShowNotice(onPlay) {
  var button = document.getElementById('play-here');
  if (!tarnfieldNotice(true) || !button) return;
  button.disabled = false;
  button.onclick = function () {
    button.disabled = true;
    onPlay();
  };
}

function tarnfieldHideNotice() {
  tarnfieldNotice(false);
}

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
//   audio()                  the sound: {state, plays, paused, queued, underruns, latency}: the audio
//                            context's state ("suspended" until the first touch, "running", or "none"
//                            without a device), the sounds started so far, whether the mix is paused,
//                            the frames' blocks waiting in the device (-1: none), the times it ran dry,
//                            and its own output latency in seconds (null where the browser does not say)
//   playTestSound()          plays a quarter second of a 660 Hz tone through the game's mixer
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
  'audio': function () {
    var audio = Module['tarnfieldAudio'];
    var context = audio ? audio['context'] : null;
    var game = Module['tarnfieldReady'] ? JSON.parse(UTF8ToString(Module['_tarnfield_sound']())) :
      {'plays': 0, 'paused': false, 'queued': -1, 'underruns': -1};
    game['state'] = context ? context.state : 'none';
    game['latency'] = context && typeof context.baseLatency == 'number' ?
      context.baseLatency + (context.outputLatency || 0) : null;
    return game;
  },
  'playTestSound': function () {
    if (Module['tarnfieldReady']) Module['_tarnfield_sound_test']();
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
