#include "tests/support/TestMovieContext.h"

#include <gtest/gtest.h>

#include "values/String.h"
#include "values/Value.h"

int32_t TestMovieContext::symbolFor(const String& name) {
    if (const int32_t id = symbolTable.symbolId(name)) return id;
    const int32_t id = nextSymbolId++;
    symbolTable.registerSymbol(id, name.text());
    return id;
}

namespace {

TestMovieContext context;

// What the shell and the movie set up before any script runs: the built-in
// vocabulary, the shared 0 and 1, and a current movie.
class ValueEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        symbolTable.registerBuiltins();
        zeroValue = Value::fromInteger(0);
        oneValue = Value::fromInteger(1);
        setMovieContext(&context);
    }
    void TearDown() override {
        setMovieContext(nullptr);
        zeroValue.makeVoid();
        oneValue.makeVoid();
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ValueEnvironment);

}  // namespace

TestMovieContext& testMovie() {
    return context;
}
