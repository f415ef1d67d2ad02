#pragma once

#include <cstdint>

#include "values/MovieContext.h"
#include "values/SymbolTable.h"

// A stand-in for the current movie in tests of the lower layers: the
// settings a new movie has, changeable by a test, and run-time symbols
// numbered from where the movie's own names end.
class TestMovieContext final : public MovieContext {
  public:
    static constexpr int32_t kFirstRuntimeSymbol = 373;

    int32_t floatPrecision() const override { return precision; }
    char itemDelimiter() const override { return delimiter; }
    int32_t symbolFor(const String& name) override;
    bool propListLiterals() const override { return propLists; }

    int32_t precision = 4;
    char delimiter = ',';
    bool propLists = false;
    int32_t nextSymbolId = kFirstRuntimeSymbol;
};

// The test context in use, installed by the test environment.
TestMovieContext& testMovie();
