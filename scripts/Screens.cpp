/*
 * Runs the screens around the games: the loading bar, the blinking title, held looping frames with
 * their music, the menu, game select, the step-over screen, the board and the sound switch.
 * ButtonScript::mouseUp sends each click, by the current frame, to the menu, the step-over screen
 * or that screen's own action. On any other frame it treats the click as a game intro's start or
 * back button. Clicks change state shared through movieGlobals: gameMode decides whether back and
 * continue lead to select or on through the test, currentGame picks the game and its labels, and
 * soundOn gates sounds and the switch's look. Animated screens restart the script clock in
 * beginSprite and read it on each exitFrame.
 */
#include <optional>

#include "moviedata/MovieLayout.h"
#include "moviedata/MovieSymbolIds.h"
#include "scripts/GameState.h"
#include "scripts/MovieGlobals.h"
#include "scripts/QuestionLoop.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "scripts/TestResult.h"
#include "values/List.h"

namespace {

// The loading bar grows for three seconds.
constexpr int32_t kLoadingTicks = 180;
// The title's prompt hides for 10 ticks of every 40.
constexpr int32_t kPromptBlinkTicks = 40;
constexpr int32_t kPromptHiddenTicks = 10;
// The select screen's buttons fade in one after another, each in five frames.
constexpr int32_t kSelectFadeStep = 20;

// The music a held screen starts; none for a screen without.
std::optional<MovieConstant> musicOfFrame(int32_t frame) {
    switch (frame) {
        case layout::menuFrame:
        case layout::selectFrame:
            return MovieConstant("title_loop");
        case layout::testIntroFrame:
            return MovieConstant("intro_loop");
        case layout::signFrame:
        case layout::stepOverHeldFrame:
            return MovieConstant("show_score");
        default:
            break;
    }
    // Each game's intro frame also plays intro_loop; a frame that is neither in the switch nor an
    // intro gets nullopt, so LoopFrameScript leaves it silent.
    for (int32_t game = 1; game <= layout::kGameCount; ++game)
        if (frame == layout::introFrame(game)) return MovieConstant("intro_loop");
    return std::nullopt;
}

// go "game1" ... "game8" for a game number; nothing for another.
void goToGame(int32_t game) {
    // A currentGame outside 1 to kGameCount, for which gameNumber gives 0, leaves the playhead
    // where it is.
    if (game < 1 || game > layout::kGameCount) return;
    goToValue(gameLabelLiteral(game));
}

// Acts on a click on the menu frame, by the clicked sprite's channel; both the test and practice
// start from fresh all-zero game scores.
void menuButton(int32_t channel) {
    MovieGlobals& g = movieGlobals;
    psound("buttom_sound", 3);
    switch (channel) {
        case layout::menuTest.channel:
            g.gameMode = 2;
            g.gameScores = newGameScores();
            // Goes to the frame right after the menu, with gameMode 2 so the step-over screen
            // later moves through the games in order.
            goToFrameNumber(currentFrame() + 1);
            break;
        case layout::menuPractice.channel:
            g.gameMode = 1;
            g.gameScores = newGameScores();
            goToLabel("select");
            break;
        case layout::menuBoard.channel:
            goToLabel("hi-soc");
            break;
        case layout::menuQuit.channel:
            quitMovie();
            break;
        default:
            break;
    }
}

// Continue after a practice game (mode 1) returns to select; in the test it moves currentGame on
// by one and goes to that game's label, or to test_fin once it passes the last game.
void stepOverButton(int32_t channel) {
    MovieGlobals& g = movieGlobals;
    if (channel == layout::stepOverContinue.channel) {
        psound("buttom_sound", 3);
        if (g.gameMode == 1) {
            goToLabel("select");
            return;
        }
        Value next;
        addValues(next, g.currentGame, literal(1));
        g.currentGame = next;
        // For example, after the last game currentGame becomes kGameCount + 1, which is 9 when
        // there are eight games, and test_fin follows instead of a game.
        if (equalsLiteral(g.currentGame, layout::kGameCount + 1))
            goToLabel("test_fin");
        else
            goToGame(gameNumber());
    } else if (channel == layout::stepOverBack.channel) {
        psound("buttom_back", 3);
        goToLabel("title");
    }
}

}  // namespace

// Restarts the script clock, so the bar grows from width 0 each time its sprite appears.
void LoadingBarScript::beginSprite(HandlerArguments) {
    restartScriptClock();
}

void LoadingBarScript::exitFrame(HandlerArguments) {
    const int32_t t = scriptClock();
    // From 180 ticks on holdFrame is no longer called, so the playhead can leave the loading
    // frame; before that the width is half the ticks, e.g. 90 ticks give width 45.
    if (t >= kLoadingTicks) return;
    setSpriteInt(layout::loadingBar.channel, sym("width"), t / 2);
    holdFrame();
}

void TitleScreenScript::beginSprite(HandlerArguments) {
    stopMusic();
    restartScriptClock();
    playMusic("title_loop");
}

void TitleScreenScript::exitFrame(HandlerArguments) {
    // Ticks modulo 40: phases 0 to 9 hide the prompt and 10 to 39 show it; e.g. tick 85 gives
    // phase 5, which is hidden.
    const int32_t phase = scriptClock() % kPromptBlinkTicks;
    setSpriteInt(layout::titlePrompt.channel, sym("blend"),
                 phase < kPromptHiddenTicks ? 0 : kFullBlend);
    holdFrame();
}

// Any click on the title goes on to the next frame.
void TitleScreenScript::mouseUp(HandlerArguments) {
    psound("buttom_sound", 3);
    goToFrameNumber(currentFrame() + 1);
}

// Stops whatever music is playing before starting the frame's own, so a frame without music is
// silent.
void LoopFrameScript::beginSprite(HandlerArguments) {
    stopMusic();
    if (const std::optional<MovieConstant> music = musicOfFrame(currentFrame())) playMusic(*music);
}

void LoopFrameScript::exitFrame(HandlerArguments) {
    holdFrame();
}

void ButtonScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    // The free-memory field is refreshed on every click, before the dispatch.
    setFieldText("FREE", freeMemoryText());
    const int32_t channel = channelOf(arguments[0]);
    const int32_t frame = currentFrame();
    // Frames with their own buttons are handled here; every other frame falls through to the game
    // intro handling below.
    switch (frame) {
        case layout::menuFrame:
            menuButton(channel);
            return;
        case layout::testIntroFrame:
            if (channel == layout::testIntroStart.channel) {
                psound("buttom_sound", 3);
                g.currentGame = literal(1);
                goToLabel("game1");
            } else if (channel == layout::testIntroBack.channel) {
                psound("buttom_back", 3);
                goToLabel("title");
            }
            return;
        case layout::resultFrame:
            resultContinueButton();
            return;
        case layout::boardFrame:
            if (channel == layout::boardBack.channel) {
                psound("buttom_back", 3);
                goToLabel("title");
            } else if (channel == layout::boardReset.channel) {
                boardResetButton();
            }
            return;
        // Any click this script gets on the select frame returns to the title.
        case layout::selectFrame:
            psound("buttom_sound", 3);
            goToLabel("title");
            return;
        case layout::stepOverHeldFrame:
            stepOverButton(channel);
            return;
        default:
            break;
    }
    // The games' frames: their intros' start and back buttons.
    if (frame <= layout::gameFrame(1)) return;
    if (channel == layout::introStart.channel) {
        startGame();
    } else if (channel == layout::introBack.channel) {
        psound("buttom_back", 3);
        // Back leads to select in practice, and to the title in the test or any other mode.
        if (g.gameMode == 1)
            goToLabel("select");
        else
            goToLabel("title");
    }
}

void ButtonScript::beginSprite(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    // Acts only on the step-over frame in test mode; in practice the back button and the captions
    // keep their blend and member.
    if (currentFrame() != layout::stepOverHeldFrame || g.gameMode != 2) return;
    const int32_t channel = channelOf(arguments[0]);
    if (channel == layout::stepOverBack.channel) {
        setSpriteInt(layout::stepOverBack.channel, sym("blend"), kFullBlend);
        setSpriteInt(layout::stepOverBackCaption, sym("blend"), kFullBlend);
    } else if (channel == layout::stepOverContinue.channel) {
        // After the test's last game, continue leads to the result.
        setSpriteMember(
            layout::stepOverContinueCaption,
            equalsLiteral(g.currentGame, layout::kGameCount) ? literal("con3") : literal("con2"));
    }
}

// Fades a select button in only once the sprite one channel below is at full blend, raising its
// blend by 20 each frame, so the buttons appear one after another.
void GameSelectScript::exitFrame(HandlerArguments arguments) {
    const int32_t channel = channelOf(arguments[0]);
    const int32_t blend = spriteInt(channel, sym("blend"));
    if (blend < kFullBlend && spriteInt(channel - 1, sym("blend")) == kFullBlend)
        setSpriteInt(channel, sym("blend"), blend + kSelectFadeStep);
}

void GameSelectScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    g.currentGame = integerValue(layout::gameOfSelectChannel(channelOf(arguments[0])));
    // Clears feedbackActive, since AnswerButtonScript ignores clicks while it is nonzero.
    g.feedbackActive = 0;
    psound("buttom_sound", 3);
    goToGame(gameNumber());
}

void ShowGameTypeScript::beginSprite(HandlerArguments arguments) {
    const Value name =
        concatValues(concatValues(literal("game"), movieGlobals.currentGame), literal("_n"));
    // The member name is built from currentGame; e.g. 3 gives game3_n.
    setSpriteMember(channelOf(arguments[0]), name);
}

// Only a soundOn equal to 0 shows sound-off; 1, void or anything else keeps the sprite's own
// member.
void SoundSwitchScript::beginSprite(HandlerArguments arguments) {
    if (equalsLiteral(movieGlobals.soundOn, 0))
        setSpriteMember(channelOf(arguments[0]), literal("sound-off"));
}

void SoundSwitchScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const int32_t channel = channelOf(arguments[0]);
    // Anything but 0, void included, counts as on, so a click switches it to 0 and stops the
    // music; turning it on plays the click, which psound allows now that soundOn is 1.
    if (equalsLiteral(g.soundOn, 0)) {
        g.soundOn = literal(1);
        setSpriteMember(channel, literal("sound-on"));
        psound("buttom_sound", 3);
    } else {
        g.soundOn = literal(0);
        setSpriteMember(channel, literal("sound-off"));
        stopMusic();
    }
}

void QuitButtonScript::mouseUp(HandlerArguments arguments) {
    const Value channel = spriteNumOf(arguments[0]);
    // The sprite number picks the action: the question back button returns to the title and the
    // quit button quits; other sprites do nothing.
    if (valuesEqual(channel, literal(layout::questionBack.channel))) {
        callMovieHandler(movieSymbol::clearmemory);
        psound("buttom_back", 3);
        goToLabel("title");
    } else if (valuesEqual(channel, literal(layout::quitButton.channel))) {
        psound("buttom_sound", 3);
        quitMovie();
    }
}
