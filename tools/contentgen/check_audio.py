#!/usr/bin/env python3
"""Checks sound clips against the rules for clips, for the shipped content and
for what the generator writes (a designer may swap a shipped clip for another,
so the two need not be the same bytes).

Usage: check_audio.py CONTENTGEN SHEETS ASSETS_DIR

For ASSETS_DIR, and again for the output of `CONTENTGEN audio` and `CONTENTGEN sheets`:
- every row of the audio workbook (read with `SHEETS dump`) names a clip that
  exists, and every clip is named by a row;
- each clip is 16-bit mono PCM at 22.05 to 44.1 kHz and peaks below 0.9 of
  full scale (no clipping, and headroom for several at once), and all of them
  together stay under 2 MB.
Standard library only; exits 1 naming each fault.
"""
import os
import subprocess
import sys
import tempfile
import wave
import array

MAX_TOTAL_BYTES = 2 * 1024 * 1024
MAX_PEAK = 0.9   # of full scale: headroom for several clips at once


def dump(sheets, path):
    return subprocess.run([sheets, "dump", path], check=True, capture_output=True, text=True).stdout


def workbook_paths(text):
    # Rows of the dump: "N | Id | Name | Prio | FilePath_JP | FilePath_EN".
    paths = []
    for line in text.splitlines():
        cells = [c.strip() for c in line.split("|")]
        if len(cells) == 6 and cells[0].isdigit():
            paths.append(cells[4])
    return paths


def check(assets, sheets, where):
    faults = []
    audio = os.path.join(assets, "Audio")
    named = set()
    for path in workbook_paths(dump(sheets, os.path.join(assets, "sheets", "AudioData.xlsx"))):
        named.add(os.path.basename(path) + ".wav")
        if not os.path.isfile(os.path.join(assets, path + ".wav")):
            faults.append("%s: sheets/AudioData.xlsx names %s, which is not there" % (where, path))
    total = 0
    for name in sorted(f for f in os.listdir(audio) if f.endswith(".wav")):
        path = os.path.join(audio, name)
        total += os.path.getsize(path)
        if name not in named:
            faults.append("%s: Audio/%s: no row of the audio workbook names it" % (where, name))
        with wave.open(path, "rb") as w:
            if w.getnchannels() != 1 or w.getsampwidth() != 2:
                faults.append("%s: Audio/%s: %d channels of %d bytes, not 16-bit mono"
                              % (where, name, w.getnchannels(), w.getsampwidth()))
                continue
            if not 22050 <= w.getframerate() <= 44100:
                faults.append("%s: Audio/%s: %d Hz, outside 22050 to 44100" % (where, name, w.getframerate()))
            samples = array.array("h", w.readframes(w.getnframes()))
        if sys.byteorder != "little":
            samples.byteswap()
        peak = max((abs(s) for s in samples), default=0) / 32768.0
        if peak > MAX_PEAK:
            faults.append("%s: Audio/%s: peaks at %.3f of full scale, above %.2f" % (where, name, peak, MAX_PEAK))
    if total >= MAX_TOTAL_BYTES:
        faults.append("%s: Audio: %d bytes in all, not under %d" % (where, total, MAX_TOTAL_BYTES))
    print("%s: %d clips, %d bytes in all" % (where, len(named), total))
    return faults


def main():
    contentgen, sheets, assets = sys.argv[1:4]
    faults = check(assets, sheets, "shipped")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([contentgen, "audio", tmp], check=True, capture_output=True)
        subprocess.run([contentgen, "sheets", os.path.join(tmp, "sheets")], check=True, capture_output=True)
        faults += check(tmp, sheets, "generated")
    for f in faults:
        print(f)
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
