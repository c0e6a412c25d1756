#!/usr/bin/env bash
# Plays the same runs twice through the fitrun binary, once as pure simulation
# (--no-render) and once drawn offscreen with screenshots, and fails when the
# two event logs differ: drawing must never change what happens. Each case is
# one line: a name, the frame rate and the run's options (both runs at the
# same small screen size: the screen's shape is part of what the bot sees).
# Usage: DrawnRunCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
# the touches both this check and its sibling play, kept beside them
cp "$(dirname "$0")/SteerBothWays.txt" "$dir/input.txt"

# name fps options...
cases=(
  "greedy-stage 60 --seed 1 --autoplay greedy --stages 1"
  "random-stage 30 --seed 3 --autoplay random --stages 1"
  "touch-file 60 --seed 7 --frames 600 --input $dir/input.txt"
)

frame_of() { sed -n "s/^{\"frame\":\([0-9]*\),.*\"event\":\"$1\".*/\1/p" "$2" | head -n 1; }

for c in "${cases[@]}"; do
  read -r name fps opts <<<"$c"
  # shellcheck disable=SC2086
  "$fitrun" --headless --no-render --fps "$fps" --size 270x585 $opts --data-dir "$dir/data-$name-sim" \
    --events "$dir/$name-sim.jsonl" > "$dir/$name-sim.txt" 2>&1
  start="$(frame_of stage_start "$dir/$name-sim.jsonl")"
  [ -n "$start" ] || { echo "$name: the stage never started"; exit 1; }
  # Draw a frame early in the stage and one late in the run (the goal's, when it got there).
  late="$(frame_of pin_hit "$dir/$name-sim.jsonl")"
  [ -n "$late" ] || late="$(frame_of '[a-z_]*' <(tail -n 1 "$dir/$name-sim.jsonl"))"
  # The software GL driver leaves allocations behind at exit that a sanitizer
  # build's leak check reports once the driver is unloaded (no frames of ours);
  # this check is about the log, so the drawn run skips the leak check.
  # shellcheck disable=SC2086
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$fitrun" --headless --fps "$fps" --size 270x585 $opts --data-dir "$dir/data-$name-drawn" \
    --screenshot "$dir/$name-a.png@$((start + 30))" --screenshot "$dir/$name-b.png@$late" \
    --events "$dir/$name-drawn.jsonl" > "$dir/$name-drawn.txt" 2>&1
  for shot in a b; do
    [ -s "$dir/$name-$shot.png" ] || { echo "$name: screenshot $shot was not drawn"; exit 1; }
  done
  if ! cmp -s "$dir/$name-sim.jsonl" "$dir/$name-drawn.jsonl"; then
    echo "$name: the drawn run's event log differs from the simulation's:"
    diff "$dir/$name-sim.jsonl" "$dir/$name-drawn.jsonl" | head -n 10
    exit 1
  fi
  echo "$name: identical drawn or not, $(wc -l < "$dir/$name-sim.jsonl") events (frames $((start + 30)) and $late drawn)"
done
