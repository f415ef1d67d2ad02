#pragma once

#include <cstdint>
#include <string_view>

#include "moviedata/MovieConstants.h"
#include "values/String.h"
#include "values/Value.h"

class IntSprite;

// What the compiled handlers ask of the current movie, in the few forms they
// use: sprites by channel, members and fields by name, sounds, frames, movie
// handlers and the built-in functions. Every call is quiet when something is
// missing (no movie, no such member).

// Ticks since the last restart (the movie's timer), 60 a second.
inline constexpr int32_t kTicksPerSecond = 60;
int32_t scriptClock();
void restartScriptClock();

// Value helpers. The literals a script compares with and stores are the
// movie's constants (literal(), MovieConstants.h); these make new Values.
Value integerValue(int32_t n);
Value textValue(const char* text);
bool equalsLiteral(const Value& value, MovieConstant constant);
// The constants of game g (1 to 8): its number, its start frame 50g + 9 (the
// frame between its questions), its frame label "game<g>" and its points
// field "soc_<g>".
const Value& gameNumberLiteral(int32_t g);
const Value& startFrameLiteral(int32_t g);
const Value& gameLabelLiteral(int32_t g);
const Value& gameScoreFieldLiteral(int32_t g);
// Item position of a list (void when not a list or out of range).
Value itemOf(const Value& list, int32_t position);
void setItemOf(const Value& list, int32_t position, const Value& value);

// Sprites. A sprite's blend is in percent: this much shows it whole.
inline constexpr int32_t kFullBlend = 100;
// The integer properties go to the channel's sprite object (they
// reach the stage with the next frame change); rotation and locV go through
// a sprite reference.
IntSprite* spriteInChannel(int32_t channel);
void setSpriteInt(int32_t channel, int32_t property, int32_t value);
int32_t spriteInt(int32_t channel, int32_t property);
void setSpriteMember(int32_t channel, const Value& memberName);
Value spriteRefProp(int32_t channel, int32_t property);
void setSpriteRefProp(int32_t channel, int32_t property, const Value& value);

// Members and fields by name.
Value memberNamed(const Value& name);
void setFieldText(MovieConstant field, const Value& text);
void setFieldText(const Value& field, const Value& text);
Value fieldText(MovieConstant field);
void putAfterField(MovieConstant field, const Value& text);
// The free memory in thousands of bytes, as the "FREE" field shows it.
Value freeMemoryText();

// Sounds: the member (a name) on a sound channel.
void playSound(int32_t channel, const Value& sound);
bool soundChannelBusy(int32_t channel);
// How long the named sound member plays once, in milliseconds, from its
// decoded samples (loaded when needed); 0 for a name that is no sound or a
// sound that cannot be loaded.
int32_t soundLengthMilliseconds(const Value& sound);
// Music on channel 1, started only while sound is on; no_sound stops it
// whatever the switch says.
void playMusic(MovieConstant music);
void stopMusic();
// The movie handler psound: plays only while sound is on.
void psound(MovieConstant sound, MovieConstant channel);

// Frames.
void goToLabel(MovieConstant label);
void goToFrameNumber(int32_t frame);
void holdFrame();
// Movie::go with a frame number or label Value.
void goToValue(const Value& target);
int32_t currentFrame();

// Movie handlers and built-in functions.
void callMovieHandler(int32_t symbol);
int32_t randomNumber(int32_t n);
Value stringOf(const Value& value);
Value concatValues(const Value& a, const Value& b);
void quitMovie();
int32_t availableMemory();
Value readTextFile(MovieConstant name);
void writeTextFile(MovieConstant name, const Value& text);
// Says on the debugger output what became of the saved text file of the
// name: before, the file's path, then after, on one line.
void sayOfTextFile(MovieConstant name, std::string_view before, std::string_view after);
Value valueFromText(const Value& text);
