#include <string>

#include <gtest/gtest.h>

#include "engine/Movie.h"
#include "moviedata/MovieSymbolIds.h"
#include "platform/DebuggerOutput.h"
#include "scripts/MovieGlobals.h"
#include "scripts/ScriptServices.h"
#include "tests/scripts/ScriptTestMovie.h"
#include "values/List.h"

namespace {

std::string defaultEntries() {
    std::string text;
    for (int32_t score = 8700; score <= 9600; score += 100) {
        if (!text.empty()) text += ", ";
        text += "[#score: " + std::to_string(score) + ", #name: \"VELMAR\"]";
    }
    return text;
}

}  // namespace

// The board saved beside the program between runs.
class SavedBoardTest : public ScriptTest {
  protected:
    void SetUp() override {
        ScriptTest::SetUp();
        load();
    }

    void save(const std::string& text) { files.write("velmar1.txt", text); }
    std::string saved() const { return files.read("velmar1.txt"); }
    // startMovie, then stopMovie: the text the run leaves.
    std::string runAndQuit() {
        callHandler(sym("startMovie"));
        callHandler(sym("stopMovie"));
        return saved();
    }
};

TEST_F(SavedBoardTest, AFirstRunSavesTheDefaultBoard) {
    EXPECT_EQ(runAndQuit(), "[1, [" + defaultEntries() + "]]");
}

TEST_F(SavedBoardTest, TheSavedBoardAndSoundSwitchComeBack) {
    const std::string board =
        "[[#score: 8000, #name: \"AB\"], [#score: 8000, #name: \"B\"], " + defaultEntries() + "]";
    save("[0, " + board + "]");
    callHandler(sym("startMovie"));
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
    // Twelve saved entries come back as ten.
    EXPECT_EQ(movieGlobals.scoreBoard.as<List>()->size(), 10);
    callHandler(sym("stopMovie"));
    std::string ten = "[[#score: 8000, #name: \"AB\"], [#score: 8000, #name: \"B\"], " +
                      defaultEntries().substr(0, defaultEntries().rfind(", [#score: 9500"));
    EXPECT_EQ(saved(), "[0, " + ten + "]]");
    // Sound off: psound plays nothing.
    sounds.clear();
    callHandler(367, {Value::fromCString("sound_x"), Value::fromInteger(2)});
    EXPECT_TRUE(sounds.empty());
}

// The sound is on while the switch equals 1. A switch the file writes as
// itself stays; one whose value its text does not keep (a float's decimals
// are cut to four) is saved as the 1 or 0 this run played, so that the next
// run plays as this one did.
TEST_F(SavedBoardTest, TheSavedSoundSwitchPlaysAsThisRunPlayed) {
    struct Case {
        const char* soundSwitch;
        bool soundOn;
        const char* saved;
    };
    const Case cases[] = {
        {"1", true, "1"},
        {"0", false, "0"},
        {"1.0", true, "1.0000"},
        // Read as a float32, this is 1 itself.
        {"1.00000001", true, "1.0000"},
        {"0.5", false, "0.5000"},
        {"1.00001", false, "0"},
        {"0.99999", false, "0"},
    };
    const std::string board = ", [" + defaultEntries() + "]]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundSwitch);
        save("[" + std::string(c.soundSwitch) + board);
        for (const char* run : {"this run", "the next run"}) {
            SCOPED_TRACE(run);
            callHandler(sym("startMovie"));
            sounds.clear();
            callHandler(movieSymbol::psound,
                        {Value::fromCString("sound_x"), Value::fromInteger(2)});
            EXPECT_EQ(!sounds.empty(), c.soundOn);
            callHandler(sym("stopMovie"));
            EXPECT_EQ(saved(), "[" + std::string(c.saved) + board);
        }
    }
}

TEST_F(SavedBoardTest, ADamagedFileNeverPutsVoidIntoTheBoard) {
    struct Case {
        const char* text;
        const char* soundOn;  // as saved again
        const char* firstEntry;
    };
    const Case cases[] = {
        // Entries without an integer score or without a name take the
        // default of their place; a missing sound switch plays nothing and
        // is saved as off.
        {"[1, [[#score: \"x\", #name: \"AB\"], [#name: \"CD\"]]]", "1",
         "[#score: 8700, #name: \"VELMAR\"]"},
        {"[1, [[#score: 100], [#score: 200, #name: \"CD\"]]]", "1",
         "[#score: 8700, #name: \"VELMAR\"], [#score: 200, #name: \"CD\"]"},
        {"[1, [[#score: 100, #name: \"AB\"]]]", "1", "[#score: 100, #name: \"AB\"]"},
        // A property list's values are read by position, the file's or the
        // board's, and saved as a list.
        {"[#sound: 0, #board: [[#score: 100, #name: \"AB\"]]]", "0",
         "[#score: 100, #name: \"AB\"], [#score: 8800, #name: \"VELMAR\"]"},
        {"[1, [#a: [#score: 100, #name: \"AB\"], #b: [#score: 200, #name: \"CD\"]]]", "1",
         "[#score: 100, #name: \"AB\"], [#score: 200, #name: \"CD\"], [#score: 8900"},
        {"not a board", "0", "[#score: 8700, #name: \"VELMAR\"]"},
        {"", "0", "[#score: 8700, #name: \"VELMAR\"]"},
    };
    for (const Case& c : cases) {
        save(c.text);
        const std::string text = runAndQuit();
        EXPECT_EQ(text.substr(0, text.find(", [")), std::string("[") + c.soundOn) << c.text;
        EXPECT_EQ(text.substr(text.find("[[") + 1, std::string(c.firstEntry).size()), c.firstEntry)
            << c.text;
        EXPECT_EQ(text.find("Void", text.find("[[")), std::string::npos) << text;
        EXPECT_EQ(movieGlobals.scoreBoard.as<List>()->size(), 10);
    }
}

TEST_F(SavedBoardTest, AScoreEnteredAfterADamagedFileSurvivesTheNextStart) {
    save("not a board");
    callHandler(sym("startMovie"));
    ASSERT_TRUE(movieGlobals.soundOn.isVoid());
    Value scratch;
    movieGlobals.scoreBoard.as<List>()->addAt(
        scratch, 1, valueFromText(textValue("[#score: 9900, #name: \"NOVA\"]")));
    callHandler(sym("stopMovie"));
    callHandler(sym("startMovie"));
    EXPECT_EQ(movieGlobals.soundOn->toInteger(), 0);
    callHandler(sym("stopMovie"));
    EXPECT_EQ(saved().substr(0, 38), "[0, [[#score: 9900, #name: \"NOVA\"], [#");
}

// What the game makes of a damaged or hand-edited file is said once, naming
// the file: it is saved over at the end.
TEST_F(SavedBoardTest, AFileReadAsNoBoardOrOnlyInPartIsSaidOnce) {
    const std::string path = *Movie::textFilePath(textValue("velmar1"));
    const std::string noBoard =
        "cannot read a board in " + path + ": the default board is played, ";
    const std::string inPart = "the board in " + path +
                               " is read only in part: the default entries are played and saved "
                               "at ";
    const std::string fromPropList =
        "the board in " + path + " is read from a property list: its entries are played, with ";
    const std::string noEntryRead =
        "the default entries at places 1 to 10 and the sound on, and "
        "saved over it as a list with the sound switch 1";
    const std::string entry = "[#score: 9000, #name: \"AB\"]";
    const auto entries = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i == 0 ? "" : ", ") + entry;
        return text;
    };
    const auto propertyEntries = [&](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i == 1 ? "#p" : ", #p") + std::to_string(i) + ": " + entry;
        return text;
    };
    struct Case {
        std::string text;
        std::string said;
    };
    const Case cases[] = {
        {"not a board", noBoard + "with the sound off, and saved over it with the sound switch 0"},
        {"", noBoard + "with the sound off, and saved over it with the sound switch 0"},
        {"[1, 2]", noBoard + "with the sound on, and saved over it with the sound switch 1"},
        {"[1, [[#score: 8700, #name: \"VEL",
         noBoard + "with the sound off, and saved over it with the sound switch 0"},
        // Cut short by its last bracket alone, or with a space in its place,
        // the file is no value at all: not even its sound switch is read.
        {"[1, [" + entries(10) + "]",
         noBoard + "with the sound off, and saved over it with the sound switch 0"},
        {"[1, [" + entries(10) + "] ",
         noBoard + "with the sound off, and saved over it with the sound switch 0"},
        // An odd first value stays the sound switch, said as it is saved.
        {"[[1]]", noBoard + "with the sound off, and saved over it with the sound switch [1]"},
        {"[\"1\", 2]",
         noBoard + "with the sound on, and saved over it with the sound switch \"1\""},
        {"[#on, 2]", noBoard + "with the sound off, and saved over it with the sound switch #on"},
        {"[1.00001, 2]", noBoard + "with the sound off, and saved over it with the sound switch 0"},
        // A text is escaped: it may hold a terminal's controls or forge a line.
        {"[\"\x1B]0;owned\x07\nforged line\", 7]",
         noBoard + "with the sound off, and saved over it with the sound switch "
                   "\"\\x1B]0;owned\\x07\\nforged line\""},
        {"[[\"a\tb\", #c], 7]",
         noBoard + "with the sound off, and saved over it with the sound switch [\"a\\x09b\", #c]"},
        // A property list is read by position, the file's or the board's.
        {"[#sound: 1, #board: [" + entry + "]]",
         fromPropList + "the default entries at places 2 to 10 and the sound on, and saved over "
                        "it as a list with the sound switch 1"},
        {"[1, [" + propertyEntries(2) + "]]",
         fromPropList + "the default entries at places 3 to 10 and the sound on, and saved over "
                        "it as a list with the sound switch 1"},
        {"[1, [" + propertyEntries(10) + "]]",
         fromPropList + "the sound on, and saved over it as a list with the sound switch 1"},
        // A property list, the file's or the board's, holds a board even when
        // none of its entries reads.
        {"[#a: 1, #b: []]", fromPropList + noEntryRead},
        {"[#a: 1, #b: [3]]", fromPropList + noEntryRead},
        {"[1, [#a: 3]]", fromPropList + noEntryRead},
        {"[#a: 0, #b: [:]]",
         fromPropList + "the default entries at places 1 to 10 and the sound off, and saved "
                        "over it as a list with the sound switch 0"},
        // What is neither a list nor a property list holds no board, though a
        // point too has values by position.
        {"[#sound: 0, #board: 2]",
         noBoard + "with the sound off, and saved over it with the sound switch 0"},
        {"[1, point(1, 2)]",
         noBoard + "with the sound on, and saved over it with the sound switch 1"},
        {"[1, " + std::string("[") + entries(10) + "]]", ""},
        {"[1, []]", inPart + "places 1 to 10"},
        // Read by position, a property list of no values is an empty list.
        {"[1, [:]]", inPart + "places 1 to 10"},
        {"[0, [[#score: \"x\", #name: \"AB\"]]]", inPart + "places 1 to 10"},
        {"[1, [" + entries(9) + "]]", inPart + "place 10"},
        {"[1, [[#score: 1], " + entry + ", [#name: \"B\"], " + entry + ", [], " + entries(5) + "]]",
         inPart + "places 1, 3 and 5"},
        // The reading stops at the name that is no value: the rest is lost.
        {"[1, [[#score: 8700, #name: (\"X\")], [#score: 8800, #name: \"KEEP\"]]]",
         inPart + "places 1 to 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        save(c.text);
        const platform::DebugOutputCapture output;
        runAndQuit();
        EXPECT_EQ(output.text(), c.said.empty() ? "" : c.said + "\n");
    }
}

// Whatever a hand-edited file holds, the board the game saves from it reads
// back as itself: no entry and no sound switch is lost at the next start.
TEST_F(SavedBoardTest, EveryBoardSavedReadsBackTheSame) {
    const std::string kept = "[#score: 500, #name: \"KEPT\"]";
    struct Case {
        const char* what;
        std::string text;
        const char* soundOn;  // as saved
        int32_t keptAt;       // the place of the entry named KEPT
    };
    const std::string names =
        "[[#score: 100, #name: member(3)], [#score: 200, #name: sprite(3)], "
        "[#score: 300, #name: #sym], [#score: 400, #name: 7], " +
        kept + "]";
    const Case cases[] = {
        {"names that are no texts", "[1, " + names + "]", "1", 5},
        {"a sprite for the sound switch", "[sprite(3), [" + kept + "]]", "0", 1},
        {"a member for the sound switch", "[member(3), [" + kept + "]]", "0", 1},
        {"a list of sprites for the sound switch", "[[sprite(1)], [" + kept + "]]", "0", 1},
        {"a text for the sound switch", "[\"on\", [" + kept + "]]", "\"on\"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        save(c.text);
        const std::string first = runAndQuit();
        EXPECT_EQ(first.substr(0, first.find(", [")), std::string("[") + c.soundOn) << first;
        const List& board = *movieGlobals.scoreBoard.as<List>();
        ASSERT_EQ(board.size(), 10);
        for (int32_t i = 1; i <= board.size(); ++i) {
            const Value& entry = board.elementAt(i);
            const std::string printed(stringOf(entry).as<String>()->view());
            if (i == c.keptAt) {
                EXPECT_EQ(printed, kept);
            } else {
                EXPECT_EQ(printed,
                          "[#score: " + std::to_string(8600 + 100 * i) + ", #name: \"VELMAR\"]")
                    << i;
            }
        }
        EXPECT_EQ(runAndQuit(), first);
    }
}
