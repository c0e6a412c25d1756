#!/usr/bin/env bash
# The sounds of a played stage, read from the event log (headless runs have no
# sound device): every contact of a greedy stage and the end overlay's button
# write the sound tied to them in the frame they happen; with the sound
# switched off in the options no sound starts, the choice holds across a
# restart and the save file keeps its bytes.
# Usage: SoundCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"

# One greedy stage, its end overlay's NEXT and the next title.
"$fitrun" --headless --no-render --seed 1 --autoplay greedy --stages 2 --data-dir "$dir/data-a" \
  --events "$dir/greedy.jsonl" > "$dir/greedy.log" 2>&1
python3 - "$dir/greedy.jsonl" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
sounds = {}
for e in events:
    if e["event"] == "sound":
        sounds.setdefault(e["frame"], []).append(e["name"])
landing = {"GOOD": "SE_Land", "NICE": "SE_Land", "GREAT": "SE_LandGreat", "MARVELOUS": "SE_LandGreat"}
def clip(e):
    ev = e["event"]
    if ev == "landing":
        return landing.get(e["grade"], "SE_LandPerfect")
    if ev == "duel_end":
        # The decisive bout won is heard as the mob thrown away.
        return {"won": "SE_Throw", "lost": "SE_BoutLose"}.get(e["result"])
    return {"eat": "SE_Eat", "wall": "SE_Wall", "glass": "SE_Glass", "duel_start": "SE_Push", "hole": "SE_Fall",
            "pin_hit": "SE_Pin", "clear": "SE_Clear", "stage_start": "BGM_Main"}.get(ev)
# Pins struck in quick succession (within 0.075 s of a strike heard) are one clatter.
last_strike = -1.0
def heard_recently(e):
    return e["event"] == "pin_hit" and last_strike >= 0 and e["time"] - last_strike < 0.075 - 1e-6
faults, kinds = [], set()
first_end = next(e["frame"] for e in events if e["event"] in ("clear", "fail"))
for e in events:
    want = clip(e)
    if want is None or e["frame"] > first_end:
        continue
    kinds.add(e["event"])
    if heard_recently(e):
        continue
    if e["event"] == "pin_hit":
        last_strike = e["time"]
    if want not in sounds.get(e["frame"], []):
        faults.append("frame %d: %s without %s (heard: %s)" % (e["frame"], e["event"], want, sounds.get(e["frame"], [])))
for kind in ("eat", "duel_start", "hole", "landing", "pin_hit", "clear", "stage_start"):
    if kind not in kinds:
        faults.append("the stage met no %s: the check needs a stage that does" % kind)
built = [e["frame"] for e in events if e["event"] == "stage_built"]
buttons = [f for f, names in sounds.items() if "SE_Button" in names and f > first_end]
if not buttons or (len(built) > 1 and not buttons[0] < built[1]):
    faults.append("no button sound between the end overlay and the next stage (%s)" % buttons)
titles = [f for f, names in sounds.items() if "BGM_Title" in names]
if len(titles) < 2:
    faults.append("the title music started %d times for two titles" % len(titles))
for f in faults:
    print(f)
if faults:
    sys.exit(1)
PY

# VIBRATION switched off and on again gives the long buzz, and only then.
cat > "$dir/vibration.txt" <<'TOUCHES'
200 down 0.894 0.058
202 up 0.894 0.058
220 down 0.5 0.455
222 up 0.5 0.455
240 down 0.5 0.455
242 up 0.5 0.455
TOUCHES
"$fitrun" --headless --no-render --seed 1 --frames 300 --data-dir "$dir/data-v" --input "$dir/vibration.txt" \
  --events "$dir/vibration.jsonl" > "$dir/vibration.log" 2>&1
buzz="$(grep '"event":"vibrate"' "$dir/vibration.jsonl" || true)"
[ "$(grep -c '"ms":400' <<< "$buzz")" -eq 1 ] && grep -q '"frame":242' <<< "$buzz" ||
  { echo "switching vibration on did not give one 400 ms buzz at its tap: $buzz"; exit 1; }

# The options panel: SOUND and VIBRATION off, CLOSE (the touches land on the
# buttons at 1080x2340); then a run of its own.
cat > "$dir/mute.txt" <<'TOUCHES'
200 down 0.894 0.058
202 up 0.894 0.058
220 down 0.5 0.389
222 up 0.5 0.389
240 down 0.5 0.455
242 up 0.5 0.455
260 down 0.5 0.7735
262 up 0.5 0.7735
TOUCHES
cat > "$dir/unmute.txt" <<'TOUCHES'
200 down 0.894 0.058
202 up 0.894 0.058
220 down 0.5 0.389
222 up 0.5 0.389
260 down 0.5 0.7735
262 up 0.5 0.7735
TOUCHES
run() {   # name, data folder, input file or ""
  local input=()
  [ -n "$3" ] && input=(--input "$3")
  "$fitrun" --headless --no-render --seed 1 --frames 400 --data-dir "$2" "${input[@]}" \
    --events "$dir/$1.jsonl" > "$dir/$1.log" 2>&1
}
sounds_after() { awk -F'"frame":' -v f="$2" '/"event":"sound"/ { split($2, a, ","); if (a[1] + 0 > f) n++ } END { print n + 0 }' "$dir/$1.jsonl"; }
data="$dir/data-b"
run mute "$data" "$dir/mute.txt"
settings="$data/Database/Settings.json"
save="$data/Database/SaveData.json"
[ -f "$settings" ] || { echo "closing the options after switching the sound off wrote no $settings"; exit 1; }
[ -f "$save" ] || { echo "switching vibration off wrote no save file"; exit 1; }
n=$(sounds_after mute 262)
[ "$n" -eq 0 ] || { echo "$n sounds started after the sound was switched off"; exit 1; }
save_bytes="$(od -An -tx1 "$save")"
run restart "$data" ""
n=$(sounds_after restart 0)
[ "$n" -eq 0 ] || { echo "after a restart with the sound off, $n sounds started"; exit 1; }
run unmute "$data" "$dir/unmute.txt"
[ "$(od -An -tx1 "$save")" = "$save_bytes" ] || { echo "switching the sound back on changed the save file's bytes"; exit 1; }
run again "$data" ""
n=$(sounds_after again 0)
[ "$n" -gt 0 ] || { echo "with the sound back on nothing is heard after a restart"; exit 1; }
echo "every contact heard; muting holds across a restart; the save file untouched"
