#!/usr/bin/env bash
# Plays recorded touch plans at 30, 60 and 120 fps and fails when a stage ends
# differently at another rate than at 60: the outcome (clear or fail, and the
# one the plan was recorded for), the slopes of the holes she drops through,
# the grade of each landing, and the knocked pins within 5.
#
# Usage: PlanCheck.sh FITRUN SCRATCH_DIR PLAN...
# A plan is a --input file recorded at 60 fps whose first line names its seed
# and ending: "# seed 5, ends: clear; ...". Each rate plays it resampled by
# tools/inputplan/resample.py, headless, without drawing, for one stage.
#
# Re-recording (the content changes, and a plan no longer ends as it says):
#   tools/inputplan/record.sh SEED clear     # the greedy bot plays in a window
#   tools/inputplan/record.sh SEED fail      # xdotool steers into the strongest mob
# Each writes tests/game/app/plans/seed<SEED>-<kind>.txt, plays it back at 60
# fps and refuses a recording that does not end as asked. It needs Xvfb and
# xdotool and a built fitrun (FITRUN=path to pick one).
set -euo pipefail
fitrun="$1"
dir="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
resample="$here/../../tools/inputplan/resample.py"
rm -rf "$dir"
mkdir -p "$dir"
status=0
for plan in "$@"; do
  name="$(basename "$plan" .txt)"
  header="$(head -1 "$plan")"
  seed="$(sed -n 's/^# seed \([0-9][0-9]*\), ends: \(clear\|fail\).*/\1/p' <<< "$header")"
  ends="$(sed -n 's/^# seed \([0-9][0-9]*\), ends: \(clear\|fail\).*/\2/p' <<< "$header")"
  if [[ -z "$seed" || -z "$ends" ]]; then
    echo "$plan:1: the first line must read \"# seed N, ends: clear|fail\", not \"$header\""
    status=1
    continue
  fi
  for fps in 30 60 120; do
    python3 "$resample" "$plan" 60 "$fps" "$dir/$name-$fps.txt"
    "$fitrun" --headless --no-render --seed "$seed" --fps "$fps" --stages 1 --data-dir "$dir/data-$name-$fps" \
      --input "$dir/$name-$fps.txt" --events "$dir/$name-$fps.jsonl" > "$dir/$name-$fps.log" 2>&1 &
  done
  wait
  python3 - "$name" "$ends" "$dir/$name-30.jsonl" "$dir/$name-60.jsonl" "$dir/$name-120.jsonl" <<'PY' || status=1
import json, sys
name, ends = sys.argv[1], sys.argv[2]

def summary(path):
    s = {"ending": None, "holes": [], "landings": [], "pins": None}
    for line in open(path):
        e = json.loads(line)
        ev = e["event"]
        if ev in ("clear", "fail") and s["ending"] is None:
            s["ending"] = ev
        elif ev == "hole":
            s["holes"].append(e["slope"])
        elif ev == "landing":
            s["landings"].append(e["grade"])
        elif ev == "pins":
            s["pins"] = e["count"]
    return s

runs = {fps: summary(p) for fps, p in zip((30, 60, 120), sys.argv[3:])}
ref = runs[60]
bad = []
if ref["ending"] != ends:
    bad.append(f"at 60 fps the stage ends in {ref['ending']}, the plan was recorded for a {ends}")
for fps in (30, 120):
    r = runs[fps]
    for key in ("ending", "holes", "landings"):
        if r[key] != ref[key]:
            bad.append(f"{key} at {fps} fps: {r[key]}, at 60 fps: {ref[key]}")
    if (r["pins"] is None) != (ref["pins"] is None) or (r["pins"] is not None and abs(r["pins"] - ref["pins"]) > 5):
        bad.append(f"pins at {fps} fps: {r['pins']}, at 60 fps: {ref['pins']} (5 apart at most)")
line = ", ".join(f"{fps} fps {r['ending']} holes {r['holes']} landings {r['landings']} pins {r['pins']}"
                 for fps, r in runs.items())
print(f"{name}: {line}")
for b in bad:
    print(f"{name}: {b}")
sys.exit(1 if bad else 0)
PY
done
exit $status
