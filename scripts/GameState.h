#pragma once

#include <cstdint>
#include <vector>

#include "values/Value.h"

// The high-score board's entries and its two ways of coming to be, and the
// games' points of a new run.

// The entries the board shows, compares a total with and reads back.
inline constexpr int32_t kBoardShown = 10;

// The keys of an entry's two properties: the constants #score and #name.
const Value& scoreKey();
const Value& nameKey();

// A new [#score: score, #name: name] property list.
Value boardEntry(const Value& score, const Value& name);
// An entry's property read with getAt and the symbol; void for a value that
// does not answer it.
Value boardEntryProperty(const Value& entry, const Value& key);
// Ten "VELMAR" entries with #score 8700 to 9600.
Value defaultScoreBoard();
// The first ten entries of a board read back from the saved text, each
// [#score, #name] read with getAt; an entry without an integer score or
// without a name becomes the default entry of its place, and so does a place
// the board has no entry for. Those places, 1 to 10, are added to
// defaultPlaces when it is given.
Value readBackScoreBoard(const Value& savedBoard, std::vector<int32_t>* defaultPlaces = nullptr);

// A list of a 0 for each game: the points of a test or a practice about to start.
Value newGameScores();
