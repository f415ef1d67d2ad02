// Temporary: stands in for the media reader and the input code until they
// land; each group is replaced by its own file.
#include "engine/Movie.h"

// The media reader: every media file passes.
bool Movie::validateMedia() {
    return true;
}

// The input code: no rollover.
void Movie::checkRollover() {}
