#!/usr/bin/env python3
"""Resamples a touch file (the --input / --record format) recorded at one frame
rate to another, so that the same touches happen at the same game time.

    resample.py IN.txt FROM_FPS TO_FPS [OUT.txt]      (OUT defaults to stdout)
    resample.py --start FRAME SECONDS IN.txt FPS [OUT.txt]

The second form settles a recording for use at other rates: the touches
before the one begun at FRAME (the tap that started the run; earlier ones found
the title not ready) are dropped and the rest moved so that tap begins at
SECONDS. The title becomes ready a few frames later at lower rates, so a plan
starts late enough for all of them.

Frame F at FROM_FPS begins at F / FROM_FPS seconds; each touch goes to the
frame of TO_FPS that begins nearest to that time. Where that puts two touches
in one frame, the later move replaces an earlier move, a lift takes the place
of a move before it, and anything else moves on to the next frame, so a touch
never begins and ends in the same frame and the order is kept. Comments and
blank lines are dropped. A malformed line is reported with its number (exit 2).
"""
import math
import sys

PHASES = ("down", "move", "up")


def parse(lines, name):
    """The touches of a file as (frame, phase, x, y); raises ValueError naming the line."""
    out = []
    down = False
    for no, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        parts = text.split()
        where = f"{name}:{no}"
        if len(parts) != 4:
            raise ValueError(f"{where}: want FRAME PHASE X Y, got {text!r}")
        try:
            frame = int(parts[0])
            x, y = float(parts[2]), float(parts[3])
        except ValueError:
            raise ValueError(f"{where}: FRAME must be a whole number and X Y numbers, got {text!r}") from None
        phase = parts[1]
        if phase not in PHASES:
            raise ValueError(f"{where}: PHASE must be down, move or up, not {phase!r}")
        if frame < 0 or (out and frame < out[-1][0]):
            raise ValueError(f"{where}: frame {frame} is out of order")
        if phase == "down" and down:
            raise ValueError(f"{where}: a down before the last down was lifted")
        if phase == "down":
            down = True
        elif phase == "up":
            down = False
        out.append((frame, phase, parts[2], parts[3]))
    return out


def resample(touches, src_fps, dst_fps):
    """The touches moved from frames of src_fps to frames of dst_fps."""
    out = []
    for frame, phase, x, y in touches:
        g = math.floor(frame * dst_fps / src_fps + 0.5)
        if out and g <= out[-1][0]:
            last = out[-1]
            if g == last[0] and last[1] == "move" and phase in ("move", "up"):
                out[-1] = (g, phase, x, y)
                continue
            g = last[0] + 1
        out.append((g, phase, x, y))
    return out


def settle(touches, start_frame, seconds, fps):
    """The touches from the one at start_frame on, moved so that it is at seconds."""
    kept = [t for t in touches if t[0] >= start_frame]
    if not kept or kept[0][1] != "down":
        raise ValueError(f"no touch begins at frame {start_frame}")
    shift = math.floor(seconds * fps + 0.5) - start_frame
    return [(f + shift, p, x, y) for f, p, x, y in kept]


def write(text, out):
    if out:
        with open(out, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


def read_touches(path):
    """The touches of a file, or None after saying on stderr what is wrong."""
    try:
        with open(path, encoding="utf-8") as f:
            return parse(f, path)
    except OSError as e:
        sys.stderr.write(f"resample.py: cannot read {path}: {e.strerror}\n")
    except ValueError as e:
        sys.stderr.write(f"resample.py: {e}\n")
    return None


def main_start(argv):
    if len(argv) not in (6, 7):
        sys.stderr.write("usage: resample.py --start FRAME SECONDS IN.txt FPS [OUT.txt]\n")
        return 2
    try:
        frame, seconds, fps = int(argv[2]), float(argv[3]), float(argv[5])
    except ValueError:
        sys.stderr.write("resample.py: --start wants a whole FRAME, SECONDS and FPS\n")
        return 2
    touches = read_touches(argv[4])
    if touches is None:
        return 2
    try:
        touches = settle(touches, frame, seconds, fps)
    except ValueError as e:
        sys.stderr.write(f"resample.py: {e}\n")
        return 2
    text = f"# the start tap moved from frame {frame} to {seconds:g} s at {fps:g} fps\n" + "".join(
        f"{g} {p} {x} {y}\n" for g, p, x, y in touches)
    write(text, argv[6] if len(argv) == 7 else None)
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--start":
        return main_start(argv)
    if len(argv) not in (4, 5):
        sys.stderr.write("usage: resample.py IN.txt FROM_FPS TO_FPS [OUT.txt]\n")
        return 2
    try:
        src, dst = float(argv[2]), float(argv[3])
        if not (0 < src <= 1000 and 0 < dst <= 1000):
            raise ValueError
    except ValueError:
        sys.stderr.write(f"resample.py: the rates must be numbers from 1 to 1000, not {argv[2]!r} {argv[3]!r}\n")
        return 2
    touches = read_touches(argv[1])
    if touches is None:
        return 2
    text = f"# resampled from {src:g} to {dst:g} fps\n" + "".join(
        f"{g} {p} {x} {y}\n" for g, p, x, y in resample(touches, src, dst))
    write(text, argv[4] if len(argv) == 5 else None)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
