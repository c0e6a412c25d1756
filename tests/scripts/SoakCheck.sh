#!/usr/bin/env bash
# Runs scripts/soak on a short real run and on stand-in games that crash or
# log an error, and fails when its verdict (exit status) or its report is not
# what the run deserves.
# Usage: SoakCheck.sh SOAK FITRUN SCRATCH_DIR
set -euo pipefail
soak="$1"
fitrun="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir"

# A stand-in game: builds one stage, then does what FAKE_END says.
cat > "$dir/fake-fitrun" <<'FAKE'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case "$1" in --events) events="$2"; shift ;; --log) log="$2"; shift ;; esac
  shift
done
echo '{"frame":40,"time":0.667,"event":"stage_built","stage":1}' >> "$events"
sleep 0.5
case "$FAKE_END" in
  error) echo "[error] stage: a made-up failure" > "$log" ;;
  crash) echo "[info] about to die" > "$log"; kill -KILL $$ ;;
esac
FAKE
chmod +x "$dir/fake-fitrun"

# name, binary, FAKE_END, expected exit status, a line the report must have
cases=(
  "real-run|$fitrun|-|0|soak: RSS at stage 2 "
  "crash|$dir/fake-fitrun|crash|1|soak: CRASH: the game died of signal 9"
  "error|$dir/fake-fitrun|error|1|exit status 0, 1 errors, 0 warnings"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name bin end want line <<<"$c"
  status=0
  FITRUN="$bin" FAKE_END="$end" SOAK_DIR="$dir/$name" "$soak" 2 greedy 1 > "$dir/$name.txt" 2>&1 || status=$?
  if [ "$status" != "$want" ]; then
    echo "$name: soak exited with $status, not $want:"; cat "$dir/$name.txt"; exit 1
  fi
  grep -qF -- "$line" "$dir/$name.txt" || { echo "$name: no \"$line\" in:"; cat "$dir/$name.txt"; exit 1; }
  echo "$name: exit status $status as expected"
done
