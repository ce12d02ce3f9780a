#!/usr/bin/env bash
# What a headless bot run of Level 1 sounds like, checked on the WAV file the game writes (--audio-out) with
# sox, against the cues the game logged as they played (--sound-log):
#   - the same seed and input give the same file, byte for byte;
#   - the run is heard (not silent) and never reaches full scale;
#   - its loudest moments are shots and coin pickups, not a hit or an interface sound over them;
#   - with the sound switched off in the stored settings, the file is silent from start to end.
# Usage: tests/sound/level1.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: level1.sh BUILD_DIR}
game="$build/tarnfield"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { # run NAME [extra args...]: Level 1 with the bot on a fresh store in $work/NAME
    local name=$1
    shift
    mkdir -p "$work/$name"
    "$game" --headless --autoplay --levels 1 --seed 7 --data-dir "$work/$name" \
        --audio-out "$work/$name.wav" --sound-log "$work/$name.log" "$@" >"$work/$name.out" 2>&1 ||
        { cat "$work/$name.out" >&2; fail "the game failed ($name)"; }
}

peak() { sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

run on
run again
cmp -s "$work/on.wav" "$work/again.wav" || fail "two runs on the same seed wrote different sound"

loudest=$(peak "$work/on.wav")
echo "loudest sample: $loudest of full scale"
below 0.1 "$loudest" || fail "the run is (nearly) silent: its loudest sample is $loudest"
below "$loudest" 0.999 || fail "the run reaches full scale ($loudest): it clips"
grep -q ' coinPickup$' "$work/on.log" || fail "no coin was heard being picked up"
grep -q ' pistol$' "$work/on.log" || fail "no shot was heard"

# The five loudest moments: the loudest 50 ms windows, each at least 200 ms from a louder one (a sound rings
# on over a few windows), with the cues that started in it or up to 100 ms before it. Each must hold a shot
# or a coin pickup.
rate=$(sox --i -r "$work/on.wav")
sox "$work/on.wav" -t dat - |
    awk 'NR > 2 { w = int($1 / 0.05); l = $2 < 0 ? -$2 : $2; r = $3 < 0 ? -$3 : $3; v = l > r ? l : r
                  if (v > peak[w]) peak[w] = v }
         END { for (w in peak) printf "%d %.4f\n", w, peak[w] }' | sort -k2 -gr |
    awk 'n < 5 { for (i = 1; i <= n; i++) if ($1 - kept[i] < 4 && kept[i] - $1 < 4) next
                 kept[++n] = $1; print }' >"$work/peaks"
weapons=$(sed -n 's/.*"weapon": "\([a-z]*\)".*/\1/p' "$(dirname "$0")/../../content/assets/SoundCues.json" | paste -sd'|')
while read -r window level; do
    cues=$(awk -v from="$(( window * 50 - 100 ))" -v to="$(( window * 50 + 50 ))" -v rate="$rate" \
        '{ ms = $1 * 1000 / rate; if (ms >= from && ms < to) printf "%s ", $2 }' "$work/on.log")
    echo "window at $(( window * 50 )) ms peaks at $level: ${cues:-no cue}"
    grep -Eqw "coinPickup|$weapons" <<<"$cues" ||
        fail "a loudest moment ($(( window * 50 )) ms, $level) is neither a shot nor a coin pickup: ${cues:-no cue}"
done <"$work/peaks"

# The switch off, as the settings panel stores it: the same run is silent, though the cues still play.
mkdir -p "$work/off"
sqlite3 "$work/off/prefs.db" \
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL); INSERT INTO prefs VALUES ('com.brackwater.sound', 0);"
run off
[[ $(peak "$work/off.wav") == 0.000000 ]] || fail "with the sound switched off the file is not silent ($(peak "$work/off.wav"))"
[[ -s "$work/off.log" ]] || fail "with the sound off no cue was logged: the game did not play on"
echo "PASS: heard, deterministic, loudest at shots and coins, never clipping, silent when switched off"
