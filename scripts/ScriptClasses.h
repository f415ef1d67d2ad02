/*
 * Declares one class for each script member of the movie. Each class derives from ScriptClass with
 * itself as the first template argument, so the base's callMethod can scan its static handlers
 * table and call its member functions through the stored pointers. The second template argument
 * becomes the instance's event mask, and the third gives the number of script properties. Every
 * handler takes HandlerArguments, and each table's size equals the number of handlers the class
 * declares. Where a class has properties, position i of its propertyIds names the Value held in
 * properties[i]. ScriptFactories makes these classes per sprite channel.
 */
#pragma once

#include <array>
#include <cstdint>

#include "moviedata/MovieSymbolIds.h"
#include "scripts/ScriptClass.h"

// The movie's twenty script classes, one for each script member: member,
// event mask, handlers with their declared argument counts, properties.

// Script member 1.
class GameRunningScript final : public ScriptClass<GameRunningScript, 8, 2> {
  public:
    // The channel becomes the instance's spriteNum. makeSpanBehaviors passes the span's channel,
    // while makeScriptInstance always passes 0.
    explicit GameRunningScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);

    // callMethod walks these rows in order and runs the first whose symbol matches, so a second
    // row with the same symbol would never run.
    static const std::array<ScriptHandler<GameRunningScript>, 1> handlers;
    // getProp and setProp search this array linearly and use the matching index into properties,
    // so timeleft lives in properties[0] and oldtimeleft in properties[1]. Both start void.
    // Reordering the ids changes which slot each name reads.
    static constexpr std::array<int32_t, 2> propertyIds{movieSymbol::timeleft,
                                                        movieSymbol::oldtimeleft};
};

// Script member 2.
class GameStartScript final : public ScriptClass<GameStartScript, 8> {
  public:
    // With no property count, getProp and setProp pass every id on to ScriptInstance.
    explicit GameStartScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);

    static const std::array<ScriptHandler<GameStartScript>, 1> handlers;
};

// Script member 3.
class MovieScript final : public ScriptClass<MovieScript, 0> {
  public:
    // This class is entered only through callMethod by handler symbol, like every other class
    // here.
    explicit MovieScript(int32_t channel) : ScriptClass(channel) {}

    void startMovie(HandlerArguments arguments);
    void stopMovie(HandlerArguments arguments);
    void psound(HandlerArguments arguments);
    void genquestion(HandlerArguments arguments);
    void clearmemory(HandlerArguments arguments);

    // There are five rows, one per declared handler. Any other symbol makes callMethod return
    // false, so the caller can look further.
    static const std::array<ScriptHandler<MovieScript>, 5> handlers;
};

// Script member 4.
class AnswerButtonScript final : public ScriptClass<AnswerButtonScript, 608> {
  public:
    explicit AnswerButtonScript(int32_t channel) : ScriptClass(channel) {}

    // Sprite handlers get the instance itself as their first argument, and channelOf or
    // spriteNumOf turns it back into the channel.
    void mouseDown(HandlerArguments arguments);
    void mouseUp(HandlerArguments arguments);
    void mouseLeave(HandlerArguments arguments);

    static const std::array<ScriptHandler<AnswerButtonScript>, 3> handlers;
};

// Script member 5.
class LoopFrameScript final : public ScriptClass<LoopFrameScript, 9> {
  public:
    explicit LoopFrameScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    // Its two handlers share one table, and callMethod tells them apart only by symbol.
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<LoopFrameScript>, 2> handlers;
};

// Script member 6.
class TitleScreenScript final : public ScriptClass<TitleScreenScript, 73> {
  public:
    explicit TitleScreenScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<TitleScreenScript>, 3> handlers;
};

// Script member 7.
class GameSelectScript final : public ScriptClass<GameSelectScript, 72> {
  public:
    explicit GameSelectScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    // mouseUp needs the clicked instance in arguments[0] to know which select button was hit.
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<GameSelectScript>, 2> handlers;
};

// Script member 8.
class ShowGameTypeScript final : public ScriptClass<ShowGameTypeScript, 1> {
  public:
    explicit ShowGameTypeScript(int32_t channel) : ScriptClass(channel) {}

    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<ShowGameTypeScript>, 1> handlers;
};

// Script member 9.
class SoundSwitchScript final : public ScriptClass<SoundSwitchScript, 65> {
  public:
    explicit SoundSwitchScript(int32_t channel) : ScriptClass(channel) {}

    void beginSprite(HandlerArguments arguments);
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<SoundSwitchScript>, 2> handlers;
};

// Script member 10.
class QuitButtonScript final : public ScriptClass<QuitButtonScript, 64> {
  public:
    explicit QuitButtonScript(int32_t channel) : ScriptClass(channel) {}

    // A handler declared with fewer arguments than the sender gives receives only its declared
    // count. The rest are dropped by callMethod.
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<QuitButtonScript>, 1> handlers;
};

// Script member 11.
class RotateTextScript final : public ScriptClass<RotateTextScript, 9, 2> {
  public:
    explicit RotateTextScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<RotateTextScript>, 2> handlers;
    // rotationdir is properties[0] and ro is properties[1]. Both are void until a handler sets
    // them.
    static constexpr std::array<int32_t, 2> propertyIds{movieSymbol::rotationdir, movieSymbol::ro};
};

// Script member 12.
class RoadWayScript final : public ScriptClass<RoadWayScript, 9, 1> {
  public:
    explicit RoadWayScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<RoadWayScript>, 2> handlers;
    // The single property orilocv is properties[0]. Any other id passes to the base lookup on
    // read, and setProp refuses it by returning false.
    static constexpr std::array<int32_t, 1> propertyIds{movieSymbol::orilocv};
};

// Script member 13.
class FlashingClockScript final : public ScriptClass<FlashingClockScript, 9> {
  public:
    explicit FlashingClockScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<FlashingClockScript>, 2> handlers;
};

// Script member 14.
class ButtonScript final : public ScriptClass<ButtonScript, 65> {
  public:
    explicit ButtonScript(int32_t channel) : ScriptClass(channel) {}

    void beginSprite(HandlerArguments arguments);
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<ButtonScript>, 2> handlers;
};

// Script member 15.
class TestFinishScript final : public ScriptClass<TestFinishScript, 9> {
  public:
    explicit TestFinishScript(int32_t channel) : ScriptClass(channel) {}

    // The bodies are in TestResult.cpp. beginSprite totals the scores, and exitFrame holds the
    // frame.
    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<TestFinishScript>, 2> handlers;
};

// Script member 16.
class SlowFadeInScript final : public ScriptClass<SlowFadeInScript, 9> {
  public:
    explicit SlowFadeInScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<SlowFadeInScript>, 2> handlers;
};

// Script member 17.
class FakeButtonScript final : public ScriptClass<FakeButtonScript, 864> {
  public:
    explicit FakeButtonScript(int32_t channel) : ScriptClass(channel) {}

    void mouseDown(HandlerArguments arguments);
    void mouseUp(HandlerArguments arguments);
    // This is the only class that handles mouseEnter as well as mouseDown, mouseUp and mouseLeave,
    // so its table has four rows.
    void mouseEnter(HandlerArguments arguments);
    void mouseLeave(HandlerArguments arguments);

    static const std::array<ScriptHandler<FakeButtonScript>, 4> handlers;
};

// Script member 18.
class PrepareHiScoreBoardScript final : public ScriptClass<PrepareHiScoreBoardScript, 9> {
  public:
    explicit PrepareHiScoreBoardScript(int32_t channel) : ScriptClass(channel) {}

    // beginSprite fills the hi_name and hi_score fields from the board, and exitFrame keeps the
    // movie on that frame.
    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<PrepareHiScoreBoardScript>, 2> handlers;
};

// Script member 19.
class SignButtonScript final : public ScriptClass<SignButtonScript, 64> {
  public:
    explicit SignButtonScript(int32_t channel) : ScriptClass(channel) {}

    // Its body, in TestResult.cpp, reads the key's channel from arguments[0] to decide between
    // letter, delete and OK.
    void mouseUp(HandlerArguments arguments);

    static const std::array<ScriptHandler<SignButtonScript>, 1> handlers;
};

// Script member 291.
class LoadingBarScript final : public ScriptClass<LoadingBarScript, 9> {
  public:
    // This class is matched by member::loadingBar in the factory table, not by its position, so
    // the gap in member numbers needs no placeholder.
    explicit LoadingBarScript(int32_t channel) : ScriptClass(channel) {}

    void exitFrame(HandlerArguments arguments);
    void beginSprite(HandlerArguments arguments);

    static const std::array<ScriptHandler<LoadingBarScript>, 2> handlers;
};
