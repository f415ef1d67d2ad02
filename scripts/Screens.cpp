#include <optional>

#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbols.h"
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

// The music a held screen starts; none for a screen without.
std::optional<MovieConstant> musicOfFrame(int32_t frame) {
    switch (frame) {
        case 15:
        case 40:
            return MovieConstant("title_loop");
        case 20:
            return MovieConstant("intro_loop");
        case 35:
        case 45:
            return MovieConstant("show_score");
        default:
            break;
    }
    for (int32_t game = 1; game <= 8; ++game)
        if (frame == 50 * game + 8) return MovieConstant("intro_loop");
    return std::nullopt;
}

// go "game1" ... "game8" for a game number; nothing for another.
void goToGame(int32_t game) {
    if (game < 1 || game > 8) return;
    goToValue(gameLabelLiteral(game));
}

Value newGameScores() {
    return newIntegerList(0, 0, 0, 0, 0, 0, 0, 0);
}

void menuButton(int32_t channel) {
    MovieGlobals& g = movieGlobals;
    psound("buttom_sound", 3);
    switch (channel) {
        case 5:
            g.gameMode = 2;
            g.gameScores = newGameScores();
            goToFrameNumber(currentFrame() + 1);
            break;
        case 6:
            g.gameMode = 1;
            g.gameScores = newGameScores();
            goToLabel("select");
            break;
        case 7:
            goToLabel("hi-soc");
            break;
        case 8:
            quitMovie();
            break;
        default:
            break;
    }
}

void stepOverButton(int32_t channel) {
    MovieGlobals& g = movieGlobals;
    if (channel == 7) {
        psound("buttom_sound", 3);
        if (g.gameMode == 1) {
            goToLabel("select");
            return;
        }
        Value next;
        addValues(next, g.currentGame, literal(1));
        g.currentGame = next;
        if (equalsLiteral(g.currentGame, 9))
            goToLabel("test_fin");
        else
            goToGame(gameNumber());
    } else if (channel == 9) {
        psound("buttom_back", 3);
        goToLabel("title");
    }
}

}  // namespace

void LoadingBarScript::beginSprite(HandlerArguments) {
    restartScriptClock();
}

void LoadingBarScript::exitFrame(HandlerArguments) {
    const int32_t t = scriptClock();
    if (t >= kLoadingTicks) return;
    setSpriteInt(7, sym("width"), t / 2);
    holdFrame();
}

void TitleScreenScript::beginSprite(HandlerArguments) {
    stopMusic();
    restartScriptClock();
    playMusic("title_loop");
}

void TitleScreenScript::exitFrame(HandlerArguments) {
    const int32_t phase = scriptClock() % kPromptBlinkTicks;
    setSpriteInt(4, sym("blend"), phase < kPromptHiddenTicks ? 0 : 100);
    holdFrame();
}

void TitleScreenScript::mouseUp(HandlerArguments) {
    psound("buttom_sound", 3);
    goToFrameNumber(currentFrame() + 1);
}

void LoopFrameScript::beginSprite(HandlerArguments) {
    stopMusic();
    if (const std::optional<MovieConstant> music = musicOfFrame(currentFrame())) playMusic(*music);
}

void LoopFrameScript::exitFrame(HandlerArguments) {
    holdFrame();
}

void ButtonScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    setFieldText("FREE", freeMemoryText());
    const int32_t channel = channelOf(arguments[0]);
    const int32_t frame = currentFrame();
    switch (frame) {
        case 15:
            menuButton(channel);
            return;
        case 20:
            if (channel == 5) {
                psound("buttom_sound", 3);
                g.currentGame = literal(1);
                goToLabel("game1");
            } else if (channel == 7) {
                psound("buttom_back", 3);
                goToLabel("title");
            }
            return;
        case 25:
            resultContinueButton();
            return;
        case 30:
            if (channel == 3) {
                psound("buttom_back", 3);
                goToLabel("title");
            } else if (channel == 5) {
                boardResetButton();
            }
            return;
        case 40:
            psound("buttom_sound", 3);
            goToLabel("title");
            return;
        case 45:
            stepOverButton(channel);
            return;
        default:
            break;
    }
    if (frame <= 50) return;
    if (channel == 4) {
        startGame();
    } else if (channel == 6) {
        psound("buttom_back", 3);
        if (g.gameMode == 1)
            goToLabel("select");
        else
            goToLabel("title");
    }
}

void ButtonScript::beginSprite(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    if (currentFrame() != 45 || g.gameMode != 2) return;
    const int32_t channel = channelOf(arguments[0]);
    if (channel == 9) {
        setSpriteInt(9, sym("blend"), 100);
        setSpriteInt(10, sym("blend"), 100);
    } else if (channel == 7) {
        setSpriteMember(8, equalsLiteral(g.currentGame, 8) ? literal("con3") : literal("con2"));
    }
}

void GameSelectScript::exitFrame(HandlerArguments arguments) {
    const int32_t channel = channelOf(arguments[0]);
    const int32_t blend = spriteInt(channel, sym("blend"));
    if (blend < 100 && spriteInt(channel - 1, sym("blend")) == 100)
        setSpriteInt(channel, sym("blend"), blend + 20);
}

void GameSelectScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    g.currentGame = integerValue(channelOf(arguments[0]) - 5);
    g.feedbackActive = 0;
    psound("buttom_sound", 3);
    goToGame(gameNumber());
}

void ShowGameTypeScript::beginSprite(HandlerArguments arguments) {
    const Value name =
        concatValues(concatValues(literal("game"), movieGlobals.currentGame), literal("_n"));
    setSpriteMember(channelOf(arguments[0]), name);
}

void SoundSwitchScript::beginSprite(HandlerArguments arguments) {
    if (equalsLiteral(movieGlobals.soundOn, 0))
        setSpriteMember(channelOf(arguments[0]), literal("sound-off"));
}

void SoundSwitchScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const int32_t channel = channelOf(arguments[0]);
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
    if (valuesEqual(channel, literal(28))) {
        callMovieHandler(movieSymbol::clearmemory);
        psound("buttom_back", 3);
        goToLabel("title");
    } else if (valuesEqual(channel, literal(30))) {
        psound("buttom_sound", 3);
        quitMovie();
    }
}
