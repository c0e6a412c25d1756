#!/usr/bin/env bash
# The renderer's two paths that the other checks do not take, played for real
# through the fitrun binary:
# - a window (the tests' offscreen video driver) of the frame's size, drawn
#   straight into its surface: the run's report says so, its screenshot is
#   written, and its event log is the simulation's (drawing never changes what
#   happens; touches from a file advance a window run by a fixed step);
# - the tiled path: Mesa with EXT_multisampled_render_to_texture turned on
#   (MESA_EXTENSION_OVERRIDE) takes the extension's layout at 4x, within the
#   targets at 1080x2340 (framebuffers at most 25 MB, traffic at most 40 MB a
#   frame). Another driver is left out, saying so.
# Usage: RenderPathCheck.sh FITRUN SCRATCH_DIR
set -euo pipefail
fitrun="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cp "$(dirname "$0")/SteerBothWays.txt" "$dir/input.txt"
field() { python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['render']; print(eval(sys.argv[2], {}, r))" "$@"; }
# The software GL driver leaves allocations behind at exit (see DrawnRunCheck.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

opts=(--seed 7 --frames 600 --size 270x585 --input "$dir/input.txt")
"$fitrun" --headless --no-render "${opts[@]}" --data-dir "$dir/data-sim" --events "$dir/sim.jsonl" > "$dir/sim.txt" 2>&1
"$fitrun" "${opts[@]}" --no-vsync --data-dir "$dir/data-window" --events "$dir/window.jsonl" \
  --screenshot "$dir/window.png@400" --report "$dir/window.json" > "$dir/window.txt" 2>&1
if ! grep -q "platform: window 270x585," "$dir/window.txt"; then
  echo "window: no window of the frame's size here; left out"
  grep "platform:" "$dir/window.txt" || true
else
  layout="$(field "$dir/window.json" 'frame_layout')"
  [ "$layout" = surface ] || { echo "window: drawn into \"$layout\", not the window's surface"; grep "renderer:" "$dir/window.txt"; exit 1; }
  [ -s "$dir/window.png" ] || { echo "window: the screenshot was not written"; exit 1; }
  if ! cmp -s "$dir/sim.jsonl" "$dir/window.jsonl"; then
    echo "window: the drawn run's event log differs from the simulation's:"
    diff "$dir/sim.jsonl" "$dir/window.jsonl" | head -n 10
    exit 1
  fi
  echo "window: drawn into its surface ($(field "$dir/window.json" 'framebuffer_bytes') bytes of framebuffers," \
    "$(field "$dir/window.json" 'traffic_bytes["max"]') a frame), the simulation's $(wc -l < "$dir/sim.jsonl") events"
fi

MESA_EXTENSION_OVERRIDE=+GL_EXT_multisampled_render_to_texture \
  "$fitrun" --headless --seed 1 --autoplay greedy --frames 240 --size 1080x2340 --msaa 4 --draw-every 60 \
  --data-dir "$dir/data-tiled" --report "$dir/tiled.json" > "$dir/tiled.txt" 2>&1
if ! grep -q "platform: offscreen .* Mesa" "$dir/tiled.txt"; then
  echo "tiled: not Mesa's GL; left out"
  exit 0
fi
layout="$(field "$dir/tiled.json" 'frame_layout')"
[ "$layout" = tile-resolved ] || { echo "tiled: the layout is \"$layout\", not the extension's"; exit 1; }
fb="$(field "$dir/tiled.json" 'framebuffer_bytes')"
traffic="$(field "$dir/tiled.json" 'traffic_bytes["max"]')"
samples="$(field "$dir/tiled.json" 'samples')"
if [ "$samples" != 4 ] || [ "$fb" -gt 25000000 ] || [ "$traffic" -gt 40000000 ]; then
  echo "tiled: $samples samples, $fb bytes of framebuffers, $traffic a frame: past the targets (4, 25 MB, 40 MB)"
  exit 1
fi
echo "tiled: the extension's layout at 4x, $fb bytes of framebuffers, $traffic a frame"
