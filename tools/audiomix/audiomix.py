#!/usr/bin/env python3
"""Mixes the sounds of a run into a WAV file, from its event log, to listen to
a headless run (which has no sound device) and to check the mix.

    tools/audiomix/audiomix.py EVENTS.jsonl OUT.wav [--table AudioData.json] [--assets DIR]
                               [--fps F] [--from SECONDS] [--to SECONDS]

Each `sound` event starts its clip at its frame's real time (frame / --fps, the
run's fixed frame rate, default 60: sound plays on real time, also while the
game's clock stands still behind the result screen); the clip of an id
is the one the audio table names (the importer's output, by default
build/release/generated-assets/_GameData/AudioData.json, else the debug
build's), read from assets/<FilePath_JP>.wav. Music loops until the next music
starts, and fades out as the game fades it: over 2.5 s from a `fail` event
(the wait before the failed overlay) and over 0.6 s from a `clear`. Effects
play once, on ten channels as the game's audio manager has them: an effect
starting while ten play cuts the least important one (the table's Prio, a
larger number less important). The mix is
44.1 kHz 16-bit mono, written without limiting, and the tool prints its peak,
the samples that would clip (at or past full scale) and the silent stretches
(under -50 dBFS for 0.5 s or more) between the first and the last sound.
Standard library only; exits 1 when the mix clips, 2 on bad input.
"""
import argparse
import array
import json
import math
import os
import sys
import wave

RATE = 44100
FAIL_FADE, CLEAR_FADE = 2.5, 0.6
CHANNELS = 10
SILENT = 10 ** (-50 / 20)
GAP = 0.5
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def load_table(path):
    """id -> (clip path, priority), the first row of an id winning."""
    table = {}
    for sheet in json.load(open(path, encoding="utf-8"))["sheets"]:
        for row in sheet["list"]:
            table.setdefault(row["Id"], (row["FilePath_JP"], int(row["Prio"])))
    return table


def load_clip(path):
    """The clip's samples as floats at RATE (linear interpolation)."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("%s: not 16-bit PCM" % path)
        channels, rate = w.getnchannels(), w.getframerate()
        raw = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        raw.byteswap()
    mono = [sum(raw[i:i + channels]) / channels / 32768.0 for i in range(0, len(raw), channels)]
    if rate == RATE:
        return mono
    n = int(len(mono) * RATE / rate)
    out = []
    for i in range(n):
        x = i * rate / RATE
        k = int(x)
        f = x - k
        a = mono[k]
        b = mono[k + 1] if k + 1 < len(mono) else 0.0
        out.append(a + (b - a) * f)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("events")
    ap.add_argument("out")
    ap.add_argument("--table")
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--fps", type=float, default=60.0)
    ap.add_argument("--from", dest="start", type=float, default=0.0)
    ap.add_argument("--to", dest="end", type=float)
    args = ap.parse_args()

    table_path = args.table
    if not table_path:
        for preset in ("release", "debug"):
            p = os.path.join(ROOT, "build", preset, "generated-assets", "_GameData", "AudioData.json")
            if os.path.isfile(p):
                table_path = p
                break
    if not table_path or not os.path.isfile(table_path):
        print("no audio table: build the game or give --table", file=sys.stderr)
        return 2
    table = load_table(table_path)

    events = []
    for n, line in enumerate(open(args.events, encoding="utf-8"), 1):
        try:
            e = json.loads(line)
        except ValueError as err:
            print("%s:%d: %s" % (args.events, n, err), file=sys.stderr)
            return 2
        e["time"] = e["frame"] / args.fps   # real time, not the game's clock
        events.append(e)
    sounds = [e for e in events if e["event"] == "sound" and e["time"] >= args.start
              and (args.end is None or e["time"] <= args.end)]
    if not sounds:
        print("no sound events in the range", file=sys.stderr)
        return 2
    # The music fades from each fail and clear: (time, length).
    fades = [(e["time"], FAIL_FADE if e["event"] == "fail" else CLEAR_FADE)
             for e in events if e["event"] in ("fail", "clear")]

    clips = {}
    end = args.end if args.end is not None else max(e["time"] for e in sounds) + 2.0
    mix = [0.0] * (int((end - args.start) * RATE) + 1)
    musics = [e for e in sounds if e["name"].startswith("BGM_")]
    playing = []   # effects on the channels: [start sample, end sample, priority, clip]
    for e in sounds:
        name = e["name"]
        if name not in table:
            print("%s is not in the audio table %s" % (name, table_path), file=sys.stderr)
            return 2
        path, prio = table[name]
        if name not in clips:
            clips[name] = load_clip(os.path.join(args.assets, path + ".wav"))
        clip = clips[name]
        at = int((e["time"] - args.start) * RATE)
        if name.startswith("BGM_"):
            later = [m["time"] for m in musics if m["time"] > e["time"]]
            stop = min(later) if later else end
            fade = next(((t, n) for t, n in fades if e["time"] <= t < stop), None)
            if fade:
                stop = min(stop, fade[0] + fade[1])
            stop_at = int((stop - args.start) * RATE)
            for i in range(at, min(stop_at, len(mix))):
                g = 1.0
                if fade and i >= (fade[0] - args.start) * RATE:
                    g = max(0.0, 1 - (i / RATE + args.start - fade[0]) / fade[1])
                mix[i] += clip[(i - at) % len(clip)] * g
            continue
        playing = [p for p in playing if p[1] > at]
        if len(playing) >= CHANNELS:
            # Cut the least important (the first of them), as the manager takes its channel.
            worst = max(range(len(playing)), key=lambda k: (playing[k][2], -k))
            w = playing.pop(worst)
            for i in range(at, min(w[1], len(mix))):
                mix[i] -= w[3][i - w[0]]
        playing.append([at, at + len(clip), prio, clip])
        for i in range(at, min(at + len(clip), len(mix))):
            mix[i] += clip[i - at]

    peak = max(abs(v) for v in mix)
    clipped = sum(1 for v in mix if abs(v) >= 32767 / 32768)
    first = int((sounds[0]["time"] - args.start) * RATE)
    last = int((sounds[-1]["time"] - args.start) * RATE)
    gaps, run_start = [], None
    window = RATE // 100   # 10 ms blocks
    for b in range(first, last, window):
        loud = max(abs(v) for v in mix[b:b + window]) >= SILENT
        if not loud and run_start is None:
            run_start = b
        elif loud and run_start is not None:
            if (b - run_start) / RATE >= GAP:
                gaps.append((run_start / RATE + args.start, b / RATE + args.start))
            run_start = None

    out = array.array("h", (max(-32768, min(32767, int(round(v * 32767)))) for v in mix))
    if sys.byteorder != "little":
        out.byteswap()
    with wave.open(args.out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())
    print("%s: %.1f s, %d sounds of %d clips, peak %.3f (%.1f dBFS), %d clipped samples, %d silent gaps"
          % (args.out, len(mix) / RATE, len(sounds), len(clips), peak, 20 * math.log10(max(peak, 1e-9)),
             clipped, len(gaps)))
    for a, b in gaps:
        print("  silent from %.2f s to %.2f s" % (a, b))
    return 1 if clipped else 0


if __name__ == "__main__":
    sys.exit(main())
