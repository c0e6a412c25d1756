#!/usr/bin/env bash
# Runs a touch session through the fitrun binary twice from a script and once
# more from the first run's recording, and fails when the event logs or the
# recordings differ: a headless replay must repeat the session exactly.
# Usage: ReplayCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
# the touches both this check and its sibling play, kept beside them
cp "$(dirname "$0")/SteerBothWays.txt" "$dir/input.txt"
run() {
  "$fitrun" --headless --no-render --seed 7 --frames 600 --data-dir "$dir/data-$1" \
    --input "$2" --record "$dir/rec-$1.txt" --events "$dir/events-$1.jsonl" > "$dir/out-$1.txt" 2>&1
}
run a "$dir/input.txt"
run b "$dir/input.txt"
run c "$dir/rec-a.txt"
grep -q '"event":"stage_start"' "$dir/events-a.jsonl" || { echo "the scripted tap did not start the stage"; exit 1; }
for x in b c; do
  cmp "$dir/events-a.jsonl" "$dir/events-$x.jsonl" || { echo "event logs of runs a and $x differ"; exit 1; }
  cmp "$dir/rec-a.txt" "$dir/rec-$x.txt" || { echo "recordings of runs a and $x differ"; exit 1; }
done
echo "replays identical: $(wc -l < "$dir/events-a.jsonl") events"
