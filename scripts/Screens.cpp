#include <array>
#include <string>

#include "scripts/MovieGlobals.h"
#include "scripts/MovieSymbolIds.h"
#include "scripts/QuestionLoop.h"
#include "scripts/ScriptClasses.h"
#include "scripts/ScriptServices.h"
#include "scripts/TestResult.h"
#include "values/List.h"

namespace {

// The music a held screen starts; null for none.
const char* musicOfFrame(int32_t frame) {
    switch (frame) {
        case 15:
        case 40:
            return "title_loop";
        case 20:
            return "intro_loop";
        case 35:
        case 45:
            return "show_score";
        default:
            break;
    }
    for (int32_t game = 1; game <= 8; ++game)
        if (frame == 50 * game + 8) return "intro_loop";
    return nullptr;
}

// go "game1" ... "game8" for a game number; nothing for another.
void goToGame(int32_t game) {
    if (game < 1 || game > 8) return;
    goToLabel(("game" + std::to_string(game)).c_str());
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
        addValues(next, g.currentGame, integerValue(1));
        g.currentGame = next;
        if (equalsInteger(g.currentGame, 9))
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
    if (t >= 180) return;
    setSpriteInt(7, sym("width"), t / 2);
    holdFrame();
}

void TitleScreenScript::beginSprite(HandlerArguments) {
    stopMusic();
    restartScriptClock();
    playMusic("title_loop");
}

void TitleScreenScript::exitFrame(HandlerArguments) {
    const int32_t phase = scriptClock() % 40;
    setSpriteInt(4, sym("blend"), phase < 10 ? 0 : 100);
    holdFrame();
}

void TitleScreenScript::mouseUp(HandlerArguments) {
    psound("buttom_sound", 3);
    goToFrameNumber(currentFrame() + 1);
}

void LoopFrameScript::beginSprite(HandlerArguments) {
    stopMusic();
    if (const char* music = musicOfFrame(currentFrame())) playMusic(music);
}

void LoopFrameScript::exitFrame(HandlerArguments) {
    holdFrame();
}

void ButtonScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    setFieldText("FREE", integerValue(availableMemory() / 1000));
    const int32_t channel = channelOf(arguments[0]);
    const int32_t frame = currentFrame();
    switch (frame) {
        case 15:
            menuButton(channel);
            return;
        case 20:
            if (channel == 5) {
                psound("buttom_sound", 3);
                g.currentGame = integerValue(1);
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
        goToLabel(g.gameMode == 1 ? "select" : "title");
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
        setSpriteMember(8, textValue(equalsInteger(g.currentGame, 8) ? "con3" : "con2"));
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
        concatValues(concatValues(textValue("game"), movieGlobals.currentGame), textValue("_n"));
    setSpriteMember(channelOf(arguments[0]), name);
}

void SoundSwitchScript::beginSprite(HandlerArguments arguments) {
    if (equalsInteger(movieGlobals.soundOn, 0))
        setSpriteMember(channelOf(arguments[0]), textValue("sound-off"));
}

void SoundSwitchScript::mouseUp(HandlerArguments arguments) {
    MovieGlobals& g = movieGlobals;
    const int32_t channel = channelOf(arguments[0]);
    if (equalsInteger(g.soundOn, 0)) {
        g.soundOn = integerValue(1);
        setSpriteMember(channel, textValue("sound-on"));
        psound("buttom_sound", 3);
    } else {
        g.soundOn = integerValue(0);
        setSpriteMember(channel, textValue("sound-off"));
        stopMusic();
    }
}

void QuitButtonScript::mouseUp(HandlerArguments arguments) {
    const int32_t channel = channelOf(arguments[0]);
    if (channel == 28) {
        callMovieHandler(movieSymbol::clearmemory);
        psound("buttom_back", 3);
        goToLabel("title");
    } else if (channel == 30) {
        psound("buttom_sound", 3);
        quitMovie();
    }
}
