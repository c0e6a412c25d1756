#!/usr/bin/env bash
# The folder-order check on small trees of one include each: an include of a
# lower folder passes; one of a folder above or beside, of the program, or of
# tools/ fails naming the file, the line and both folders.
# Usage: FolderOrderCheck.sh CHECK_SCRIPT SCRATCH_DIR
set -uo pipefail
check="$1"
dir="$2"
status=0
# file | included path | expected: "ok" or a part of the message
cases=(
  "game/actors/A.cpp|game/app/AppCommon.h|ok"
  "game/menus/A.cpp|game/stage/MainGameTestOpe.h|ok"
  "game/stage/A.cpp|game/menus/MenuTitleOverRay.h|game/stage/ includes game/menus/ (game/menus/MenuTitleOverRay.h), which is above it"
  "game/camera/A.h|game/stage/MainGameTestStaticInfo.h|game/camera/ includes game/stage/"
  "game/camera/A.cpp|game/actors/GamePlayerCtrl.h|which is beside it"
  "game/app/A.cpp|program/GameApp.h|game/ includes program/"
  "game/ui/A.cpp|tools/contentkit/X.h|includes tools/"
  "engine/core/A.cpp|game/app/EventLog.h|engine/ includes game/"
  "engine/physics/A.cpp|engine/physics/PhysicsWorldImpl.h|ok"
  "engine/render/A.cpp|engine/physics/PhysicsWorldImpl.h|is private to engine/physics/"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include expect <<< "$c"
  rm -rf "$dir" && mkdir -p "$dir/$(dirname "$file")"
  printf '// one include\n#include "%s"\n' "$include" > "$dir/$file"
  out="$(python3 "$check" "$dir" 2>&1)"
  rc=$?
  if [[ "$expect" == ok ]]; then
    if [[ $rc -ne 0 ]]; then echo "FAIL $file including $include: refused: $out"; status=1; fi
  elif [[ $rc -eq 0 || "$out" != *"$file:2: "*"$expect"* ]]; then
    echo "FAIL $file including $include: wanted \"$file:2: ...$expect...\", got (exit $rc): $out"
    status=1
  fi
done
# A game folder in no layer is named.
rm -rf "$dir" && mkdir -p "$dir/game/newfolder" && echo '#include "game/app/EventLog.h"' > "$dir/game/newfolder/A.cpp"
out="$(python3 "$check" "$dir" 2>&1)"
if [[ $? -eq 0 || "$out" != *"game/newfolder/: in no layer"* ]]; then echo "FAIL an unknown folder passed: $out"; status=1; fi
rm -rf "$dir"
[[ $status -eq 0 ]] && echo "folder-order check: ${#cases[@]} cases and an unknown folder as expected"
exit $status
