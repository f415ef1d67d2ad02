#include "movie/CompiledMovie.h"

#include <new>

#include "engine/Member.h"
#include "movie/CastMembers.h"
#include "movie/MovieConstants.h"
#include "movie/MovieSymbolTable.h"
#include "movie/MovieTables.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptFactories.h"
#include "values/SymbolTable.h"

CompiledMovie* createMovie() {
    return new (std::nothrow) CompiledMovie();
}

Value CompiledMovie::spanBehaviors(int32_t spanId, int32_t channel) {
    return makeSpanBehaviors(spanId, channel);
}

Value& CompiledMovie::newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) {
    return makeScriptInstance(result, memberNum, castLibNum);
}

int32_t CompiledMovie::buildMovie() {
    // 1. Settings.
    stageWidth = movieSettings.stageWidth;
    stageHeight = movieSettings.stageHeight;
    bgColor = movieSettings.bgColor;
    tempo = movieSettings.tempo;
    lastFrame = movieSettings.lastFrame;
    channelCount = movieSettings.channelCount;
    colorDepth = movieSettings.colorDepth;
    idleHandlerPeriod = movieSettings.idleHandlerPeriod;
    rolloverPeriod = movieSettings.rolloverPeriod;
    rotation = movieSettings.rotation;
    debugLog = movieSettings.debugLog;
    mediaFileName = String(movieSettings.mediaFileName);
    use565 = movieSettings.use565;
    propListLiterals = movieSettings.propListLiterals;
    // 2. The cast, in member order; a member that cannot be made is handed
    // over as null, which the cast refuses.
    for (const CastRecord& record : castTable)
        addMember(makeCastMember(record));
    // 3.
    expectedMediaSize = kExpectedMediaSize;
    // 4. The score, in the table's order.
    for (const ScoreRecord& r : scoreTable) {
        addScoreSpan(r.spanId, r.startFrame, r.endFrame, r.channel,
                     scoreProgramWords.data() + r.firstWord, r.wordCount);
    }
    // 5. The movie's own symbols; names made at run time follow them.
    for (const MovieSymbolRecord& s : movieSymbolTable)
        symbolTable.registerSymbol(s.id, s.name);
    nextSymbolId = kFirstRuntimeSymbol;
    // 6.
    assignMovieConstants();
    // 7.
    for (const MarkerRecord& m : markerTable)
        addMarker(m.frame, String(m.label));
    // 8.
    for (const MovieHandlerRecord& h : movieHandlerTable) {
        registerMovieHandler(h.symbol, h.castLibNum, h.memberNum);
    }
    // 9.
    Movie::load();
    return 1;
}

void CompiledMovie::put(Value value) {
    Movie::put(std::move(value));
}

Value& CompiledMovie::clearGlobals(Value& result) {
    resetMovieGlobals();
    result.makeVoid();
    return result;
}

Value& CompiledMovie::emptyHook(Value& result) {
    result.makeVoid();
    return result;
}
