/*
 * Tests MappedFile: open maps a file and exposes its bytes from viewStart up to viewEnd, with
 * fileHandle set. Relative paths are looked up in the program folder, while rooted paths are taken
 * as they are. Backslashes and forward slashes are both accepted, and a name given in Windows-1252
 * finds the file stored on disk under its UTF-8 name. A failed open and close both leave the
 * handle at -1 and both view pointers null, and opening again replaces the earlier mapping.
 */
#include "host/MappedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class MappedFileTest : public ::testing::Test {
  protected:
    // Every test starts with three files: media.dat, sounds/beep.wav and one with a non-ASCII
    // name.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        platform::setProgramFolder(folder.path());
        std::filesystem::create_directory(folder.path() + "sounds");
        write("media.dat", "the media");
        write("sounds/beep.wav", "beep");
        write("caf\xC3\xA9.txt", "accent");  // a UTF-8 name on disk
    }
    void TearDown() override { platform::setProgramFolder(""); }

    // Binary mode stops newline translation, and the temporary stream flushes and closes at the
    // end of the statement, before any open.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path() + name, std::ios::binary) << bytes;
    }
    // The folder as the movie would write it.
    std::string backslashed(std::string path) const {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    // The view's length is viewEnd minus viewStart, so an empty mapping gives an empty string.
    static std::string viewOf(const MappedFile& file) {
        return {reinterpret_cast<const char*>(file.viewStart),
                static_cast<size_t>(file.viewEnd - file.viewStart)};
    }

    platform::TemporaryFolder folder;
};

// The request byte E9 must match the C3 A9 in the on-disk name, and rooted paths may mix both
// kinds of separator.
TEST_F(MappedFileTest, FindsRelativePathsInTheProgramFolderAndTakesRootedOnesAsTheyAre) {
    struct Case {
        std::string path;
        std::string contents;
    };
    const Case cases[] = {
        {"media.dat", "the media"},
        {"sounds\\beep.wav", "beep"},
        {"caf\xE9.txt", "accent"},  // the program's Windows-1252 name
        {backslashed(folder.path()) + "media.dat", "the media"},
        {backslashed(folder.path()) + "sounds/beep.wav", "beep"},
        {folder.path() + "sounds\\beep.wav", "beep"},
    };
    for (const Case& c : cases) {
        MappedFile file;
        ASSERT_TRUE(file.open(c.path)) << c.path;
        EXPECT_NE(file.fileHandle, -1);
        EXPECT_EQ(viewOf(file), c.contents) << c.path;
    }
}

// Each case first opens media.dat successfully, so the checks show that a failed open also drops
// the earlier mapping. The 14-byte path with an embedded NUL must fail rather than be cut short to
// media.dat.
TEST_F(MappedFileTest, FailureAnswersFalseAndLeavesNothingMapped) {
    const std::string cases[] = {
        "missing.dat",
        "",             // the program folder itself
        "sounds",       // a folder
        "\\media.dat",  // rooted: not looked for in the program folder
        std::string("media.dat\0.wav", 14),
    };
    for (const std::string& path : cases) {
        MappedFile file;
        ASSERT_TRUE(file.open("media.dat"));
        EXPECT_FALSE(file.open(path)) << path;
        EXPECT_EQ(file.fileHandle, -1) << path;
        EXPECT_EQ(file.viewStart, nullptr) << path;
        EXPECT_EQ(file.viewEnd, nullptr) << path;
    }
}

TEST_F(MappedFileTest, OpeningAgainReplacesTheMapping) {
    MappedFile file;
    ASSERT_TRUE(file.open("media.dat"));
    ASSERT_TRUE(file.open("sounds\\beep.wav"));
    EXPECT_EQ(viewOf(file), "beep");
}

// An empty file still gives a non-null viewStart equal to viewEnd, so a null pointer means failure
// rather than an empty file.
TEST_F(MappedFileTest, EmptyFileMapsToAnEmptyView) {
    write("empty.txt", "");
    MappedFile file;
    ASSERT_TRUE(file.open("empty.txt"));
    EXPECT_NE(file.viewStart, nullptr);
    EXPECT_EQ(file.viewEnd, file.viewStart);
}

// close on a file that was never opened, and a second close, both leave the same -1 and null
// state.
TEST_F(MappedFileTest, CloseReleasesTheFileAndOnNothingChangesNothing) {
    MappedFile file;
    file.close();
    EXPECT_EQ(file.fileHandle, -1);
    EXPECT_EQ(file.viewStart, nullptr);
    EXPECT_EQ(file.viewEnd, nullptr);

    ASSERT_TRUE(file.open("media.dat"));
    file.close();
    EXPECT_EQ(file.fileHandle, -1);
    EXPECT_EQ(file.viewStart, nullptr);
    EXPECT_EQ(file.viewEnd, nullptr);
    file.close();
    EXPECT_EQ(file.fileHandle, -1);
}

}  // namespace
