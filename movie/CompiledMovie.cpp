/*
 * Builds the runtime movie from constant tables. buildMovie copies the settings, adds the cast,
 * sets the expected media size, adds the score spans, registers the symbols, assigns the
 * constants, adds the markers and registers the handlers, then hands over to Movie::load. The two
 * script factories and the globals reset forward to free functions, and emptyHook only answers
 * void.
 */
#include "movie/CompiledMovie.h"

#include <new>

#include "engine/Member.h"
#include "movie/CastMembers.h"
#include "movie/MovieTables.h"
#include "moviedata/MovieConstants.h"
#include "moviedata/MovieSymbolTable.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptFactories.h"
#include "values/SymbolTable.h"

// nothrow, so an allocation failure gives null rather than an exception.
CompiledMovie* createMovie() {
    return new (std::nothrow) CompiledMovie();
}

Value CompiledMovie::spanBehaviors(int32_t spanId, int32_t channel) {
    return makeSpanBehaviors(spanId, channel);
}

Value& CompiledMovie::newScriptInstance(Value& result, int32_t memberNum, int32_t castLibNum) {
    return makeScriptInstance(result, memberNum, castLibNum);
}

// The handlers name their symbols by id; the movie's own ids among them are registered earlier in
// this sequence.
int32_t CompiledMovie::buildMovie() {
    applySettings();
    addCast();
    expectedMediaSize = kExpectedMediaSize;
    addScore();
    registerMovieSymbols();
    assignMovieConstants();
    addMarkers();
    registerMovieHandlers();
    Movie::load();
    return 1;
}

// Each field is copied one by one. Only mediaFileName is converted, wrapped from a C string into
// String.
void CompiledMovie::applySettings() {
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
}

// In member order; a member that cannot be made is handed over as null,
// which the cast refuses.
void CompiledMovie::addCast() {
    for (const CastRecord& record : castTable)
        addMember(makeCastMember(record));
}

// In the table's order.
void CompiledMovie::addScore() {
    // Each span gets a pointer to its firstWord inside the one shared word array, plus its
    // wordCount. The words are not copied here.
    for (const ScoreRecord& r : scoreTable) {
        addScoreSpan(r.spanId, r.startFrame, r.endFrame, r.channel,
                     scoreProgramWords.data() + r.firstWord, r.wordCount);
    }
}

// Names made at run time follow the movie's own symbols.
void CompiledMovie::registerMovieSymbols() {
    for (const MovieSymbolRecord& s : movieSymbolTable)
        symbolTable.registerSymbol(s.id, s.name);
    // The table's ids run from 365 to 372, so starting at 373 keeps new names from reusing them.
    nextSymbolId = kFirstRuntimeSymbol;
}

void CompiledMovie::addMarkers() {
    // Each string_view label becomes a String.
    for (const MarkerRecord& m : markerTable)
        addMarker(m.frame, String(m.label));
}

void CompiledMovie::registerMovieHandlers() {
    for (const MovieHandlerRecord& h : movieHandlerTable)
        registerMovieHandler(h.symbol, h.castLibNum, h.memberNum);
}

// The value is moved through to the base, so nothing is copied on the way.
void CompiledMovie::put(Value value) {
    Movie::put(std::move(value));
}

Value& CompiledMovie::clearGlobals(Value& result) {
    resetMovieGlobals();
    result.makeVoid();
    return result;
}

// Does nothing besides clearing result to void.
Value& CompiledMovie::emptyHook(Value& result) {
    result.makeVoid();
    return result;
}
