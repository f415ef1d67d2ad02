#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DebuggerOutput.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramResource.h"
#include "shell/HeadlessRunner.h"
#include "tests/support/HeadlessTestRun.h"

namespace {

std::vector<uint8_t> mediaBytes() {
    std::ifstream file(ORVEL_MEDIA_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(NoProgramFolderTest, TheProgramsFolderCannotBeFound) {
    EXPECT_EQ(platform::programFolder(), "");
    EXPECT_EQ(platform::savedFilesFolder(), "");
}

// Nowhere to save the board: the game plays, and its end says so and ends
// with the code of a board that could not be written.
TEST(NoProgramFolderTest, TheBoardIsToldAsNotSaved) {
    const std::vector<uint8_t> media = mediaBytes();
    ASSERT_FALSE(media.empty());
    const platform::ScopedMediaResource resource(media);
    const platform::DebugOutputCapture output;
    std::ostringstream trace;
    std::ostringstream errors;
    const int exitCode = runHeadless(
        {.script = "at 3500 tap 120 160\nat 5000 tap 231 9\n", .options = {.trace = true}}, trace,
        errors);
    EXPECT_EQ(exitCode, HeadlessRunner::kBoardNotSaved);
    EXPECT_NE(trace.str().find(" label=menu\n"), std::string::npos) << trace.str();
    EXPECT_EQ(output.text(), "cannot save velmar1.txt: the program's folder cannot be found\n");
}

}  // namespace
