#!/usr/bin/env bash
# Fails when a file of a layer folder includes a header of a higher layer,
# or of a folder that is no layer (tests/, bench/, fuzz/, tools/ may include
# anything and are not read). The layers are the build's own list, read from
# Layers.cmake beside this script. Folders that do not exist are skipped.
#
# Usage: check-layers.sh [project root]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$(cd "$here/.." && pwd)}"
layers="$(sed -nE 's/^set\(ORVEL_LAYERS (.*)\)$/\1/p' "$here/Layers.cmake")"
[[ -n "$layers" ]] || { echo "no layer list in $here/Layers.cmake"; exit 2; }
declare -A rank=()
position=0
for folder in $layers; do
    rank[$folder]=$position
    position=$((position + 1))
done

status=0
for folder in "${!rank[@]}"; do
    [[ -d "$root/$folder" ]] || continue
    while IFS= read -r -d '' file; do
        while IFS=: read -r line header; do
            target="${header%%/*}"
            if [[ -z "${rank[$target]+set}" ]]; then
                echo "${file#"$root"/}:$line: includes \"$header\", which is outside the layers"
                status=1
            elif ((rank[$target] > rank[$folder])); then
                echo "${file#"$root"/}:$line: includes \"$header\" of the higher layer $target"
                status=1
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' "$file" |
                 sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
exit "$status"
