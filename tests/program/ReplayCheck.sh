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
cat > "$dir/input.txt" <<'TOUCHES'
# tap to start once the title is up, then steer both ways
230 down 0.5 0.7
232 move 0.45 0.7
240 move 0.3 0.7
260 move 0.6 0.7
280 move 0.7 0.7
300 up 0.7 0.7
320 down 0.5 0.7
340 move 0.2 0.7
380 up 0.2 0.7
TOUCHES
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
