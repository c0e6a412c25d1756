#!/usr/bin/env bash
# Runs scripts/soak on a short real run and on stand-in games that crash or
# log an error or grow, and fails when its verdict (exit status) or its report is not
# what the run deserves.
# Usage: SoakCheck.sh SOAK FITRUN SCRATCH_DIR
set -euo pipefail
soak="$1"
fitrun="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir"

# A stand-in game: builds stages the way FAKE_END says and ends so.
cat > "$dir/fake-fitrun" <<'FAKE'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case "$1" in --events) events="$2"; shift ;; --log) log="$2"; shift ;; esac
  shift
done
built() { echo "{\"frame\":40,\"time\":0.667,\"event\":\"stage_built\",\"stage\":$1}" >> "$events"; sleep "$2"; }
: > "$log"
case "$FAKE_END" in
  error) built 1 0.5; echo "[error] stage: a made-up failure" > "$log" ;;
  crash) built 1 0.5; kill -KILL $$ ;;
  growth)
    # 55 stages, holding 30 MB more from stage 51 on.
    for n in $(seq 1 50); do built "$n" 0.02; done
    sleep 0.5
    hold="$(head -c 30000000 /dev/zero | tr '\0' x)"
    for n in $(seq 51 55); do built "$n" 0.1; done
    [ -n "$hold" ] ;;
esac
FAKE
chmod +x "$dir/fake-fitrun"

# name, binary, FAKE_END, expected exit status, a line the report must have
cases=(
  "real-run|$fitrun|-|0|soak: RSS at stage 2 "
  "crash|$dir/fake-fitrun|crash|1|soak: CRASH: the game died of signal 9"
  "error|$dir/fake-fitrun|error|1|: exit status 0, 1 errors, 0 warnings"
  "growth|$dir/fake-fitrun|growth|1|soak: RSS grew by 5 % or more"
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
