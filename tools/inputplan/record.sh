#!/usr/bin/env bash
# Records a touch plan by playing stage 1 of a seed in a game window (on a
# private Xvfb display), for the frame-rate check tests/program/PlanCheck.sh.
#
#   tools/inputplan/record.sh SEED clear|fail [OUT.txt]
#
# clear: the greedy bot plays in the window; its touches take the same path as
#        a finger's, and --record writes them.
# fail:  xdotool plays: it taps the title until the run starts, then drags the
#        mouse (the window's finger) into the lane of the strongest mob before
#        the first slope (off the middle lane) and holds it there until the stage ends.
# The window runs at --fps 60 with the fixed frame time --record implies, so the
# plan is in 60 fps frames however slowly the window draws. The recording is
# then settled (resample.py --start: the start tap moved to 3 s, the taps the
# title was not ready for dropped) and checked headless at 60 fps: it must end
# as asked, or the script fails and writes nothing.
# OUT defaults to tests/game/app/plans/seed<SEED>-<clear|fail>.txt.
# FITRUN names the binary (default: build/release/bin/fitrun, else build/debug/bin/fitrun).
# Needs Xvfb and xdotool.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
seed="${1:-}"
kind="${2:-}"
if [[ ! "$seed" =~ ^[0-9]+$ || ( "$kind" != clear && "$kind" != fail ) ]]; then
  echo "usage: record.sh SEED clear|fail [OUT.txt]" >&2
  exit 2
fi
out="${3:-$repo/tests/game/app/plans/seed$seed-$kind.txt}"
fitrun="${FITRUN:-}"
if [[ -z "$fitrun" ]]; then
  fitrun="$repo/build/release/bin/fitrun"
  [[ -x "$fitrun" ]] || fitrun="$repo/build/debug/bin/fitrun"
fi
[[ -x "$fitrun" ]] || { echo "record.sh: no fitrun binary at $fitrun (build it or set FITRUN)" >&2; exit 2; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" > /dev/null || { echo "record.sh: $tool is not installed" >&2; exit 2; }
done

work="$(mktemp -d)"
pids=()
cleanup() {
  # The game first, then the display; each is waited for, so Xvfb removes its lock.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2> /dev/null || true
    wait "${pids[i]}" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 90 120); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=":$n"; break; fi
done
[[ -n "$display" ]] || { echo "record.sh: no free X display between :90 and :120" >&2; exit 1; }
# A small window draws faster; touches are recorded as fractions of the screen.
w=270 h=585
Xvfb "$display" -screen 0 400x700x24 > "$work/xvfb.log" 2>&1 &
pids+=($!)
sleep 1

args=(--seed "$seed" --fps 60 --stages 1 --size "${w}x$h" --msaa 0 --no-vsync
      --data-dir "$work/data" --record "$work/raw.txt" --events "$work/events.jsonl")
[[ "$kind" == clear ]] && args+=(--autoplay greedy)
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$fitrun" "${args[@]}" > "$work/game.log" 2>&1 &
game=$!
pids+=($game)

has_event() { grep -q "\"event\":\"$1\"" "$work/events.jsonl" 2> /dev/null; }
wait_for() {   # wait_for EVENT SECONDS
  local end=$((SECONDS + $2))
  until has_event "$1"; do
    kill -0 "$game" 2> /dev/null || return 1
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

if [[ "$kind" == fail ]]; then
  export DISPLAY="$display"
  wid="$(xdotool search --sync --name '^fitrun$' | head -1)"
  wait_for stage_built 120 || { echo "record.sh: the stage was not built (see $work/game.log)" >&2; exit 1; }
  # The lane of the strongest mob before the first slope off the middle lane
  # she starts in, so that she is steered into it (the layout event: [x, z, fit]).
  lane="$(python3 - "$work/events.jsonl" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e.get("event") == "layout":
        mobs = [m for m in e["mobs"] if m[1] < 150 and m[0] != 0] or e["mobs"]
        print(max(mobs, key=lambda m: m[2])[0])
        break
PY
)"
  px() { python3 -c "print(round(($1) * $w))"; }
  py=$(python3 -c "print(round(0.7 * $h))")
  # Tap until the title lets the run start.
  end=$((SECONDS + 120))
  until has_event stage_start; do
    ((SECONDS < end)) || { echo "record.sh: the run never started" >&2; exit 1; }
    xdotool mousemove --window "$wid" "$(px 0.5)" "$py" click 1
    sleep 0.7
  done
  # Hold a finger down and drag it to the lane: a drag across 0.99 of the
  # width moves her 6.75 to the side.
  sleep 0.5
  xdotool mousemove --window "$wid" "$(px 0.5)" "$py" mousedown 1
  target=$(python3 -c "print(0.5 + $lane / 6.75 * 0.99)")
  for i in 1 2 3 4 5 6; do
    sleep 0.1
    xdotool mousemove --window "$wid" "$(px "0.5 + ($target - 0.5) * $i / 6")" "$py"
  done
  end=$((SECONDS + 600))
  until has_event fail || has_event clear; do
    kill -0 "$game" 2> /dev/null || break
    ((SECONDS < end)) || break
    sleep 0.3
  done
  xdotool mouseup 1
fi

wait_for clear 900 || wait_for fail 1 || { echo "record.sh: the stage did not end (see $work/game.log)" >&2; exit 1; }
# The run ends after the stage (--stages 1).
for _ in $(seq 1 100); do kill -0 "$game" 2> /dev/null || break; sleep 0.2; done

start="$(python3 - "$work/events.jsonl" "$work/raw.txt" <<'PY'
import json, sys
begun = next(json.loads(l)["frame"] for l in open(sys.argv[1]) if '"event":"stage_start"' in l)
downs = [int(l.split()[0]) for l in open(sys.argv[2]) if l.split()[1:2] == ["down"] and int(l.split()[0]) <= begun]
print(downs[-1])
PY
)"
python3 "$here/resample.py" --start "$start" 3.0 "$work/raw.txt" 60 "$work/settled.txt"

# Played headless at 60 fps, the settled plan must end as asked.
"$fitrun" --headless --no-render --seed "$seed" --fps 60 --stages 1 --data-dir "$work/check" \
  --input "$work/settled.txt" --events "$work/check.jsonl" > "$work/check.log" 2>&1
if ! grep -q "\"event\":\"$kind\"" "$work/check.jsonl"; then
  echo "record.sh: played back, the plan does not end in a $kind (window: $(grep -o '"event":"\(clear\|fail\)"' "$work/events.jsonl" | head -1))" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
{
  echo "# seed $seed, ends: $kind; recorded in a window at 60 fps by tools/inputplan/record.sh $seed $kind"
  grep -v '^#' "$work/settled.txt"
} > "$out"
echo "record.sh: $out ($(grep -vc '^#' "$out") touches, ends: $kind)"
