#include "shell/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/TemporaryFolder.h"

namespace {

std::string mediaFolder() {
    const std::string path = ORVEL_MEDIA_FILE;
    return path.substr(0, path.rfind('/') + 1);
}

struct RunResult {
    int exitCode = 0;
    std::string trace;
    std::string errors;
};

RunResult runScript(HeadlessOptions options, HeadlessRunner::PassHook hook = {}) {
    std::ostringstream trace;
    std::ostringstream errors;
    HeadlessRunner runner(std::move(options), trace, errors);
    if (hook) runner.setPassHook(std::move(hook));
    RunResult run;
    run.exitCode = runner.run();
    run.trace = trace.str();
    run.errors = errors.str();
    return run;
}

TEST(HeadlessRunnerTest, PlaysTheMovieOnTheSimulatedClockAndTracesWhatItDoes) {
    platform::TemporaryFolder board;
    std::vector<uint32_t> passes;
    const RunResult run = runScript({.scriptText = "at 3500 tap 120 160\nat 4000 quit\n",
                                     .trace = true,
                                     .boardFolder = board.path(),
                                     .mediaFolder = mediaFolder(),
                                     .seed = 5},
                                    [&](uint32_t ms) { passes.push_back(ms); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    // Frames come at the movie's tempo of 30 from the clock's 0.
    EXPECT_NE(run.trace.find("t=33 frame=1 label=\n"), std::string::npos) << run.trace;
    EXPECT_NE(run.trace.find("t=3036 frame=2 label=title\n"), std::string::npos);
    EXPECT_NE(run.trace.find("t=3500 sound channel=3 member=buttom_sound\n"), std::string::npos);
    EXPECT_NE(run.trace.find(" field sign_name=\"\"\n"), std::string::npos);
    // A pass a simulated millisecond, up to the quit.
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.front(), 1u);
    EXPECT_EQ(passes.back(), 4001u);
    EXPECT_EQ(passes.size(), 4001u);
}

TEST(HeadlessRunnerTest, ABadScriptStopsBeforeAnythingRuns) {
    const RunResult unknown =
        runScript({.scriptText = "at 0 tap 1 2\nat 5 key f13\n", .trace = true});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.errors, "script line 2: unknown key: at 5 key f13\n");
    EXPECT_EQ(unknown.trace, "");

    const RunResult missing = runScript({.scriptFile = "/nonexistent/script.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("/nonexistent/script.txt"), std::string::npos);
}

TEST(HeadlessRunnerTest, AMissingMediaFileEndsTheRunWithoutWaitingForAnAnswer) {
    platform::TemporaryFolder empty;
    const RunResult run =
        runScript({.scriptText = "at 60000 quit\n", .trace = true, .mediaFolder = empty.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.trace, "");
}

}  // namespace
