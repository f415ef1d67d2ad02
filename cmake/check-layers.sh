#!/usr/bin/env bash
# Fails when a file of a layer folder includes a header of a higher layer,
# or of a folder that is no layer (tests/, bench/, fuzz/, tools/ may include
# anything and are not read). Layers, bottom to top: platform, host, values,
# imaging, engine, movie and scripts, shell. Folders that do not exist are
# skipped.
#
# Usage: check-layers.sh [project root]
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
declare -A rank=([platform]=0 [host]=1 [values]=2 [imaging]=3 [engine]=4 [movie]=5 [scripts]=5
                 [shell]=6)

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
