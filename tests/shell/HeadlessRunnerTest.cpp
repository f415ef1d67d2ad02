/*
 * Runs the headless runner on scripted input against the real media file and checks its exit code,
 * its trace, its error stream and what it leaves on disk. Most tests build a HeadlessTestRun from
 * quitFromTitle, pass it to runHeadless through runScript with string streams, and compare the
 * captured text or the board file. The afterPass hook, called with the simulated millisecond after
 * each pass, lets a test change files during a run, mostly at 4000 ms, once the board has been
 * read and before the quit at 5000. Failures are forced with folders, named pipes, permissions, a
 * file-size limit and a stream buffer that stops taking bytes.
 */
#include "shell/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/DebuggerOutput.h"
#include "tests/support/HeadlessTestRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::string mediaFolder() {
    // Keeps the path up to and including its last slash; with no slash rfind gives npos, npos + 1
    // wraps to 0 and the folder is empty.
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

// What one run gave: the return value of runHeadless and all it wrote to each of its two streams.
struct RunResult {
    int exitCode = 0;
    std::string trace;
    std::string errors;
};

RunResult runScript(const HeadlessTestRun& setup) {
    std::ostringstream trace;
    std::ostringstream errors;
    RunResult run;
    // The strings are taken only after the run returns, so they hold all of it.
    run.exitCode = runHeadless(setup, trace, errors);
    run.trace = trace.str();
    run.errors = errors.str();
    return run;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream opens, writes and closes within this one statement; a failed open
    // writes nothing and reports nothing.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a path is and holds, as far as a test can tell them apart.
std::string describe(const std::string& path) {
    namespace fs = std::filesystem;
    // symlink_status does not follow a link, so a link, like a missing path, is described as
    // other.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_directory(status)) {
        std::string text = "folder:";
        // Each entry's name and bytes, so a test sees that a folder and what was put in it are
        // untouched.
        for (const auto& entry : fs::directory_iterator(path))
            text += entry.path().filename().string() + "=" + readFile(entry.path()) + ";";
        return text;
    }
    if (fs::is_fifo(status)) return "pipe";
    // A regular file is told apart by its size only.
    if (fs::is_regular_file(status)) return "file:" + std::to_string(fs::file_size(path));
    return "other";
}

// The title, the menu, then the quit button, with the board in the folder.
HeadlessTestRun quitFromTitle(const std::string& boardFolder) {
    // The tap at 3500 ms leaves the title, which comes at 3036, and the tap at 5000 reaches the
    // quit; with the seed fixed, two runs from this setup are compared trace for trace in the
    // tests below.
    return {.script = "at 3500 tap 120 160\nat 5000 tap 231 9\n",
            .options = {.trace = true, .boardFolder = boardFolder, .seed = 5},
            .mediaFolder = mediaFolder()};
}

TEST(HeadlessRunnerTest, PlaysTheMovieOnTheSimulatedClockAndTracesWhatItDoes) {
    platform::TemporaryFolder board;
    std::vector<uint32_t> passes;
    const RunResult run =
        runScript({.script = "at 3500 tap 120 160\nat 4000 quit\n",
                   .options = {.trace = true, .boardFolder = board.path(), .seed = 5},
                   .mediaFolder = mediaFolder(),
                   .afterPass = [&](uint32_t ms) { passes.push_back(ms); }});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    // Frames come at the movie's tempo of 30 from the clock's 0.
    EXPECT_NE(run.trace.find("t=33 frame=1 label=\n"), std::string::npos) << run.trace;
    // The loading bar holds frame 1 until the title frame at 3036.
    EXPECT_NE(run.trace.find("t=3036 frame=2 label=title\n"), std::string::npos);
    EXPECT_NE(run.trace.find("t=3500 sound channel=3 member=buttom_sound\n"), std::string::npos);
    EXPECT_NE(run.trace.find(" field sign_name=\"\"\n"), std::string::npos);
    // A pass a simulated millisecond, up to the quit.
    ASSERT_FALSE(passes.empty());
    // A first pass at 1, a last at 4001 and 4001 passes in all means one pass for each millisecond
    // from 1 to 4001, none skipped or repeated, ending the pass after the quit at 4000.
    EXPECT_EQ(passes.front(), 1u);
    EXPECT_EQ(passes.back(), 4001u);
    EXPECT_EQ(passes.size(), 4001u);
}

// While the window is away the stylus and the keys do not reach the game, as
// a click on a background window only brings it to the front; back in front,
// they do again.
TEST(HeadlessRunnerTest, TapsAndKeysWhileAwayDoNotReachTheGame) {
    platform::TemporaryFolder board;
    const RunResult run =
        runScript({.script = "at 3500 blur\n"
                             "at 4000 tap 120 160\nat 4100 down 120 160\nat 4200 up 120 160\n"
                             "at 4300 key space\nat 4400 key return\n"
                             "at 5000 focus\nat 5500 tap 120 160\nat 6000 quit\n",
                   .options = {.trace = true, .boardFolder = board.path(), .seed = 5},
                   .mediaFolder = mediaFolder()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The title's button sounds and leads to the menu only for the tap after
    // the return.
    const std::size_t click = run.trace.find(" member=buttom_sound\n");
    ASSERT_NE(click, std::string::npos) << run.trace;
    // The line holding the first button sound must be the one at t=5500, so neither the taps,
    // presses and keys while away nor the return sounded it.
    EXPECT_EQ(run.trace.rfind("\n", click) + 1,
              run.trace.find("t=5500 sound channel=3 member=buttom_sound\n"))
        << run.trace;
    // The menu label is traced only after that sound.
    EXPECT_GT(run.trace.find(" label=menu\n"), click) << run.trace;
}

// Away, the loop takes a pass every 100 ms from the blur: the focus acts at
// the next one, and a tap timed between the two with it, after the focus.
TEST(HeadlessRunnerTest, AFocusActsAtTheNextPassOfTheLoopAway) {
    platform::TemporaryFolder board;
    const RunResult run =
        runScript({.script = "at 3500 blur\nat 3650 focus\nat 3670 tap 120 160\nat 4500 quit\n",
                   .options = {.trace = true, .boardFolder = board.path(), .seed = 5},
                   .mediaFolder = mediaFolder()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The pass at 3600 has nothing due; the pass at 3700 takes the focus from 3650 and then the
    // tap from 3670, so the sound is traced at 3700, not at 3670.
    EXPECT_NE(run.trace.find("t=3700 sound channel=3 member=buttom_sound\n"), std::string::npos)
        << run.trace;
}

TEST(HeadlessRunnerTest, ABadScriptStopsBeforeAnythingRuns) {
    const RunResult unknown =
        runScript({.script = "at 0 tap 1 2\nat 5 key f13\n", .options = {.trace = true}});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.errors, "script line 2: unknown key: at 5 key f13\n");
    EXPECT_EQ(unknown.trace, "");

    // A script file that cannot be read gives the same code, with its path in the error.
    const RunResult missing = runScript({.options = {.scriptFile = "/nonexistent/script.txt"}});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(HeadlessRunnerTest, AMissingOrRefusedMediaFileEndsTheRunAsAFailedStart) {
    platform::TemporaryFolder empty;
    // An empty media folder, so no media file at all.
    const RunResult missing = runScript(
        {.script = "at 60000 quit\n", .options = {.trace = true}, .mediaFolder = empty.path()});
    EXPECT_EQ(missing.exitCode, HeadlessRunner::kStartFailed);
    EXPECT_EQ(missing.trace, "");

    platform::TemporaryFolder damaged;
    // A media file of the expected name whose bytes are not a movie.
    writeFile(damaged.path() + "MyMovie.orv", std::string(1000, 'x'));
    const RunResult refused = runScript(
        {.script = "at 60000 quit\n", .options = {.trace = true}, .mediaFolder = damaged.path()});
    EXPECT_EQ(refused.exitCode, HeadlessRunner::kStartFailed);
    EXPECT_EQ(refused.trace, "");
    // The run after it still finds the built-in names.
    platform::TemporaryFolder board;
    EXPECT_EQ(runScript(quitFromTitle(board.path())).exitCode, 0);
}

TEST(HeadlessRunnerTest, AStepPastADayIsRefusedByItsLine) {
    const RunResult run = runScript({.script = "at 0 tap 1 2\nat 4294967295 tap 1 2\n"});
    EXPECT_EQ(run.exitCode, HeadlessRunner::kBadScript);
    EXPECT_NE(run.errors.find("script line 2: "), std::string::npos) << run.errors;
}

TEST(HeadlessRunnerTest, AnExitKeyBeforeTheGameStartsLeavesTheBoardAsItWas) {
    const std::string board = "[1, [[#score: 8000, #name: \"AB\"], [#score: 7000, #name: \"B\"]]]";
    // Each of the two keys at 0, 1 and 2 ms, with a fresh folder holding a two-entry board; after
    // the quit at 1500, still before the title, the file must hold the same bytes.
    for (const char* key : {"app1", "app3"}) {
        for (const int at : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << key << " at " << at);
            platform::TemporaryFolder folder;
            writeFile(folder.path() + "velmar1.txt", board);
            const RunResult run = runScript(
                {.script = "at " + std::to_string(at) + " key " + key + "\nat 1500 quit\n",
                 .options = {.boardFolder = folder.path()},
                 .mediaFolder = mediaFolder()});
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(readFile(folder.path() + "velmar1.txt"), board);
        }
    }
}

TEST(HeadlessRunnerTest, AMediaFileChangedUnderneathChangesNothingOfTheRun) {
    platform::TemporaryFolder reference;
    const RunResult expected = runScript(quitFromTitle(reference.path()));
    ASSERT_EQ(expected.exitCode, 0);
    ASSERT_NE(expected.trace.find(" label=menu\n"), std::string::npos);

    // The source file is only read; every rewrite in the hook goes to the copy in the case's own
    // folder.
    const std::string media = readFile(ORVEL_MEDIA_FILE);
    struct Case {
        const char* what;
        std::string bytes;  // what the file holds from the loading bar on
    };
    const Case cases[] = {
        {"truncated", ""},
        {"cut in half", media.substr(0, media.size() / 2)},
        {"overwritten in place", std::string(media.size(), '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder mediaCopy;
        const std::string file = mediaCopy.path() + "MyMovie.orv";
        writeFile(file, media);
        platform::TemporaryFolder board;
        HeadlessTestRun setup = quitFromTitle(board.path());
        setup.mediaFolder = mediaCopy.path();
        // At 100 ms the run is still in the loading bar, so the file changes after the run has
        // opened it, yet the trace and the saved board must equal the reference run's.
        setup.afterPass = [&](uint32_t ms) {
            // In place, as cp does it: the same file, truncated and written.
            if (ms == 100) std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        };
        const RunResult run = runScript(setup);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.trace, expected.trace);
        EXPECT_EQ(readFile(board.path() + "velmar1.txt"),
                  readFile(reference.path() + "velmar1.txt"));
    }
}

TEST(HeadlessRunnerTest, ABoardThatIsThereButCannotBeReadIsLeftAsItIsAndSaidOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder",
         [](const std::string& path) {
             std::filesystem::create_directory(path);
             writeFile(path + "/inside", "kept");
         }},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"too large",
         [](const std::string& path) { writeFile(path, std::string((16u << 20) + 1, '[')); }},
        {"not readable",
         [](const std::string& path) {
             writeFile(path, "[1, []]");
             // perms::none clears every permission bit, so only the superuser can open the file.
             std::filesystem::permissions(path, std::filesystem::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser reads any file whatever its permissions say.
        if (std::string_view(c.what) == "not readable" && geteuid() == 0) continue;
        platform::TemporaryFolder folder;
        const std::string path = folder.path() + "velmar1.txt";
        c.make(path);
        // The description taken before the run is compared after it to show the board is
        // untouched.
        const std::string before = describe(path);
        platform::DebugOutputCapture output;
        const RunResult run = runScript(quitFromTitle(folder.path()));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.trace.find(" label=menu\n"), std::string::npos);
        EXPECT_EQ(describe(path), before);
        const std::string said = "cannot read " + path;
        const std::string text = output.text();
        EXPECT_NE(text.find(said), std::string::npos) << text;
        // First and last match at the same place, so the message is there exactly once.
        EXPECT_EQ(text.find(said), text.rfind(said)) << text;
        // Nor is a failed save reported.
        EXPECT_EQ(text.find("cannot save"), std::string::npos) << text;
    }
}

TEST(HeadlessRunnerTest, ABoardThatCannotBeWrittenIsSaidAndEndsWithItsOwnCode) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> spoil;
    };
    const Case cases[] = {
        {"the folder gone", [](const std::string& folder) { std::filesystem::remove_all(folder); }},
        {"a folder in the board's place",
         [](const std::string& folder) {
             std::filesystem::create_directory(folder + "velmar1.txt");
             writeFile(folder + "velmar1.txt/inside", "kept");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder folder;
        // A board folder below the temporary one, so spoiling it leaves the temporary folder for
        // its own cleanup.
        const std::string board = folder.path() + "board/";
        platform::DebugOutputCapture output;
        HeadlessTestRun setup = quitFromTitle(board);
        // Once the game has read the board it has none: the save is what fails.
        setup.afterPass = [&](uint32_t ms) {
            if (ms == 4000) c.spoil(board);
        };
        const RunResult run = runScript(setup);
        // Either spoiling gives the board's own code, and the error names the full board file path
        // before its reason.
        EXPECT_EQ(run.exitCode, HeadlessRunner::kBoardNotSaved);
        const std::string text = output.text();
        EXPECT_NE(text.find("cannot save " + board + "velmar1.txt: "), std::string::npos) << text;
    }
}

// A file-size limit on this process while it lives, with SIGXFSZ ignored:
// a write past the limit then fails with EFBIG, as on a full disk.
class FileSizeLimit {
  public:
    // Only the soft limit changes; the old values are kept for the destructor. SIGXFSZ is ignored
    // before the limit is set, so a write past it fails instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit comes back before the handler, so the signal stays ignored while the lower limit
    // could still be met.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the old limit and handler a second time when it is destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// What the board folder of quitFromTitle holds once the run has ended.
std::string savedBoard(const std::string& folder) {
    // The kind and size followed by the bytes; a missing board gives other and a space with
    // nothing after it.
    return describe(folder + "velmar1.txt") + " " + readFile(folder + "velmar1.txt");
}

void removeFolder(const std::string& folder) {
    std::filesystem::remove_all(folder);
}

TEST(HeadlessRunnerTest, AShotNotWrittenWholeEndsWithItsCodeAndTheBoardStillSaved) {
    platform::TemporaryFolder reference;
    // The reference board, saved by a run with no shot, that each case's board must match.
    ASSERT_EQ(runScript(quitFromTitle(reference.path())).exitCode, 0);
    constexpr uint32_t kShotAt = 4500;
    struct Case {
        const char* what;
        // Makes the place of the shot in the folder and answers its path.
        std::function<std::string(const std::string& folder)> place;
        std::string reason;
        int exitCode;
        bool boardLost = false;
        bool sizeLimit = false;
    };
    // Set only by the case whose pipe has a reader, and closed and cleared at the end of that
    // case.
    std::optional<int> reader;
    const auto pipeIn = [](const std::string& folder) {
        const std::string path = folder + "pipe.png";
        EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
        return path;
    };
    const Case cases[] = {
        {"a missing folder", [](const std::string& folder) { return folder + "missing/shot.png"; },
         "No such file or directory", HeadlessRunner::kShotNotWritten},
        {"a missing folder and a board that cannot be written",
         [](const std::string& folder) { return folder + "missing/shot.png"; },
         "No such file or directory", HeadlessRunner::kBoardNotSaved, true},
        {"a named pipe nobody reads", pipeIn, "not a regular file",
         HeadlessRunner::kShotNotWritten},
        {"a named pipe being read",
         [&](const std::string& folder) {
             const std::string path = pipeIn(folder);
             // O_NONBLOCK lets the open return at once though no writer has the pipe open, so the
             // pipe has a reader when the shot is tried.
             reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
             return path;
         },
         "not a regular file", HeadlessRunner::kShotNotWritten},
        {"a device that is always full", [](const std::string&) { return "/dev/full"; },
         "not a regular file", HeadlessRunner::kShotNotWritten},
        {"a file cut short by a full disk",
         [](const std::string& folder) { return folder + "shot.png"; }, "too large",
         HeadlessRunner::kShotNotWritten, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder folder;
        const std::string board = folder.path() + "board/";
        const std::string shot = c.place(folder.path());
        HeadlessTestRun setup = quitFromTitle(board);
        // Between the menu and the quit.
        setup.script.insert(setup.script.find("at 5000"),
                            "at " + std::to_string(kShotAt) + " shot " + shot + "\n");
        std::optional<FileSizeLimit> limit;
        setup.afterPass = [&](uint32_t ms) {
            if (c.boardLost && ms == 4000) removeFolder(board);
            // The next pass writes the shot.
            if (c.sizeLimit && ms == kShotAt) limit.emplace(1000);
            // Reset in every case; with no limit set it does nothing.
            if (ms == kShotAt + 1) limit.reset();
        };
        const RunResult run = runScript(setup);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.errors.find("script line 2: cannot write " + shot + ": " + c.reason + "\n"),
                  std::string::npos)
            << run.errors;
        // Unless the board was removed, it must equal the reference board, so a failed shot does
        // not stop the save.
        if (!c.boardLost) {
            EXPECT_EQ(savedBoard(board), savedBoard(reference.path()));
        }
        if (reader) {
            // Nothing went into the pipe.
            char byte = 0;
            // A non-blocking read of an empty pipe gives 0 with no writer or -1 with nothing to
            // read; a byte written would give 1.
            EXPECT_LE(read(*reader, &byte, 1), 0);
            close(*reader);
            reader.reset();
        }
        if (shot.ends_with("pipe.png")) {
            // The pipe is still a pipe, not replaced by a file of the shot.
            EXPECT_EQ(describe(shot), "pipe");
        }
    }
}

TEST(HeadlessRunnerTest, AShotsPathIsQuotedEscapedInItsErrorLine) {
    // A control byte in the name would otherwise reach the terminal as it is.
    platform::TemporaryFolder folder;
    // The folder with the control byte in its name is never made, so the write fails with no such
    // file.
    const std::string shot = folder.path() + "mis\x01sing/shot.png";
    HeadlessTestRun setup = quitFromTitle(folder.path());
    setup.script.insert(setup.script.find("at 5000"), "at 4500 shot " + shot + "\n");
    const RunResult run = runScript(setup);
    EXPECT_EQ(run.exitCode, HeadlessRunner::kShotNotWritten);
    EXPECT_NE(run.errors.find("script line 2: cannot write " + folder.path() +
                              "mis\\x01sing/shot.png: No such file or directory\n"),
              std::string::npos)
        << run.errors;
    // The raw byte appears nowhere in the errors.
    EXPECT_EQ(run.errors.find('\x01'), std::string::npos) << run.errors;
}

// A path given on the command line reaches the terminal as plain
// characters in every line that names it, the board's own path too: each
// control and each byte outside printable ASCII is \xHH.
TEST(HeadlessRunnerTest, PathsFromOutsideAreQuotedEscapedInTheirLines) {
    // The escape and the byte 0x9D become \x1B and \x9D; the printable [31m stays as it is.
    const std::string odd = "b\x1B[31m\x9D";
    const std::string shown = "b\\x1B[31m\\x9D";
    {
        // A script path that cannot be read.
        const RunResult run = runScript({.options = {.scriptFile = "/nonexistent/" + odd}});
        EXPECT_EQ(run.exitCode, HeadlessRunner::kBadScript);
        EXPECT_EQ(run.errors, "cannot read the script /nonexistent/" + shown + "\n");
    }
    {
        platform::TemporaryFolder folder;
        // A regular file named file stands where the board folder's parent should be, so the
        // folder cannot be made below it.
        writeFile(folder.path() + "file", "");
        const RunResult run = runScript(quitFromTitle(folder.path() + "file/" + odd));
        EXPECT_EQ(run.exitCode, HeadlessRunner::kBadScript);
        EXPECT_EQ(run.errors,
                  "cannot make the board folder " + folder.path() + "file/" + shown + "\n");
    }
    struct Case {
        const char* what;
        std::function<void(const std::string& board)> make;
        std::string said;  // after the board's path
        // Spoils the folder once the board has been read.
        std::function<void(const std::string& board)> spoil{};
    };
    const Case cases[] = {
        {"no board", [](const std::string& board) { writeFile(board, "garbage"); },
         ": the default board is played"},
        {"a board in part", [](const std::string& board) { writeFile(board, "[1, []]"); },
         " is read only in part"},
        {"a board from a property list",
         [](const std::string& board) { writeFile(board, "[#a: 1, #b: []]"); },
         " is read from a property list"},
        {"a folder in the board's place",
         [](const std::string& board) { std::filesystem::create_directory(board); }, " ("},
        {"the folder gone", [](const std::string&) {}, ": ",
         [](const std::string& board) {
             // board is the odd folder plus velmar1.txt, so the part before the last slash is that
             // folder, removed whole.
             std::filesystem::remove_all(board.substr(0, board.rfind('/')));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder folder;
        const std::string boardFolder = folder.path() + odd + "/";
        std::filesystem::create_directory(boardFolder);
        const std::string board = boardFolder + "velmar1.txt";
        c.make(board);
        platform::DebugOutputCapture output;
        HeadlessTestRun setup = quitFromTitle(boardFolder);
        setup.afterPass = [&](uint32_t ms) {
            // Only the case with a spoil changes anything, at 4000 once the board has been read.
            if (ms == 4000 && c.spoil) c.spoil(board);
        };
        runScript(setup);
        const std::string text = output.text();
        // Each expected text follows the escaped path directly, so every case shows the path in
        // its escaped form.
        EXPECT_NE(text.find(folder.path() + shown + "/velmar1.txt" + c.said), std::string::npos)
            << text;
        // No raw escape byte reaches the captured output in any case.
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
    }
}

// A name from a hand-edited board reaches the trace without anything a
// terminal acts on: the bytes Windows-1252 leaves undefined would be C1
// controls in UTF-8.
TEST(HeadlessRunnerTest, ABoardsNameReachesTheTraceWithoutTerminalControls) {
    platform::TemporaryFolder folder;
    writeFile(folder.path() + "velmar1.txt",
              "[1, [[#score: 9999, #name: \"A\x9D]\x81\x8D\x8F\x90\x8E\"]]]");
    // The title, the menu, the board.
    const RunResult run =
        runScript({.script = "at 3500 tap 120 160\nat 4500 tap 120 208\nat 5500 quit\n",
                   .options = {.trace = true, .boardFolder = folder.path(), .seed = 5},
                   .mediaFolder = mediaFolder()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The five bytes Windows-1252 leaves undefined stay as \x escapes, the ] inside the name stays
    // plain, and \x8E, which it defines, reaches the trace as two UTF-8 bytes; \r ends each board
    // entry.
    EXPECT_NE(run.trace.find(" field hi_name=\"A\\x9D]\\x81\\x8D\\x8F\\x90\xC5\xBD\\rVELMAR\\r"),
              std::string::npos)
        << run.trace;
    // None of the five appears as its two-byte UTF-8 C1 control.
    for (const char* c1 : {"\xC2\x81", "\xC2\x8D", "\xC2\x8F", "\xC2\x90", "\xC2\x9D"})
        EXPECT_EQ(run.trace.find(c1), std::string::npos) << run.trace;
}

// A trace that takes its first bytes, then fails: a reader that has gone
// (`--trace | head -1`), a full disk.
class TraceTaking final : public std::streambuf {
  public:
    // left_ counts the bytes still taken.
    explicit TraceTaking(std::size_t bytes) : left_(bytes) {}

  protected:
    // With no buffer set, every character comes here; each takes one of the bytes left, and once
    // none are left eof tells the stream the write failed, which sets its badbit.
    int_type overflow(int_type c) override {
        if (left_ == 0 || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        --left_;
        return c;
    }

  private:
    std::size_t left_;
};

TEST(HeadlessRunnerTest, ATraceThatCannotBeWrittenEndsWithACodeAfterTheGameHasSaved) {
    platform::TemporaryFolder reference;
    const RunResult expected = runScript(quitFromTitle(reference.path()));
    ASSERT_EQ(expected.exitCode, 0);
    // The reference trace's first line with its newline, so the second case lets exactly that line
    // through.
    const std::size_t firstLine = expected.trace.find('\n') + 1;
    struct Case {
        const char* what;
        std::size_t taken;
        bool boardLost;
        int exitCode;
    };
    const Case cases[] = {
        {"nothing written", 0, false, HeadlessRunner::kTraceNotWritten},
        {"the first line written", firstLine, false, HeadlessRunner::kTraceNotWritten},
        {"and a board that cannot be written", firstLine, true, HeadlessRunner::kBoardNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder folder;
        const std::string board = folder.path() + "board/";
        HeadlessTestRun setup = quitFromTitle(board);
        setup.afterPass = [&](uint32_t ms) {
            if (c.boardLost && ms == 4000) removeFolder(board);
        };
        // Given to runHeadless directly, in place of the string stream runScript would give it.
        TraceTaking taking(c.taken);
        std::ostream trace(&taking);
        std::ostringstream errors;
        EXPECT_EQ(runHeadless(setup, trace, errors), c.exitCode);
        // Every case, the first that writes nothing at all included, reports the failed trace.
        EXPECT_NE(errors.str().find("cannot write the trace\n"), std::string::npos) << errors.str();
        if (!c.boardLost) {
            // The board is saved as in the reference run though the trace failed.
            EXPECT_EQ(savedBoard(board), savedBoard(reference.path()));
        }
    }
}

}  // namespace
