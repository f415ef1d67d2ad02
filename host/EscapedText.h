#pragma once

#include "platform/EscapedText.h"

// The escaping lives in platform/, whose own lines on stderr quote text from
// outside too (the environment's, SDL's); the layers above use it by its
// plain name.
using platform::echoedText;
using platform::escapedText;
using platform::kEchoedCharacters;
using platform::printableText;
