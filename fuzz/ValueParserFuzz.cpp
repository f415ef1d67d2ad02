// Feeds arbitrary text to value() and prints what it reads back, under the
// sanitizers: no text may crash the parser, read past its end or exhaust the
// stack. The first byte chooses the property-list literal setting, the rest
// is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "values/MovieContext.h"
#include "values/ObjectPool.h"
#include "values/String.h"
#include "values/SymbolTable.h"
#include "values/Value.h"
#include "values/ValueParser.h"

namespace {

// A movie that knows the built-in names and answers every new name with one
// id, so that the symbol table does not grow over millions of inputs.
class FuzzMovie final : public MovieContext {
  public:
    static constexpr int32_t kNewNameId = 373;

    int32_t floatPrecision() const override { return 4; }
    char itemDelimiter() const override { return ','; }
    int32_t symbolFor(const String& name) override {
        const int32_t id = symbolTable.symbolId(name);
        return id != 0 ? id : kNewNameId;
    }
    bool propListLiterals() const override { return propLists; }

    bool propLists = false;
};

FuzzMovie& fuzzMovie() {
    static FuzzMovie* movie = [] {
        symbolTable.registerBuiltins();
        symbolTable.registerSymbol(FuzzMovie::kNewNameId, "fuzzname");
        zeroValue = Value::fromInteger(0);
        oneValue = Value::fromInteger(1);
        auto* context = new FuzzMovie;
        setMovieContext(context);
        return context;
    }();
    return *movie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzMovie& movie = fuzzMovie();
    if (size == 0) return 0;
    movie.propLists = (data[0] & 1) != 0;
    const int32_t cellsBefore = objectPool().liveCount();
    {
        const Value text = Value::fromString(
            String(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1)));
        Value result;
        valueFromString(result, text);
        const String printed = result->toString();
        // Reading the printed form again must not fail either.
        Value again;
        valueFromString(again, Value::fromString(printed));
    }
    // Every value made for the input has gone back to the pool, which the
    // leak checker cannot see into.
    if (objectPool().liveCount() != cellsBefore) std::abort();
    return 0;
}
