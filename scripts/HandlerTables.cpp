/*
 * Defines a static table for each script class. Each table maps a handler's symbol to its declared
 * argument count and to the member function that runs it. Built-in events are named with sym of
 * their text, while the movie's own handlers use ids from movieSymbol. Each std::array's size is
 * written by hand and must equal its count of entries: more entries will not compile, and fewer
 * leave value-initialised entries at the end.
 */
#include "scripts/ScriptClasses.h"

#include "moviedata/MovieSymbolIds.h"

// The handler tables: symbol, declared arguments, body.

const std::array<ScriptHandler<GameRunningScript>, 1> GameRunningScript::handlers{{
    {sym("exitFrame"), 1, &GameRunningScript::exitFrame},
}};

// GameStartScript, like GameRunningScript, answers only exitFrame.
const std::array<ScriptHandler<GameStartScript>, 1> GameStartScript::handlers{{
    {sym("exitFrame"), 1, &GameStartScript::exitFrame},
}};

// This is the only table with handlers of the movie's own. psound declares 2 arguments, while the
// movie-wide events and the other two handlers declare none.
const std::array<ScriptHandler<MovieScript>, 5> MovieScript::handlers{{
    {sym("startMovie"), 0, &MovieScript::startMovie},
    {sym("stopMovie"), 0, &MovieScript::stopMovie},
    {movieSymbol::psound, 2, &MovieScript::psound},
    {movieSymbol::genquestion, 0, &MovieScript::genquestion},
    {movieSymbol::clearmemory, 0, &MovieScript::clearmemory},
}};

const std::array<ScriptHandler<AnswerButtonScript>, 3> AnswerButtonScript::handlers{{
    {sym("mouseDown"), 1, &AnswerButtonScript::mouseDown},
    {sym("mouseUp"), 1, &AnswerButtonScript::mouseUp},
    {sym("mouseLeave"), 1, &AnswerButtonScript::mouseLeave},
}};

const std::array<ScriptHandler<LoopFrameScript>, 2> LoopFrameScript::handlers{{
    {sym("exitFrame"), 1, &LoopFrameScript::exitFrame},
    {sym("beginSprite"), 1, &LoopFrameScript::beginSprite},
}};

// beginSprite and mouseUp declare 0 arguments here, though exitFrame declares 1, so the same event
// name does not fix the count across tables.
const std::array<ScriptHandler<TitleScreenScript>, 3> TitleScreenScript::handlers{{
    {sym("exitFrame"), 1, &TitleScreenScript::exitFrame},
    {sym("beginSprite"), 0, &TitleScreenScript::beginSprite},
    {sym("mouseUp"), 0, &TitleScreenScript::mouseUp},
}};

const std::array<ScriptHandler<GameSelectScript>, 2> GameSelectScript::handlers{{
    {sym("exitFrame"), 1, &GameSelectScript::exitFrame},
    {sym("mouseUp"), 1, &GameSelectScript::mouseUp},
}};

const std::array<ScriptHandler<ShowGameTypeScript>, 1> ShowGameTypeScript::handlers{{
    {sym("beginSprite"), 1, &ShowGameTypeScript::beginSprite},
}};

const std::array<ScriptHandler<SoundSwitchScript>, 2> SoundSwitchScript::handlers{{
    {sym("beginSprite"), 1, &SoundSwitchScript::beginSprite},
    {sym("mouseUp"), 1, &SoundSwitchScript::mouseUp},
}};

const std::array<ScriptHandler<QuitButtonScript>, 1> QuitButtonScript::handlers{{
    {sym("mouseUp"), 1, &QuitButtonScript::mouseUp},
}};

// beginSprite declares 1 argument although its body reads none; the count is the declared one, not
// what the body uses.
const std::array<ScriptHandler<RotateTextScript>, 2> RotateTextScript::handlers{{
    {sym("exitFrame"), 1, &RotateTextScript::exitFrame},
    {sym("beginSprite"), 1, &RotateTextScript::beginSprite},
}};

// Both handlers read arguments[0] as the sprite's instance, and both declare 1 argument.
const std::array<ScriptHandler<RoadWayScript>, 2> RoadWayScript::handlers{{
    {sym("exitFrame"), 1, &RoadWayScript::exitFrame},
    {sym("beginSprite"), 1, &RoadWayScript::beginSprite},
}};

const std::array<ScriptHandler<FlashingClockScript>, 2> FlashingClockScript::handlers{{
    {sym("exitFrame"), 1, &FlashingClockScript::exitFrame},
    {sym("beginSprite"), 1, &FlashingClockScript::beginSprite},
}};

const std::array<ScriptHandler<ButtonScript>, 2> ButtonScript::handlers{{
    {sym("beginSprite"), 1, &ButtonScript::beginSprite},
    {sym("mouseUp"), 1, &ButtonScript::mouseUp},
}};

const std::array<ScriptHandler<TestFinishScript>, 2> TestFinishScript::handlers{{
    {sym("exitFrame"), 1, &TestFinishScript::exitFrame},
    {sym("beginSprite"), 1, &TestFinishScript::beginSprite},
}};

const std::array<ScriptHandler<SlowFadeInScript>, 2> SlowFadeInScript::handlers{{
    {sym("exitFrame"), 1, &SlowFadeInScript::exitFrame},
    {sym("beginSprite"), 1, &SlowFadeInScript::beginSprite},
}};

// Every entry declares 0 arguments, and the bodies take theirs unnamed.
const std::array<ScriptHandler<FakeButtonScript>, 4> FakeButtonScript::handlers{{
    {sym("mouseDown"), 0, &FakeButtonScript::mouseDown},
    {sym("mouseUp"), 0, &FakeButtonScript::mouseUp},
    {sym("mouseEnter"), 0, &FakeButtonScript::mouseEnter},
    {sym("mouseLeave"), 0, &FakeButtonScript::mouseLeave},
}};

const std::array<ScriptHandler<PrepareHiScoreBoardScript>, 2> PrepareHiScoreBoardScript::handlers{{
    {sym("exitFrame"), 1, &PrepareHiScoreBoardScript::exitFrame},
    {sym("beginSprite"), 1, &PrepareHiScoreBoardScript::beginSprite},
}};

const std::array<ScriptHandler<SignButtonScript>, 1> SignButtonScript::handlers{{
    {sym("mouseUp"), 1, &SignButtonScript::mouseUp},
}};

// As in the title screen's table, beginSprite declares 0 arguments while exitFrame declares 1.
const std::array<ScriptHandler<LoadingBarScript>, 2> LoadingBarScript::handlers{{
    {sym("exitFrame"), 1, &LoadingBarScript::exitFrame},
    {sym("beginSprite"), 0, &LoadingBarScript::beginSprite},
}};
