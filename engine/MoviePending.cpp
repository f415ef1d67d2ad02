// Temporary: stands in for the media reader until it lands; the group is
// replaced by its own file.
#include "engine/Movie.h"

// The media reader: every media file passes.
bool Movie::validateMedia() {
    return true;
}
