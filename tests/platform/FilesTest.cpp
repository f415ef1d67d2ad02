/*
 * Tests the file layer. replaceFileAtomically is driven through success, a missing folder, a
 * folder in the way, and failing writes and flushes. The failures come from DiskFaults or from a
 * file-size limit in a forked child; each time the old file stays whole, no temporary is left and
 * the errno comes back. writeWholeFile must truncate, and readFile must refuse what is not a small
 * regular file. The resource lookup and the UTF-16 conversion are checked on fixed inputs.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ProgramResource.h"
#include "platform/Windows1252.h"
#include "tests/platform/DiskFaults.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so the comparisons do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesTest, AReplacementLeavesOnlyTheNewFile) {
    platform::TemporaryFolder folder;
    const std::string path = folder.path() + "board.txt";
    ASSERT_TRUE(platform::replaceFileAtomically(path, "old board"));
    // The second replacement keeps its embedded NUL and leaves only board.txt in the folder, with
    // mode 0644.
    ASSERT_TRUE(platform::replaceFileAtomically(path, std::string_view("new\0board", 9)));
    EXPECT_EQ(platform::readWholeFile(path, 100), std::string("new\0board", 9));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"board.txt"});
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST(FilesTest, FailuresLeaveTheOldFileAndNoTemporaryAndSayWhy) {
    platform::TemporaryFolder folder;
    int error = 0;
    EXPECT_FALSE(platform::replaceFileAtomically(folder.path() + "missing/board.txt", "x", &error));
    EXPECT_EQ(error, ENOENT);
    // A folder where the file should be: the rename fails, the temporary goes.
    std::filesystem::create_directory(folder.path() + "taken");
    std::ofstream(folder.path() + "taken/inside") << "x";
    // Renaming onto a non-empty folder fails; the errno is only checked to be nonzero.
    EXPECT_FALSE(platform::replaceFileAtomically(folder.path() + "taken", "x", &error));
    EXPECT_NE(error, 0);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"taken"});
    // A success sets the error back to 0.
    ASSERT_TRUE(platform::replaceFileAtomically(folder.path() + "f", "x", &error));
    EXPECT_EQ(error, 0);
}

// The errno of a replacement, 0 when it succeeded.
int replacementError(const std::string& path, std::string_view bytes) {
    // Starts at -1, so a failure that never set the error is told apart from success.
    int error = -1;
    return platform::replaceFileAtomically(path, bytes, &error) ? 0 : error;
}

// The same, made by a child that may write files of at most limit bytes, as
// under `ulimit -f`; SIGXFSZ is ignored, so the write itself fails.
int replacementErrorUnderFileSizeLimit(const std::string& path, std::string_view bytes,
                                       rlim_t limit) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit sizeLimit{limit, limit};
        // Left at its default, SIGXFSZ would kill the child instead of letting write fail with
        // EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // An exit status of 255 marks a limit that could not be set.
        if (setrlimit(RLIMIT_FSIZE, &sizeLimit) != 0) _exit(255);
        // The errno travels back as the child's exit status, which holds 0 to 255.
        _exit(replacementError(path, bytes));
    }
    int status = 0;
    // Gives -1 when fork or waitpid fails or the child ended by a signal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(FilesTest, AWriteOrFlushThatFailsKeepsTheOldFileWholeAndSaysWhy) {
    const std::string newBoard(200, 'n');
    struct Case {
        const char* what;
        DiskFault fault;
        rlim_t sizeLimit;  // 0: none
        int error;
    };
    // The new file is 200 bytes, so a limit of 100 stops it; a limit of 0 runs the replacement in
    // this process instead.
    const Case cases[] = {
        {"a file-size limit below the new file", DiskFault::none, 100, EFBIG},
        {"a disk that takes nothing", DiskFault::writesTakeNothing, 0, EIO},
        {"a flush that fails", DiskFault::fileFlushFails, 0, EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TemporaryFolder folder;
        const std::string path = folder.path() + "board.txt";
        ASSERT_TRUE(platform::replaceFileAtomically(path, "old board"));
        int error = 0;
        {
            // The fault ends with this scope, so the checks below read the folder undisturbed.
            const ScopedDiskFault fault(c.fault);
            error = c.sizeLimit ? replacementErrorUnderFileSizeLimit(path, newBoard, c.sizeLimit)
                                : replacementError(path, newBoard);
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(platform::readWholeFile(path, 10000), "old board");
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"board.txt"});
    }
}

TEST(FilesTest, AFolderThatCannotBeFlushedAfterTheRenameFailsTheReplacement) {
    platform::TemporaryFolder folder;
    const std::string path = folder.path() + "board.txt";
    ASSERT_TRUE(platform::replaceFileAtomically(path, "old board"));
    int error = 0;
    {
        const ScopedDiskFault fault(DiskFault::folderFlushFails);
        EXPECT_FALSE(platform::replaceFileAtomically(path, "new board", &error));
    }
    EXPECT_EQ(error, EIO);
    // Renamed already: the new file is there, though perhaps not on the disk.
    EXPECT_EQ(platform::readWholeFile(path, 100), "new board");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"board.txt"});
}

TEST(FilesTest, AWholeFileWrittenOverALongerOneHoldsJustTheNewBytes) {
    // A shot taken again over an older, larger one keeps none of its tail.
    for (const std::string_view bytes : {std::string_view("new\0shot", 8), std::string_view()}) {
        SCOPED_TRACE(bytes.size());
        platform::TemporaryFolder folder;
        const std::string path = folder.path() + "shot.png";
        ASSERT_TRUE(platform::writeWholeFile(path, "an older shot, longer than the new one"));
        int error = -1;
        ASSERT_TRUE(platform::writeWholeFile(path, bytes, &error));
        EXPECT_EQ(error, 0);
        // For the empty view, this means the longer file is left empty.
        EXPECT_EQ(platform::readWholeFile(path, 100), std::string(bytes));
    }
}

TEST(FilesTest, ReadingRefusesWhatIsNotAWholeSmallFileAndSaysWhy) {
    platform::TemporaryFolder folder;
    ASSERT_TRUE(platform::replaceFileAtomically(folder.path() + "f", "12345"));
    // A size equal to maxBytes is allowed; a limit one byte smaller makes EFBIG.
    EXPECT_EQ(platform::readWholeFile(folder.path() + "f", 5), "12345");
    // Nobody writes into the pipe: opening it must not wait for a writer.
    ASSERT_EQ(mkfifo((folder.path() + "pipe").c_str(), 0644), 0);
    struct Case {
        std::string path;
        std::size_t maxBytes;
        int error;
    };
    // /dev/null is a character device, so like the pipe it is refused as not a regular file.
    const Case cases[] = {
        {folder.path() + "f", 4, EFBIG}, {folder.path() + "none", 5, ENOENT},
        {folder.path(), 5, EISDIR},      {folder.path() + "pipe", 5, ENODEV},
        {"/dev/null", 5, ENODEV},
    };
    for (const Case& c : cases) {
        const platform::FileRead read = platform::readFile(c.path, c.maxBytes);
        EXPECT_EQ(read.error, c.error) << c.path;
        EXPECT_EQ(read.bytes, "") << c.path;
        EXPECT_FALSE(platform::readWholeFile(c.path, c.maxBytes).has_value()) << c.path;
    }
    // ENODEV gets this layer's own text, while EISDIR keeps the C library's message.
    EXPECT_EQ(platform::fileErrorText(ENODEV), "not a regular file");
    EXPECT_EQ(platform::fileErrorText(EISDIR), "Is a directory");
}

TEST(FilesTest, OnlyTheMediaResourceIsLinkedIn) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // The bytes are findable only as type FILE with id 999.
    const platform::ScopedMediaResource resource(bytes);
    EXPECT_EQ(platform::findProgramResource("FILE", 999).size(), 3u);
    EXPECT_TRUE(platform::findProgramResource("FILE", 998).empty());
    EXPECT_TRUE(platform::findProgramResource("ICON", 999).empty());
}

TEST(FilesTest, Utf16BecomesUtf8WithPairsJoined) {
    EXPECT_EQ(platform::utf16ToUtf8(u"a\u00e9\u20ac"), "a\xc3\xa9\xe2\x82\xac");
    // A surrogate pair joins into one four-byte sequence, while a lone high surrogate becomes
    // U+FFFD, EF BF BD.
    EXPECT_EQ(platform::utf16ToUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
    EXPECT_EQ(platform::utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xef\xbf\xbd");
}

}  // namespace
