#!/usr/bin/env bash
# The check of the scripts' taps on a small layout: sound scripts pass, and
# each kind of fault is named by its script and line.
#
# Usage: check-script-taps-test.sh <path of check-script-taps.py>
set -euo pipefail

check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >layout.json <<'EOF'
{"buttons": {
  "title": {"frame": 3, "channel": 1, "rect": [0, 0, 240, 320]},
  "quit": {"frame": 3, "channel": 30, "rect": [218, -4, 244, 22]},
  "menu.test": {"frame": 15, "channel": 5, "rect": [30, 110, 210, 146]}
}}
EOF
mkdir scripts
# Edges count; the title lies under the quit, which takes a tap there; other
# steps and comments need no name; the generated whole test is not read.
printf '# A run.\n# tap: title\nat 0 tap 120 160\nat 10 blur\n# down: menu.test\nat 20 down 30 146\n# up: menu.test\nat 30 up 210 110\n# tap: quit\nat 40 tap 231 9\n' \
    >scripts/sound.txt
printf 'at 0 tap 1 1\n' >scripts/whole-test.txt
if ! out="$(python3 "$check" layout.json scripts)"; then
    echo "sound scripts were refused:"
    echo "$out"
    exit 1
fi

# A folder without scripts is refused, the generated one and other files
# being none: its check would pass on nothing.
mkdir none
printf 'at 0 tap 1 1\n' >none/whole-test.txt
printf '# tap: title\nat 0 tap 1 1\n' >none/taps.md
if out="$(python3 "$check" layout.json none 2>&1)"; then
    echo "a folder without scripts passed: $out"
    exit 1
fi
refusal='none holds no scripts (*.txt but whole-test.txt): nothing to check'
[[ "$out" == "$refusal" ]] || { echo "missing: $refusal"; echo "got: $out"; exit 1; }

printf '# tap: menu.test\nat 0 tap 120 147\nat 10 tap 120 128\n# tap: title\nat 20 tap 231 9\n' \
    >scripts/off.txt
printf '# down: menu.test\nat 0 tap 120 128\n# tap: menu.tset\nat 10 tap 120 128\n# tap: title\n\nat 20 tap 1 1\n# up: title\n' \
    >scripts/names.txt
if out="$(python3 "$check" layout.json scripts)"; then
    echo "wrong taps passed"
    exit 1
fi
expected=('off.txt:2: tap 120 147 is not on menu.test [30, 110, 210, 146]'
          "off.txt:3: tap 120 128 names no button: put '# tap: BUTTON' before it"
          'off.txt:5: tap 231 9 is on quit [218, -4, 244, 22], above title'
          'names.txt:2: tap 120 128 follows a comment for a down'
          'names.txt:4: tap 120 128: movie-layout.json has no button menu.tset'
          "names.txt:5: '# tap: title' names no step after it"
          "names.txt:7: tap 1 1 names no button: put '# tap: BUTTON' before it"
          "names.txt:8: '# up: title' names no step after it")
for line in "${expected[@]}"; do
    if ! grep -qxF -- "$line" <<<"$out"; then
        echo "missing: $line"
        echo "got: $out"
        exit 1
    fi
done
[[ "$(wc -l <<<"$out")" -eq "${#expected[@]}" ]] || { echo "unexpected: $out"; exit 1; }
