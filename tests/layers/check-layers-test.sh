#!/usr/bin/env bash
# The layer check on small trees: a sound one passes, and each kind of wrong
# include is named.
#
# Usage: check-layers-test.sh <path of check-layers.sh>
set -euo pipefail

check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform,values,moviedata,scripts,movie,tests}

printf '#include <vector>\n#include "stb_image.h"\n' >"$tree/platform/Own.h"
printf '#include "platform/Own.h"\n#include "values/Low.h"\n' >"$tree/values/Low.cpp"
printf '#include "moviedata/Layout.h"\n' >"$tree/scripts/Screens.cpp"
printf '#include "scripts/Screens.h"\n#include "movie/Tables.h"\n' >"$tree/movie/Movie.cpp"
printf '#include "shell/Window.h"\n' >"$tree/tests/AnyTest.cpp"   # tests include anything
if ! out="$("$check" "$tree")"; then
    echo "a sound tree was refused:"
    echo "$out"
    exit 1
fi

printf '#include "values/Low.h"\n  #  include "imaging/IntImage.h"\n' >"$tree/values/High.cpp"
printf '#include "tests/support/Fixture.h"\n' >"$tree/platform/Outside.h"
printf '#include "movie/Movie.h"\n' >"$tree/scripts/Above.cpp"  # the scripts sit below the movie
if out="$("$check" "$tree")"; then
    echo "wrong includes passed"
    exit 1
fi
expected=('values/High.cpp:2: includes "imaging/IntImage.h" of the higher layer imaging'
          'platform/Outside.h:1: includes "tests/support/Fixture.h", which is outside the layers'
          'scripts/Above.cpp:1: includes "movie/Movie.h" of the higher layer movie')
for line in "${expected[@]}"; do
    if ! grep -qxF "$line" <<<"$out"; then
        echo "missing: $line"
        echo "got: $out"
        exit 1
    fi
done
[[ "$(wc -l <<<"$out")" -eq 3 ]] || { echo "unexpected: $out"; exit 1; }
