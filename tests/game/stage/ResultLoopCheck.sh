#!/usr/bin/env bash
# The loop a player comes back for, through the real program: the greedy bot
# plays three stages on a fresh data folder, then one more in a second run on
# the same folder. Every cleared stage opens its result screen (score = pins x
# 100, coins = score, doubled by BONUS x2, experience = pins), the payouts
# add up in the save record and the report, the second run starts from what
# the first saved, and the stage number starts again from 1.
# Usage: ResultLoopCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
run() {   # run N SEED STAGES
  "$fitrun" --headless --no-render --autoplay greedy --seed "$2" --stages "$3" --data-dir "$dir/data" \
    --events "$dir/events$1.jsonl" --report "$dir/report$1.json" > "$dir/out$1.txt" 2>&1 ||
    { echo "run $1 exited with $?"; cat "$dir/out$1.txt"; exit 1; }
}
run 1 1 3
run 2 2 1
python3 - "$dir" <<'PY'
import json, sys
d = sys.argv[1]
faults = []
def check(ok, what):
    if not ok:
        faults.append(what)

def results(n):
    """Per cleared stage: its pins and its result event (with the bonus, if taken)."""
    out, pins, cur = [], None, None
    for line in open(f"{d}/events{n}.jsonl"):
        e = json.loads(line)
        ev = e["event"]
        if ev == "pins":
            pins = e["count"]
        elif ev == "clear":
            cur = {"pins": pins, "result": None, "bonus": None}
            out.append(cur)
        elif ev == "result":
            check(cur is not None and cur["result"] is None, f"run {n}: a result without its clear, or two")
            if cur: cur["result"] = e
        elif ev == "bonus" and cur:
            cur["bonus"] = e["coins"]
        elif ev == "stage_built" and cur is not None:
            check(cur["result"] is not None, f"run {n}: stage {e['stage']} was built before the last clear's result")
    return out

saved_before = {"coins": 0, "exp": 0, "plays": 0}
for n, first_stage in ((1, 1), (2, 1)):
    report = json.load(open(f"{d}/report{n}.json"))["game"]
    stages = report["stages"]
    built = [json.loads(l)["stage"] for l in open(f"{d}/events{n}.jsonl") if '"stage_built"' in l]
    check(built and built[0] == first_stage, f"run {n}: the first stage built is {built[:1]}, not {first_stage} (the stage number is not saved)")
    cleared = results(n)
    check(len(cleared) == report["cleared"], f"run {n}: {len(cleared)} clears in the log, {report['cleared']} in the report")
    check(len(cleared) > 0, f"run {n}: the bot cleared nothing (seed)")
    rank = 0
    for i, c in enumerate(cleared):
        r = c["result"]
        check(r is not None, f"run {n}: clear {i + 1} opened no result screen")
        if not r: continue
        check(r["score"] == c["pins"] * 100, f"run {n}: score {r['score']} for {c['pins']} pins")
        check(r["coins"] == r["score"] and r["exp"] == c["pins"], f"run {n}: {r} pays coins = score, exp = pins")
        check(r["rank"] >= rank, f"run {n}: the rank went down to {r['rank']}")
        rank = r["rank"]
        paid = c["bonus"] if c["bonus"] is not None else r["coins"]
        check(c["bonus"] in (None, 2 * r["coins"]), f"run {n}: the bonus paid {c['bonus']} for {r['coins']}")
        s = [x for x in stages if x["outcome"] == "clear"][i]
        check(s["coins"] == paid and s["exp"] == r["exp"], f"run {n}: the report's stage {s} against the log's {paid}, {r['exp']}")
    coins = sum(s["coins"] or 0 for s in stages)
    check(report["coins"] == coins, f"run {n}: the report's coins {report['coins']} are not its stages' {coins}")
    saved = report["saved"]
    check(saved["coins"] == saved_before["coins"] + coins, f"run {n}: saved coins {saved['coins']}, expected {saved_before['coins']} + {coins}")
    check(saved["plays"] == saved_before["plays"] + len(cleared), f"run {n}: saved plays {saved['plays']}")
    saved_before = saved
record = open(f"{d}/data/Database/SaveData.json", "rb").read()
check(f'"m_HaveCoin":{saved_before["coins"]}'.encode() in record, f"the save file does not hold {saved_before['coins']} coins")
if faults:
    print("\n".join(faults))
    sys.exit(1)
print(f"result loop: {saved_before['plays']} results over two runs, {saved_before['coins']} coins saved")
PY
