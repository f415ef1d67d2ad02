/*
 * Tests how a movie validates, loads and reads its media data, and how it saves and reads text
 * files. The media has a 4-byte magic at the start, a 4-byte check word at the end, and stored or
 * zlib-packed entries in between. MediaFileTest points the program folder at a temporary folder
 * and puts headless message boxes and a manual clock in place. Each box answer comes from a queue
 * the test fills. MediaEntryTest adds media built by MediaWriter, and TextFileTest adds helpers
 * that go through the movie's text-file calls. Tests that load a second movie destroy it and then
 * call makeCurrent on the fixture's movie before going on.
 */
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "platform/DebuggerOutput.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramResource.h"
#include "tests/engine/TestMovie.h"
#include "tests/support/ChildKill.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/MediaWriter.h"
#include "values/String.h"
#include "values/SymbolTable.h"

namespace {

using platform::MessageBoxAnswer;
using platform::MessageBoxButtons;

// Copies the characters as they are, with no terminating zero byte.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The bytes of a String value; "(not a string)" for any other.
std::string textIn(const Value& value) {
    // Any value whose ilk is not the string symbol gets the marker text rather than a cast.
    if (value.ilk() != sym("string")) return "(not a string)";
    return std::string(value.as<String>()->view());
}

// The range constructor keeps only the low byte of each UTF-16 code unit.
std::string utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end());  // the boxes' texts are ASCII
}

// A movie made but not yet loaded, in a program folder of its own, whose
// message boxes are answered from a queue.
class MediaFileTest : public ::testing::Test {
  protected:
    // The file name matches the one writeMedia writes, so load finds it in the temporary folder.
    void SetUp() override {
        platform::setProgramFolder(folder.path());
        movie = new TestMovie;
        movie->mediaFileName = String("MyMovie.orv");
    }
    // The movie is destroyed first, then the symbol table's builtins are registered again and the
    // program folder cleared, so the next test starts from the same state.
    void TearDown() override {
        movie->destroy(kDestroyFree);
        symbolTable.registerBuiltins();
        platform::setProgramFolder("");
    }

    // Concatenation assumes the folder path ends with a separator. Each call overwrites the whole
    // file.
    void writeMedia(const std::vector<uint8_t>& bytes) {
        std::ofstream(folder.path() + "MyMovie.orv", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Loads with the media data as given (none for an empty vector).
    bool validate(const std::vector<uint8_t>& media, int32_t expected) {
        // The movie keeps only a raw pointer, so held must own the bytes for as long as the movie
        // may read them. Each call replaces them, which leaves pointers from an earlier call
        // dangling.
        held = media;
        movie->mediaData = held.empty() ? nullptr : held.data();
        movie->mediaSize = static_cast<int32_t>(held.size());
        movie->expectedMediaSize = expected;
        return movie->validateMedia();
    }

    // One stored 5-byte entry; finish wraps it in the magic and the check word.
    std::vector<uint8_t> goodMedia() const {
        MediaWriter writer;
        writer.addStored(bytesOf("entry"));
        return writer.finish();
    }

    platform::TemporaryFolder folder;
    platform::HeadlessMessageBoxes boxes;
    // Declared after boxes, so it is built after it and torn down before it; the clock pair keeps
    // the same order.
    platform::ScopedMessageBoxes boxesInstalled{boxes};
    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    TestMovie* movie = nullptr;
    std::vector<uint8_t> held;
};

// A nonzero expected size with no data counts as missing media. Yes keeps playing (true) and No
// refuses (false), and each call shows its own Yes/No box.
TEST_F(MediaFileTest, MissingMediaAsksWhetherToPlayOn) {
    boxes.queueAnswer(MessageBoxAnswer::kYes);
    EXPECT_TRUE(validate({}, 100));
    boxes.queueAnswer(MessageBoxAnswer::kNo);
    EXPECT_FALSE(validate({}, 100));
    ASSERT_EQ(boxes.shown().size(), 2u);
    const platform::MessageBoxRequest& box = boxes.shown()[0];
    EXPECT_EQ(utf8(box.text), "Failed to find mediaFile: MyMovie.orv\r\nContinue playback?");
    EXPECT_EQ(utf8(box.caption), "Missing Mediafile");
    EXPECT_EQ(box.buttons, MessageBoxButtons::kYesNo);
}

TEST_F(MediaFileTest, MediaNotOursEndsThePlayWithOneOkBox) {
    std::vector<uint8_t> badMagic = goodMedia();
    // Index 3 is the last byte of the 4-byte magic.
    badMagic[3] = '?';
    std::vector<uint8_t> badCheckWord = goodMedia();
    // Flips the low bit of the last byte, which lies in the check word.
    badCheckWord.back() ^= 1;
    std::vector<uint8_t> changedEntry = goodMedia();
    // Index 5 lies inside the 5-byte entry, which begins right after the magic. Flipping bit 0x20
    // changes the contents but not the size.
    changedEntry[5] ^= 0x20;
    // Too short for a magic and a check word, even when they would match.
    const std::vector<uint8_t> tooShort = {'O', 'R', 'V', '!', 0, 0, 0};
    for (const auto& media : {badMagic, badCheckWord, changedEntry, tooShort}) {
        // The expected size always equals the real one, so only the contents can fail. Each
        // failure shows one OK box and asks nothing.
        EXPECT_FALSE(validate(media, static_cast<int32_t>(media.size())));
    }
    ASSERT_EQ(boxes.shown().size(), 4u);
    for (const platform::MessageBoxRequest& box : boxes.shown()) {
        EXPECT_EQ(utf8(box.text), "Invalid Mediafile.  Application is aborting.");
        EXPECT_EQ(utf8(box.caption), "Invalid Mediafile");
        EXPECT_EQ(box.buttons, MessageBoxButtons::kOk);
    }
}

// Matching sizes pass silently, and a mismatch asks. The box text gives the real size first and
// the expected size second.
TEST_F(MediaFileTest, ASizeMismatchLetsTheUserChoose) {
    const std::vector<uint8_t> media = goodMedia();
    EXPECT_TRUE(validate(media, static_cast<int32_t>(media.size())));
    EXPECT_TRUE(boxes.shown().empty());
    boxes.queueAnswer(MessageBoxAnswer::kYes);
    EXPECT_TRUE(validate(media, 537508));
    boxes.queueAnswer(MessageBoxAnswer::kNo);
    EXPECT_FALSE(validate(media, 537508));
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(utf8(boxes.shown()[0].text),
              "Mediafile size (" + std::to_string(media.size()) +
                  ") does not match expected size (537508)\r\nContinue playback?");
    EXPECT_EQ(utf8(boxes.shown()[0].caption), "Wrong Mediafile");
    EXPECT_EQ(boxes.shown()[0].buttons, MessageBoxButtons::kYesNo);
}

// An expected size of 0 skips every check: no data passes, and so does "xy", which has no magic or
// check word.
TEST_F(MediaFileTest, NoExpectedSizeAcceptsAnythingWithoutAsking) {
    EXPECT_TRUE(validate({}, 0));
    EXPECT_TRUE(validate(bytesOf("xy"), 0));
    EXPECT_TRUE(boxes.shown().empty());
}

// load reads the program folder plus the file name. A refused box shows up as one close request on
// the movie's recorder.
TEST_F(MediaFileTest, LoadMapsTheMediaFileBesideTheProgramAndClosesWhenRefused) {
    const std::vector<uint8_t> media = goodMedia();
    writeMedia(media);
    movie->expectedMediaSize = static_cast<int32_t>(media.size());
    movie->load();
    ASSERT_NE(movie->mediaData, nullptr);
    EXPECT_EQ(movie->mediaSize, static_cast<int32_t>(media.size()));
    EXPECT_EQ(0, std::memcmp(movie->mediaData, media.data(), media.size()));
    EXPECT_EQ(movie->recorder.closeRequests, 0);

    // Other.orv is never written, so this movie's media is missing, and the queued No refuses
    // playback.
    TestMovie* other = new TestMovie;
    other->mediaFileName = String("Other.orv");
    other->expectedMediaSize = 100;
    boxes.queueAnswer(MessageBoxAnswer::kNo);
    other->load();
    EXPECT_EQ(other->recorder.closeRequests, 1);
    other->destroy(kDestroyFree);
    movie->makeCurrent();
}

// Pointer equality shows the resource's own bytes are used in place, even though a file with other
// bytes sits beside the program.
TEST_F(MediaFileTest, TheProgramsResourceComesBeforeTheFile) {
    writeMedia(bytesOf("not the one"));
    const std::vector<uint8_t> media = goodMedia();
    const platform::ScopedMediaResource resource(media);
    movie->expectedMediaSize = static_cast<int32_t>(media.size());
    movie->load();
    EXPECT_EQ(movie->mediaData, media.data());
    EXPECT_EQ(movie->mediaResource, media.data());
    EXPECT_EQ(movie->recorder.closeRequests, 0);
}

// An unreadable path counts as missing, and the debugger line gives the error text. A file over
// 256 MiB counts as invalid however it reads.
TEST_F(MediaFileTest, MediaThatCannotBeReadIsMissingWithItsReasonAndMediaPastTheCapInvalid) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* caption;  // of the one box
        const char* reason;   // on the debugger output after the path; "" for no line
    };
    // A missing file writes no debugger line; a folder and an unreadable file each write one.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "Missing Mediafile", ""},
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         "Missing Mediafile", "Is a directory"},
        {"not readable",
         [](const std::string& path) {
             std::ofstream(path) << "ORV!";
             // The file exists with content, but no one but the superuser may open it.
             fs::permissions(path, fs::perms::none);
         },
         "Missing Mediafile", "Permission denied"},
        // Sparse: the size is all there is of it.
        {"past the 256 MiB cap",
         [](const std::string& path) {
             std::ofstream(path) << "ORV!";
             // 256 << 20 is 268435456, so the file is 268435457 bytes, one past the cap.
             fs::resize_file(path, (std::uintmax_t{256} << 20) + 1);
         },
         "Invalid Mediafile", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The superuser reads any file whatever its permissions say.
        if (std::string_view(c.what) == "not readable" && geteuid() == 0) continue;
        // Each case gets its own program folder so the files of earlier cases can't affect it.
        platform::TemporaryFolder programFolder;
        platform::setProgramFolder(programFolder.path());
        const std::string path = programFolder.path() + "MyMovie.orv";
        c.make(path);
        // Boxes pile up over the cases, so each case checks only the one box it added.
        const std::size_t shownBefore = boxes.shown().size();
        const platform::DebugOutputCapture output;
        TestMovie* other = new TestMovie;
        other->mediaFileName = String("MyMovie.orv");
        // Nonzero, so the missing and invalid checks are not skipped.
        other->expectedMediaSize = 100;
        other->load();
        EXPECT_EQ(other->recorder.closeRequests, 1);
        other->destroy(kDestroyFree);
        movie->makeCurrent();
        ASSERT_EQ(boxes.shown().size(), shownBefore + 1);
        EXPECT_EQ(utf8(boxes.shown().back().caption), c.caption);
        EXPECT_EQ(output.text(),
                  *c.reason ? "cannot read " + path + " (" + c.reason + ")\n" : std::string());
    }
}

// ---- Entries ----------------------------------------------------------------------------------

class MediaEntryTest : public MediaFileTest {
  protected:
    // The stored entry is "stored bytes" (12 bytes) and the packed one holds the 303 bytes of
    // text. Both are added before finish, so their offsets hold in media.
    void SetUp() override {
        MediaFileTest::SetUp();
        stored = writer.addStored(bytesOf("stored bytes"));
        packed = writer.addPacked(text);
        media = writer.finish();
        movie->mediaData = media.data();
        movie->mediaSize = static_cast<int32_t>(media.size());
    }
    // readMediaEntry takes the offset into the media, the size of the bytes there and the size
    // they must read as.
    MediaEntry read(int32_t offset, int32_t packedSize, int32_t unpackedSize) {
        return movie->readMediaEntry(offset, packedSize, unpackedSize);
    }
    MediaEntry read(const MediaWriter::Entry& e) {
        return read(static_cast<int32_t>(e.offset), static_cast<int32_t>(e.packedSize),
                    static_cast<int32_t>(e.unpackedSize));
    }
    // An entry appended after the others, from raw bytes.
    int32_t appendRaw(const std::vector<uint8_t>& bytes) {
        // finish builds the media anew with the raw bytes last. media is replaced, so mediaData
        // must be pointed at the new buffer, and any entry data read earlier now points into freed
        // memory.
        const auto offset = static_cast<int32_t>(writer.addRaw(bytes));
        media = writer.finish();
        movie->mediaData = media.data();
        movie->mediaSize = static_cast<int32_t>(media.size());
        return offset;
    }

    // 300 repeated bytes plus "end" is 303 bytes that compress well, so the packed entry's two
    // sizes differ.
    const std::vector<uint8_t> text = bytesOf(std::string(300, 'a') + "end");
    MediaWriter writer;
    MediaWriter::Entry stored;
    MediaWriter::Entry packed;
    std::vector<uint8_t> media;
};

// A stored entry points into the media and owns nothing; a packed one is inflated into a buffer
// the entry must free.
TEST_F(MediaEntryTest, StoredEntriesAreUsedInPlaceAndPackedOnesInflated) {
    const MediaEntry inPlace = read(stored);
    ASSERT_TRUE(inPlace);
    EXPECT_FALSE(inPlace.needsFree());
    EXPECT_EQ(inPlace.data(), media.data() + stored.offset);
    EXPECT_EQ(inPlace.size(), 12u);

    const MediaEntry inflated = read(packed);
    ASSERT_TRUE(inflated);
    EXPECT_TRUE(inflated.needsFree());
    EXPECT_EQ(std::vector<uint8_t>(inflated.data(), inflated.data() + inflated.size()), text);
}

// Each case must read as nothing, never as a partial entry.
TEST_F(MediaEntryTest, EntriesThatCannotBeReadWhollyReadAsNothing) {
    const auto offset = static_cast<int32_t>(packed.offset);
    const auto packedSize = static_cast<int32_t>(packed.packedSize);
    const auto size = movie->mediaSize;
    struct Case {
        const char* name;
        int32_t offset, packedSize, unpackedSize;
    };
    // The inflated length must equal the unpacked size exactly: 302 and 304 both fail against the
    // real 303. INT32_MAX plus INT32_MAX overflows an int32_t, so the bound check must not wrap.
    // Reading the 12 plain stored bytes with an unpacked size of 40 makes them fail as a zlib
    // stream.
    const Case cases[] = {
        {"unpacked size 0", offset, packedSize, 0},
        {"negative unpacked size", offset, packedSize, -1},
        {"stored past the end", size - 4, 5, 5},
        {"packed past the end", offset, size, 303},
        {"negative offset", -4, 8, 8},
        {"negative packed size", offset, -1, 303},
        {"offset and size that wrap", INT32_MAX, INT32_MAX, 10},
        {"inflates to fewer bytes than promised", offset, packedSize, 304},
        {"inflates to more bytes than promised", offset, packedSize, 302},
        {"not a zlib stream", static_cast<int32_t>(stored.offset), 12, 40},
        {"over the unpacked cap", offset, packedSize, kMaxUnpackedEntryBytes + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(read(c.offset, c.packedSize, c.unpackedSize));
    }
}

// Valid entries lie from offset 4, just past the magic, up to mediaSize - 4, where the check word
// begins.
TEST_F(MediaEntryTest, EntriesLieBetweenTheMagicAndTheCheckWord) {
    const std::vector<uint8_t> last = bytesOf("the last entry");
    const int32_t offset = appendRaw(last);
    const auto length = static_cast<int32_t>(last.size());
    const int32_t checkWord = movie->mediaSize - 4;
    // The raw entry is the last one, so it ends exactly where the check word starts.
    ASSERT_EQ(offset + length, checkWord);
    struct Case {
        const char* name;
        int32_t offset, size;
        bool reads;
    };
    const Case cases[] = {
        {"ends where the check word begins", offset, length, true},
        {"runs one byte into the check word", offset, length + 1, false},
        {"the check word alone", checkWord, 4, false},
        {"begins where the magic ends", 4, 12, true},
        {"begins one byte inside the magic", 3, 13, false},
        {"the magic alone", 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sizes are equal, so each case reads its bytes in place.
        const MediaEntry entry = read(c.offset, c.size, c.size);
        ASSERT_EQ(static_cast<bool>(entry), c.reads);
        if (entry) {
            EXPECT_EQ(entry.data(), media.data() + c.offset);
        }
    }
}

TEST_F(MediaEntryTest, AStreamCutShortReadsAsNothing) {
    // compressBound gives a buffer large enough for any result, and compress then sets length to
    // the real size.
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> stream(length);
    compress(stream.data(), &length, text.data(), static_cast<uLong>(text.size()));
    // A zlib stream ends with a 4-byte Adler-32 checksum, so cutting 6 bytes removes it and the
    // last 2 bytes of the deflate data.
    stream.resize(length - 6);  // the end of the stream and its checksum gone
    const int32_t offset = appendRaw(stream);
    EXPECT_FALSE(read(offset, static_cast<int32_t>(stream.size()), 303));
}

// mediaSize is left as it was; a null pointer alone must make every read fail.
TEST_F(MediaEntryTest, WithoutMediaEveryEntryReadsAsNothing) {
    movie->mediaData = nullptr;
    EXPECT_FALSE(read(stored));
    EXPECT_FALSE(read(packed));
}

// ---- Saved text files -------------------------------------------------------------------------

class TextFileTest : public MediaFileTest {
  protected:
    // Each helper wraps the name, and the text, in a String value as the script would pass them.
    Value readFile(const char* name) {
        return movie->readTextFile(Value::fromString(String(name)));
    }
    void writeFile(const char* name, const char* text) {
        movie->writeTextFile(Value::fromString(String(name)), Value::fromString(String(text)));
    }
    // Lists the fixture folder's file names, sorted so the result doesn't depend on directory
    // order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Names are lowercased and get ".txt" unless they already hold it: "VELMAR1.TXT" becomes
// "velmar1.txt" and "a.txt.bak" stays as it is. Slashes, backslashes, "..", spaces, names over 64
// characters, empty names and non-strings are all refused.
TEST_F(TextFileTest, NamesBecomeLowerCaseFilesWithOneTxt) {
    struct Case {
        const char* name;
        const char* file;  // "" when the name is refused
    };
    const std::string longest(64, 'n');
    const std::string tooLong(65, 'n');
    const Case cases[] = {
        {"velmar1", "velmar1.txt"},
        {"VELMAR1.TXT", "velmar1.txt"},
        {"a.txt.bak", "a.txt.bak"},
        {"Board_2-b", "board_2-b.txt"},
        {longest.c_str(), ""},
        {"sub/velmar1", ""},
        {"..", ""},
        {"a..b", ""},
        {"\\velmar1", ""},
        {"board one", ""},
        {tooLong.c_str(), ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Movie::textFilePath(Value::fromString(String(c.name)));
        // The 64-character case can't name its file in the const char* field, so this branch
        // checks it on its own: 64 'n's plus ".txt".
        if (std::string(c.name) == longest) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, folder.path() + longest + ".txt");
        } else if (*c.file) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(*path, folder.path() + c.file);
        } else {
            EXPECT_FALSE(path.has_value());
        }
    }
    EXPECT_FALSE(Movie::textFilePath(Value::fromInteger(1)).has_value());
}

TEST_F(TextFileTest, TextsComeBackWholeAndRefusedNamesTouchNothing) {
    // A String built from a char pointer stops at the zero byte, so only "AAA\r\n10" is written,
    // with the \r\n kept.
    writeFile("velmar1", "AAA\r\n10\0ignored");
    EXPECT_EQ(textIn(readFile("VELMAR1")), "AAA\r\n10");
    // Any bytes, a zero byte included.
    const String withZero("a\0b", 3);
    movie->writeTextFile(Value::fromString(String("z")), Value::fromString(withZero));
    EXPECT_EQ(textIn(readFile("z.txt")), std::string_view("a\0b", 3));
    // An empty text still makes a file, and it reads back as an empty string rather than void.
    writeFile("empty", "");
    EXPECT_EQ(textIn(readFile("empty")), "");

    // Neither refused name nor a text that is not a string may leave any file behind.
    writeFile("../escape", "x");
    writeFile("sub/x", "x");
    movie->writeTextFile(Value::fromString(String("number")), Value::fromInteger(3));
    EXPECT_EQ(files(), (std::vector<std::string>{"empty.txt", "velmar1.txt", "z.txt"}));
    // A name with no file reads as void, and so does a refused name.
    EXPECT_TRUE(readFile("missing").isVoid());
    EXPECT_TRUE(readFile("../escape").isVoid());
    EXPECT_TRUE(movie->readTextFile(Value::fromInteger(1)).isVoid());
}

// Only the name is lowercased; the folder path keeps "Games" as given.
TEST_F(TextFileTest, TheProgramsFolderKeepsItsLetterCase) {
    const std::string upper = folder.path() + "Games";
    std::filesystem::create_directory(upper);
    platform::setProgramFolder(upper);
    writeFile("Velmar1", "board");
    EXPECT_TRUE(std::filesystem::exists(upper + "/velmar1.txt"));
    EXPECT_EQ(textIn(readFile("velmar1")), "board");
}

// The saved files' folder for the life of a scope.
class ScopedSavedFilesFolder {
  public:
    // Sets the folder on construction and clears it to empty on destruction. Copying is deleted so
    // the reset happens only once.
    explicit ScopedSavedFilesFolder(const std::string& folder) {
        platform::setSavedFilesFolder(folder);
    }
    ~ScopedSavedFilesFolder() { platform::setSavedFilesFolder(""); }
    ScopedSavedFilesFolder(const ScopedSavedFilesFolder&) = delete;
    ScopedSavedFilesFolder& operator=(const ScopedSavedFilesFolder&) = delete;
};

TEST_F(TextFileTest, AWriteThatFailsIsKeptUntilALaterOneSucceeds) {
    // The folder doesn't exist, so the write fails. The trailing slash is needed because paths are
    // built by concatenation.
    const std::string gone = folder.path() + "gone/";
    const ScopedSavedFilesFolder saved(gone);
    const platform::DebugOutputCapture output;
    writeFile("velmar1", "first");
    // A failed write is recorded with its path and the system's error text, and one debugger line
    // is written.
    ASSERT_EQ(movie->unsavedFiles().size(), 1u);
    EXPECT_EQ(movie->unsavedFiles()[0].path, gone + "velmar1.txt");
    EXPECT_EQ(movie->unsavedFiles()[0].reason, "No such file or directory");
    EXPECT_EQ(output.text(), "cannot save " + gone + "velmar1.txt: No such file or directory\n");

    std::filesystem::create_directory(gone);
    writeFile("velmar1", "second");
    EXPECT_TRUE(movie->unsavedFiles().empty());
    // The read finds the file in the saved-files folder, so reads look where writes went.
    EXPECT_EQ(textIn(readFile("velmar1")), "second");
}

TEST_F(TextFileTest, NoTextIsSavedThatReadingWouldRefuse) {
    // 16 << 20 is 16777216 bytes, the most that will be saved.
    const std::size_t limit = std::size_t{16} << 20;
    const auto writeBytes = [&](std::size_t size, char fill) {
        movie->writeTextFile(Value::fromString(String("velmar1")),
                             Value::fromString(String(std::string(size, fill))));
    };
    writeBytes(limit, 'a');
    EXPECT_EQ(textIn(readFile("velmar1")).size(), limit);
    EXPECT_TRUE(movie->unsavedFiles().empty());

    const platform::DebugOutputCapture output;
    // One byte over the limit is refused before the file is touched. The reason is recorded, the
    // old 16 MiB board stays, and no other file is left in the folder.
    writeBytes(limit + 1, 'b');
    const std::string path = folder.path() + "velmar1.txt";
    const std::string reason = "it would be larger than the 16 MiB the game reads back";
    ASSERT_EQ(movie->unsavedFiles().size(), 1u);
    EXPECT_EQ(movie->unsavedFiles()[0].path, path);
    EXPECT_EQ(movie->unsavedFiles()[0].reason, reason);
    EXPECT_EQ(output.text(), "cannot save " + path + ": " + reason + "\n");
    // The last board that reads stays.
    EXPECT_EQ(textIn(readFile("velmar1")), std::string(limit, 'a'));
    EXPECT_EQ(files(), std::vector<std::string>{"velmar1.txt"});
}

// The board is written by a child that is killed at a random moment; the
// file must hold the old board or the new one, whole, every time.
TEST_F(TextFileTest, AKilledWriteLeavesTheOldBoardOrTheNewOne) {
    // The boards differ in length and in fill byte, so any mix or cut-off write shows up as
    // neither.
    const std::string oldBoard(4000, 'o');
    const std::string newBoard(6000, 'n');
    writeFile("velmar1", oldBoard.c_str());
    // A whole write in a child, timed, so that the kills spread over it
    // however fast the machine is today.
    auto writeInChild = [&](const std::string& text) {
        // In the child the write runs alone. _exit skips atexit handlers and static destructors,
        // so the test framework doesn't tear down a second time. A failed fork returns a negative
        // value, which the caller checks.
        const pid_t child = fork();
        if (child == 0) {
            movie->writeTextFile(Value::fromString(String("velmar1")),
                                 Value::fromString(String(text.c_str())));
            _exit(0);
        }
        return child;
    };
    const int64_t whole = timeChildRuns([&] { return writeInChild(oldBoard); }, 3);
    ASSERT_GE(whole, 0);
    // A fixed seed makes the kill delays the same on every run.
    std::mt19937 random(12345);
    // Up to three times the measured write, so that on a busy machine some
    // kills still land after the rename while most land during the write.
    std::uniform_int_distribution<int64_t> delay(0, 3 * whole + 2000);
    int sawNew = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const bool currentIsNew = textIn(readFile("velmar1")) == newBoard;
        // Always writes the board that isn't there now, so each attempt is a real change.
        const std::string& next = currentIsNew ? oldBoard : newBoard;
        const pid_t child = writeInChild(next);
        ASSERT_GE(child, 0);
        killAfter(child, delay(random));
        // A file that holds anything but one whole board fails the test.
        const std::string text = textIn(readFile("velmar1"));
        ASSERT_TRUE(text == oldBoard || text == newBoard) << "attempt " << attempt;
        // Counts the attempts whose kill came late enough for the new board to be there.
        sawNew += text == next;
    }
    // Some kills came after the rename (the others before it).
    EXPECT_GT(sawNew, 0);
}

}  // namespace
