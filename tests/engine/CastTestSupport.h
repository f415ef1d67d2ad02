#pragma once

// What the cast, member and script-instance tests share: a movie whose
// script factory and `new` built-in tests control, a media member of a
// given size, and a script class whose handlers are test functions.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "engine/IntSprite.h"
#include "engine/Member.h"
#include "engine/Movie.h"
#include "engine/ScriptInstance.h"
#include "platform/Clock.h"
#include "values/SymbolTable.h"
#include "values/Value.h"

// A script class whose handlers are test functions. A handler gets the call's
// arguments and the result Value and answers whether it handled the call.
class RecordingScript final : public ScriptInstance {
  public:
    using Handler = std::function<bool(RecordingScript& self, Value& result, Args args)>;

    explicit RecordingScript(int32_t eventMask = 0) : ScriptInstance(eventMask) { ++alive; }
    ~RecordingScript() override { --alive; }

    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override {
        calls.push_back({symbol, args.size(), fromCall});
        const auto found = handlers.find(symbol);
        if (found == handlers.end()) return false;
        const Handler handler = found->second;  // a handler may change the table
        return handler(*this, result, args);
    }

    struct Call {
        int32_t symbol;
        std::size_t argc;
        bool fromCall;
    };
    std::map<int32_t, Handler> handlers;
    std::vector<Call> calls;
    // Instances of the class alive now, for lifetime checks.
    static inline int32_t alive = 0;
};

inline Value newRecordingScript(int32_t eventMask = 0) {
    return Value::adoptObject(new RecordingScript(eventMask));
}
inline RecordingScript& recording(const Value& instance) {
    return *instance.as<RecordingScript>();
}

// A media member of a fixed size while loaded, that keeps its data when it
// is modified unless the unload is forced, as the media kinds do.
class MediaMember final : public Member {
  public:
    MediaMember(int32_t memberNum, int32_t castLibNum, const String& name, int32_t bytes)
        : Member(memberNum, castLibNum, name), bytes(bytes) {
        type = sym("bitmap");
        loaded = true;
    }

    Value createSprite(Movie& movie, const ScoreSpanRef& span) override {
        return Value::adoptObject(new IntSprite(&movie, span));
    }
    bool unload(bool force) override {
        ++unloads;
        if ((modified && !force) || keepsData) return true;
        loaded = false;
        return true;
    }
    int32_t size() override { return loaded ? bytes : 0; }

    int32_t bytes;
    int32_t unloads = 0;
    bool keepsData = false;  // an unload that lets go of nothing
};

// The movie of these tests: a 240 x 320 stage with ten channels, the script
// factory a test sets (the integer 0, no script class, by default), and the
// built-in `new` for script objects; every other method it is asked for is
// recorded and not handled.
class CastMovie final : public Movie {
  public:
    using ScriptFactory = std::function<Value(int32_t memberNum, int32_t castLibNum)>;

    CastMovie() {
        stageWidth = 240;
        stageHeight = 320;
        tempo = 30;
        lastFrame = 3;
        channelCount = 10;
        colorDepth = 0;
    }

    Value spanBehaviors(int32_t, int32_t) override { return Value(); }
    Value& newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) override {
        result = factory ? factory(memberNum, castLibNum) : Value::fromInteger(0);
        return result;
    }
    Value& clearGlobals(Value& result) override { return result; }
    Value& emptyHook(Value& result) override { return result; }

    bool callMethod(int32_t symbol, Value& result, Args args, bool fromCall) override {
        builtinCalls.push_back({symbol, args.size(), fromCall});
        if (symbol == sym("new") && !args.empty() && args[0]->ilk() == sym("script")) {
            if (Member* member = args[0]->as<ScriptInstance>()->member()) {
                newScriptInstance(result, member->memberNum, member->castLibNum);
            }
            return true;
        }
        if (onBuiltin) return onBuiltin(symbol, result, args);
        return false;
    }

    ScriptFactory factory;
    std::function<bool(int32_t symbol, Value& result, Args args)> onBuiltin;
    std::vector<RecordingScript::Call> builtinCalls;
};

// Every test with a movie: a manual clock, a loaded CastMovie made current,
// and afterwards the built-in symbols registered again (the movie's end
// empties the symbol table, which the binary's other tests need).
class CastMovieTest : public ::testing::Test {
  protected:
    void SetUp() override {
        movie = new CastMovie;
        movie->load();
    }
    void TearDown() override { endMovie(); }
    void endMovie() {
        if (movie) movie->destroy(kDestroyFree);
        movie = nullptr;
        symbolTable.registerBuiltins();
    }

    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    CastMovie* movie = nullptr;
};
