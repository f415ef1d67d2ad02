// Temporary: stands in for the input code until it lands.
#include "engine/Movie.h"

// The input code: no rollover.
void Movie::checkRollover() {}
