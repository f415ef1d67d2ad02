/*
 * Tests FileMapping. open maps a whole file and exposes its bytes, size and descriptor, and close
 * empties it. A failed open drops any mapping already held and records errno. Moving hands the
 * mapping to the target and leaves the source closed.
 */
#include "platform/FileMapping.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/TemporaryFolder.h"

namespace platform {
namespace {

class FileMappingTest : public ::testing::Test {
  protected:
    // An empty path means the temporary folder could not be made, and every test would then fail
    // for that reason alone.
    void SetUp() override { ASSERT_FALSE(folder.path().empty()); }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.path() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string viewOf(const FileMapping& mapping) {
        // Sizes the string by size() so embedded NULs stay in.
        return {reinterpret_cast<const char*>(mapping.data()), mapping.size()};
    }

    TemporaryFolder folder;
};

TEST_F(FileMappingTest, MapsTheWholeFileAndReleasesIt) {
    // Seven bytes with a NUL and 0xFF inside, to show the view holds raw bytes.
    const std::string bytes("media\0\xFF", 7);
    FileMapping mapping;
    ASSERT_TRUE(mapping.open(write("media.dat", bytes)));
    EXPECT_NE(mapping.fileHandle(), -1);
    EXPECT_EQ(mapping.error(), 0);
    EXPECT_EQ(viewOf(mapping), bytes);

    mapping.close();
    EXPECT_FALSE(mapping.isOpen());
    EXPECT_EQ(mapping.fileHandle(), -1);
    EXPECT_EQ(mapping.data(), nullptr);
    EXPECT_EQ(mapping.size(), 0u);
}

TEST_F(FileMappingTest, EmptyFileMapsToAnEmptyView) {
    FileMapping mapping;
    ASSERT_TRUE(mapping.open(write("empty", "")));
    // A zero-length file still gives a non-null pointer; only close makes it null.
    EXPECT_NE(mapping.data(), nullptr);
    EXPECT_EQ(mapping.size(), 0u);
    mapping.close();
    EXPECT_EQ(mapping.data(), nullptr);
}

TEST_F(FileMappingTest, RefusesWhatIsNotAReadableFile) {
    write("file", "x");
    ASSERT_EQ(::mkfifo((folder.path() + "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {folder.path() + "missing", ENOENT},
        {folder.path(), EISDIR},
        {folder.path() + "pipe", ENODEV},  // must not wait for a writer
        {folder.path() + "file/below", ENOTDIR},
        {folder.path() + std::string("file\0.txt", 9), EINVAL},  // would open "file"
    };
    for (const Case& c : cases) {
        FileMapping mapping;
        // Opening a good file first lets each case show what a failed open does to the mapping
        // already held.
        ASSERT_TRUE(mapping.open(folder.path() + "file"));
        EXPECT_FALSE(mapping.open(c.path)) << c.path;
        EXPECT_EQ(mapping.error(), c.error) << c.path;
        // The earlier mapping is gone, not kept.
        EXPECT_EQ(mapping.fileHandle(), -1) << c.path;
        EXPECT_EQ(mapping.data(), nullptr) << c.path;
    }
}

TEST_F(FileMappingTest, MovingHandsTheMappingOver) {
    FileMapping first;
    ASSERT_TRUE(first.open(write("a", "first")));
    FileMapping second(std::move(first));
    EXPECT_EQ(first.fileHandle(), -1);
    EXPECT_EQ(viewOf(second), "first");

    FileMapping third;
    ASSERT_TRUE(third.open(write("b", "third")));
    // Move-assigning releases third's own mapping and takes second's, leaving second closed.
    third = std::move(second);
    EXPECT_EQ(second.fileHandle(), -1);
    EXPECT_EQ(viewOf(third), "first");
}

}  // namespace
}  // namespace platform
