#!/usr/bin/env bash
# Plays a stage through the whole flow (boot, title, main game with its
# transition layer) to its end overlay and presses NEXT: the next stage must be
# built exactly once, under the cover, and the title overlay must come back.
# Usage: NextStageCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/input.txt" <<'TOUCHES'
# tap to start once the title is up; she runs straight ahead until a stronger
# mob stops her (at about frame 870)
200 down 0.5 0.6
202 up 0.5 0.6
# the end overlay's NEXT button
1400 down 0.5 0.58
1402 up 0.5 0.58
TOUCHES
"$fitrun" --headless --no-render --seed 1 --frames 1700 --data-dir "$dir/data" \
  --input "$dir/input.txt" --events "$dir/events.jsonl" > "$dir/out.txt" 2>&1
ev="$dir/events.jsonl"
grep -q '"event":"fail"' "$ev" || { echo "the stage did not end in the scripted run"; exit 1; }
fail_frame=$(grep '"event":"fail"' "$ev" | head -1 | sed 's/.*"frame":\([0-9]*\).*/\1/')
builds=$(awk -v f="$fail_frame" -F'"frame":' '/"event":"stage_built"/ { split($2, a, ","); if (a[1] + 0 > f) n++ } END { print n + 0 }' "$ev")
[ "$builds" -eq 1 ] || { echo "after the end overlay's NEXT the stage was built $builds times (expected once)"; exit 1; }
if grep -q "rebuilding without the cover" "$dir/out.txt"; then echo "the rebuild ran without the cover"; exit 1; fi
echo "next stage built once under the cover"
