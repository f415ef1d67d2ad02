#!/usr/bin/env bash
# The whole-test script follows the movie: make-whole-test.py, run on this
# build's program and the layout beside it (movie-layout.json), writes the
# committed whole-test.txt again, byte for byte.
source "$(dirname "$0")/e2e-lib.sh"

[[ -f "$(dirname "$orvel")/movie-layout.json" ]] || fail "no movie-layout.json beside $orvel"
python3 "$here/make-whole-test.py" "$orvel" whole-test.txt 17 ||
    fail "make-whole-test.py ended with $?"
diff -u "$here/whole-test.txt" whole-test.txt >&2 ||
    fail "tests/e2e/whole-test.txt is not what make-whole-test.py writes for this movie:" \
        "run it (make-whole-test.py ORVEL tests/e2e/whole-test.txt 17) and commit the result"
