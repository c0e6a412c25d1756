#!/usr/bin/env python3
"""Plays seeded stages with the autoplay bot and summarises how they went.

One headless run per seed (`--stages 1`), at most --jobs at once, for each
policy asked for; then per policy: clear rate, stage time (median and
quartiles), median pins, grade counts, where the slope let her drop, and
the causes of failure read from each run's event log (the duel she lost, by
where it happened and the fits on both sides, or how else the stage ended);
the pin grades and landing grades as histograms, the rank correlation of the
pins with her fit at the goal, how often she left the goal lane at its side
before the first pin, and how the pins counted compare with those down.

  tools/balance/balance.py                         # greedy and random, seeds 1..200
  tools/balance/balance.py --policy greedy --seeds 1-50 --bin build/debug/bin/fitrun
  tools/balance/balance.py --assets my-content     # content from a folder first

Standard library only. Exit status 1 when a run crashes or writes no report.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where each mob group stands (world z of its trigger .. its farthest mob),
# so a lost duel's z names the group. Floor 1 starts at world z 130.
SEGMENTS = [
    (0, 62, "floor 0, 1st group"),
    (62, 97.5, "floor 0, 2nd group"),
    (97.5, 130, "floor 0, 3rd group (harder)"),
    (130, 240, "floor 1, 1st group"),
    (240, 300, "floor 1, last group (hardest)"),
]


def segment_of(z):
    for lo, hi, name in SEGMENTS:
        if lo <= z < hi:
            return name
    return "elsewhere"


def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-", 1)
            seeds.extend(range(int(a), int(b) + 1))
        elif part:
            seeds.append(int(part))
    return seeds


def fit_band(f):
    lo = (f // 10) * 10
    return f"{lo}-{lo + 9}"


def run_one(binary, policy, seed, fps, assets, workdir):
    ev = os.path.join(workdir, f"{policy}-{seed}.jsonl")
    rep = os.path.join(workdir, f"{policy}-{seed}.json")
    cmd = [binary, "--headless", "--no-render", "--autoplay", policy, "--stages", "1", "--seed", str(seed),
           "--fps", str(fps), "--events", ev, "--report", rep, "--data-dir", os.path.join(workdir, f"data-{policy}-{seed}")]
    if assets:
        cmd += ["--assets", assets]
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    result = {"seed": seed, "rc": proc.returncode, "stderr": proc.stderr[-2000:]}
    try:
        with open(rep) as f:
            stages = json.load(f).get("game", {}).get("stages", [])
        result["stage"] = stages[0] if stages else None
    except (OSError, ValueError) as e:
        result["stage"] = None
        result["error"] = str(e)
    result.update(read_events(ev))
    return result


def read_events(path):
    """The story of the first stage in an event log."""
    out = {"cause": None, "drop": None, "landing": None, "duels": [], "reached": None, "goal_fall": None,
           "pins_down": None}
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except OSError:
        return out
    events = []
    for line in lines:
        try:
            events.append(json.loads(line))
        except ValueError:
            pass
    started = False
    last_duel = None
    phase = "floor 0"
    for e in events:
        name = e.get("event")
        if name == "stage_start":
            started = True
        if not started:
            continue
        if name == "duel_start":
            last_duel = e
        elif name == "duel_end":
            z = last_duel.get("z", -1) if last_duel else -1
            out["duels"].append((z, last_duel.get("fit") if last_duel else None, e.get("enemy_fit"), e.get("result")))
            if e.get("result") == "lost":
                start_fit = last_duel.get("fit") if last_duel else e.get("fit")
                mob_fit = last_duel.get("enemy_fit") if last_duel else e.get("enemy_fit")
                out["lost"] = (segment_of(z) if z >= 0 else phase, start_fit, mob_fit)
        elif name == "hole":
            out["drop"] = "hole"
            phase = "slope"
        elif name == "roll_off":
            out["drop"] = "roll_off"
            phase = "slope"
        elif name == "landing":
            out["landing"] = e.get("grade")
            phase = "floor 1"
        elif name == "goal_in":
            phase = "goal"
            out["pin_hits"] = 0
            out["goal_in_time"] = e.get("time", 0)
        elif name == "pin_hit":
            out["pin_hits"] = out.get("pin_hits", 0) + 1
        elif name == "goal_fall" and out["goal_fall"] is None:
            # Off the lane's side: how long after entering it, and after how many pins.
            out["goal_fall"] = (e.get("time", 0) - out.get("goal_in_time", 0), out.get("pin_hits", 0))
        elif name == "pins":
            out["pins_down"] = e.get("down")
            out["pins_count"] = e.get("count")
        elif name in ("clear", "fail"):
            out["reached"] = phase
            if name == "fail":
                if "lost" in out:
                    seg, f, m = out["lost"]
                    out["cause"] = f"lost a duel: {seg}"
                    out["cause_detail"] = f"her {f} v mob {m}"
                else:
                    out["cause"] = f"ended without a lost duel ({phase})"
            break
    return out


def quartiles(values):
    if len(values) < 2:
        return (values[0], values[0], values[0]) if values else (None, None, None)
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def ranks(values):
    """Average ranks (1-based) of values, ties sharing their mean rank."""
    order = sorted(range(len(values)), key=lambda i: values[i])
    r = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return r


def spearman(xs, ys):
    """Spearman's rank correlation of paired values (None for fewer than three or no spread)."""
    if len(xs) < 3:
        return None
    rx, ry = ranks(xs), ranks(ys)
    mx, my = statistics.mean(rx), statistics.mean(ry)
    sxy = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    sx = sum((a - mx) ** 2 for a in rx) ** 0.5
    sy = sum((b - my) ** 2 for b in ry) ** 0.5
    return sxy / (sx * sy) if sx > 0 and sy > 0 else None


def histogram(counter, total, order):
    return " ".join(f"{g}={counter[g]} ({100.0 * counter[g] / max(total, 1):.1f} %)" for g in order)


def summarise(policy, results):
    n = len(results)
    stages = [r["stage"] for r in results if r["stage"]]
    cleared = [s for s in stages if s.get("outcome") == "clear"]
    times = sorted(s["seconds"] for s in stages if s.get("seconds") is not None)
    pins = sorted(s["pins"] for s in cleared if s.get("pins") is not None)
    grades = collections.Counter(s.get("grade") for s in cleared)
    q1, med, q3 = quartiles(times)
    print(f"== {policy}: {n} stages (seeds {results[0]['seed']}..{results[-1]['seed']})")
    print(f"   cleared {len(cleared)}/{n} = {100.0 * len(cleared) / max(n, 1):.1f} %")
    if times:
        print(f"   stage time median {med:.1f} s (quartiles {q1:.1f} .. {q3:.1f}; range {times[0]:.1f} .. {times[-1]:.1f})")
        ct = sorted(s["seconds"] for s in cleared if s.get("seconds") is not None)
        if ct:
            print(f"   cleared stages' time median {statistics.median(ct):.1f} s ({ct[0]:.1f} .. {ct[-1]:.1f})")
    if pins:
        print(f"   median pins {statistics.median(pins):g} (of cleared stages)")
    goal_fit = sorted(s["fit_at_goal"] for s in cleared if s.get("fit_at_goal") is not None)
    if goal_fit:
        g1, gm, g3 = quartiles(goal_fit)
        print(f"   fit at the goal median {gm:g} (quartiles {g1:g} .. {g3:g}; of cleared stages)")
    order = ["GOOD", "NICE", "GREAT", "MARVELOUS", "EXCELLENT", "AWESOME", "PERFECT"]
    if grades:
        print("   pin grades (of clears) " + histogram(grades, len(cleared), order))
    paired = [(s["fit_at_goal"], s["pins"]) for s in cleared
              if s.get("fit_at_goal") is not None and s.get("pins") is not None]
    rho = spearman([a for a, _ in paired], [b for _, b in paired])
    if rho is not None:
        print(f"   pins against her fit at the goal: rank correlation {rho:.2f} over {len(paired)} clears")
        bands = collections.defaultdict(list)
        for f, p in paired:
            bands[fit_band(f)].append(p)
        print("   median pins by fit at the goal: " + ", ".join(
            f"{b} {statistics.median(v):g} (x{len(v)})" for b, v in sorted(bands.items(), key=lambda kv: int(kv[0].split('-')[0]))))
    falls = [r for r in results if r["stage"] and r["stage"].get("outcome") == "clear" and r["goal_fall"] is not None]
    if cleared:
        # Within 2 s of entering she has not reached the middle of the pins
        # (the rack begins 12 units in, the field ends about 2.4 s in).
        early = [r for r in falls if r["goal_fall"][0] < 2.0]
        print(f"   off the goal lane's side: {len(falls)} of {len(cleared)} clears; before the pins (within 2 s "
              f"of entering): {len(early)} = {100.0 * len(early) / len(cleared):.1f} % of clears, "
              f"{sum(1 for r in early if r['goal_fall'][1] <= 1)} of them with at most one pin hit")
    counted = [(r["pins_count"], r["pins_down"]) for r in results if r.get("pins_down") is not None]
    if counted:
        off = [abs(c - d) for c, d in counted]
        print(f"   pins counted against pins down at the count: within 2 in {sum(1 for o in off if o <= 2)} "
              f"of {len(off)} goals (largest gap {max(off)})")
    drops = collections.Counter(r["drop"] or "none" for r in results)
    landings = collections.Counter(r["landing"] for r in results if r["landing"])
    if drops:
        print("   slope: " + ", ".join(f"{k} {v}" for k, v in drops.most_common()))
    if landings:
        print("   landing grades (of landings) " + histogram(landings, sum(landings.values()), order))
    reached = collections.Counter(r["reached"] for r in results if r["reached"])
    if reached:
        print("   got as far as: " + ", ".join(f"{p} {reached[p]}" for p in ("floor 0", "slope", "floor 1", "goal")
                                               if reached[p]))
    causes = collections.Counter(r["cause"] for r in results if r["cause"])
    if causes:
        print("   failures:")
        for cause, count in causes.most_common():
            details = collections.Counter()
            for r in results:
                if r["cause"] == cause and r.get("cause_detail"):
                    f, m = r["cause_detail"].replace("her ", "").split(" v mob ")
                    details[f"her {fit_band(int(f))} v mob {fit_band(int(m))}"] += 1
            extra = "; ".join(f"{k} x{v}" for k, v in details.most_common(4))
            print(f"     {count:4d}  {cause}" + (f"  ({extra})" if extra else ""))
    bad = [r for r in results if r["rc"] != 0 or r["stage"] is None]
    for r in bad:
        print(f"   seed {r['seed']}: exit {r['rc']}, no stage result {r.get('error', '')}\n{r['stderr']}")
    return not bad


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "bin", "fitrun"))
    ap.add_argument("--policy", action="append", choices=["greedy", "random", "idle"],
                    help="may be given several times (default: greedy and random)")
    ap.add_argument("--seeds", default="1-200", help="e.g. 1-200 or 1,5,9-12")
    ap.add_argument("--fps", default="60")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--assets", help="passed on as --assets DIR")
    ap.add_argument("--keep", help="keep the logs and reports in this folder")
    args = ap.parse_args()
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"balance: no game binary at {args.bin} (build the release preset or pass --bin)")
    seeds = parse_seeds(args.seeds)
    policies = args.policy or ["greedy", "random"]
    workdir = args.keep or tempfile.mkdtemp(prefix="fitrun-balance-")
    os.makedirs(workdir, exist_ok=True)
    ok = True
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for policy in policies:
            futures = [pool.submit(run_one, args.bin, policy, s, args.fps, args.assets, workdir) for s in seeds]
            results = [f.result() for f in futures]
            ok = summarise(policy, results) and ok
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
