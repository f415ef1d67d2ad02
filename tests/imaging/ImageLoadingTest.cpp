/*
 * Tests the image loader on bytes and on named files. BMP bytes come from writeBmp and PNG bytes
 * are built here with zlib; both go through imageFromFileData. File names go through loadImageFile
 * after the program folder is set to a temporary folder. The table-driven tests run each layout or
 * damage on a fresh copy of good bytes under SCOPED_TRACE, so a failure names its case. The
 * decoder test installs a recording ImagingContext and restores the previous one before it
 * returns.
 */
#include "imaging/ImageLoading.h"
#include "imaging/ImagingContext.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/IntImage.h"
#include "imaging/PixelMemory.h"
#include "platform/ProgramFolder.h"
#include "tests/imaging/ImagingFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/BmpWriter.h"
#include "values/String.h"

namespace {

using imaging_test::ImageRef;

// Fills a BmpLayout for writeBmp. The cases below pass a palette only at 1, 4 and 8 bits, and set
// bitFields565 only for the 5-6-5 case.
BmpLayout bmp(int32_t width, int32_t height, int32_t bits, std::vector<uint32_t> palette = {},
              bool bitFields565 = false, bool topDown = false) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bits;
    layout.palette = std::move(palette);
    layout.bitFields565 = bitFields565;
    layout.topDown = topDown;
    return layout;
}

// With decoder true the bytes go to the decoder path, which reads PNG here and refuses BMP. With
// false they go to the BMP reader. The owner is an empty Value.
ImageRef readBytes(const std::vector<uint8_t>& bytes, bool decoder = false) {
    return ImageRef(imageFromFileData(bytes.data(), bytes.size(), decoder, Value()));
}

// A 3 x 2 picture at each depth the reader takes, against the pixels and
// depth code it must give.
struct DepthCase {
    const char* name;
    BmpLayout layout;
    std::vector<uint32_t> pixels;
    // The bit depth, except that 16-bit 5-6-5 data is marked by -16 so it can be told apart from
    // 5-5-5.
    int32_t depthCode;
};

// Builds a grey-ish palette of n entries stepping by 0x010203, e.g. entry 2 is 0x020406.
std::vector<uint32_t> ramp(std::size_t n) {
    std::vector<uint32_t> palette;
    for (std::size_t i = 0; i < n; ++i)
        palette.push_back(static_cast<uint32_t>(0x010203 * i) & 0xFFFFFF);
    return palette;
}

TEST(ImageLoadingTest, ReadsEveryDepthWithItsPixelsAndPalette) {
    const std::vector<DepthCase> cases = {
        {"1 bit", bmp(3, 2, 1, {0x000000, 0xFFFFFF}), {1, 0, 1, 0, 1, 1}, 1},
        {"4 bits", bmp(3, 2, 4, ramp(16)), {15, 3, 0, 7, 8, 1}, 4},
        {"8 bits", bmp(3, 2, 8, ramp(256)), {200, 3, 0, 7, 255, 1}, 8},
        {"8 bits top-down", bmp(3, 2, 8, ramp(256), false, true), {200, 3, 0, 7, 255, 1}, 8},
        {"16 bits 5-5-5", bmp(3, 2, 16), {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0, 0x1234}, 16},
        {"16 bits 5-6-5",
         bmp(3, 2, 16, {}, true),
         {0xF800, 0x07E0, 0x001F, 0xFFFF, 0, 0x1234},
         -16},
        {"24 bits", bmp(3, 2, 24), {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0, 0xFFFFFF}, 24},
        {"32 bits", bmp(3, 2, 32), {0x80FF0000, 0xFF00FF00, 0, 0x12345678, 1, 0xFFFFFFFF}, 32},
        {"32 bits top-down", bmp(3, 2, 32, {}, false, true), {1, 2, 3, 4, 5, 6}, 32},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageRef image = readBytes(writeBmp(c.layout, c.pixels));
        ASSERT_NE(image.get(), nullptr);
        EXPECT_EQ(image->depthCode, c.depthCode);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 2);
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                uint32_t expected = c.pixels[static_cast<std::size_t>(y * 3 + x)];
                // Only 24-bit reads gain an opaque top byte, e.g. 0x123456 reads back as
                // 0xFF123456. At 32 bits the stored top byte is kept, so 0x80FF0000 reads back as
                // it was written.
                if (c.depthCode == 24) expected |= 0xFF000000u;  // the raw 24-bit read
                EXPECT_EQ(getRawPixel(image.get(), x, y), expected) << x << "," << y;
            }
        }
        // Palette entries come back opaque, e.g. ramp entry 2 reads as 0xFF020406.
        for (std::size_t i = 0; i < c.layout.palette.size(); ++i)
            EXPECT_EQ(image->palette->entry(static_cast<uint32_t>(i)),
                      0xFF000000u | c.layout.palette[i]);
    }
}

TEST(ImageLoadingTest, PaletteLengthComesFromColoursUsedCappedAt256) {
    BmpLayout layout = bmp(2, 1, 8, ramp(256));
    EXPECT_EQ(readBytes(writeBmp(layout, {{1, 2}}))->palette->entryCount(), 256u);
    layout.palette = ramp(5);
    // With colours-used set to 5 the reader takes 5 entries, not the 256 an 8-bit depth allows.
    layout.coloursUsed = 5;
    EXPECT_EQ(readBytes(writeBmp(layout, {{1, 2}}))->palette->entryCount(), 5u);
    // A colours-used field past 256 reads 256 entries, which must be present.
    std::vector<uint8_t> bytes = writeBmp(bmp(2, 1, 8, ramp(256)), {{1, 2}});
    // Offset 46 is the colours-used field (14-byte file header plus 32). Setting its low two bytes
    // makes it at least 0xFFFF, while the file still holds exactly 256 entries.
    bytes[46] = 0xFF;
    bytes[47] = 0xFF;
    EXPECT_EQ(readBytes(bytes)->palette->entryCount(), 256u);
}

// Damage to one field of a good 8-bit file, and whether the result is refused.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
};

// Stores v little-endian as BMP fields are, e.g. 0x12345678 becomes 78 56 34 12 from offset at.
void put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(ImageLoadingTest, RefusesHeadersThatTheBytesDoNotBear) {
    const BmpLayout layout = bmp(4, 4, 8, ramp(256));
    // A 4 x 4 picture at 8 bits whose pixels are all index 7. Each row is 4 bytes, so no padding
    // is involved.
    const std::vector<uint8_t> good = writeBmp(layout, std::vector<uint32_t>(16, 7));
    // The undamaged file must load, so each refusal below comes from its one damage alone.
    ASSERT_NE(readBytes(good).get(), nullptr);
    // Offsets follow the BMP headers: 10 is the pixel-data offset, 18 width, 22 height, 28 bits
    // per pixel and 30 compression. 54 ends the 40-byte info header, so 54 + 100 leaves only 100
    // of the 1024 colour-table bytes.
    const std::vector<Damage> damages = {
        {"signature", [](auto& b) { b[1] = 'X'; }},
        {"run-length compression", [](auto& b) { put32(b, 30, 1); }},
        {"compression 4", [](auto& b) { put32(b, 30, 4); }},
        {"2 bits per pixel", [](auto& b) { b[28] = 2; }},
        {"7 bits per pixel", [](auto& b) { b[28] = 7; }},
        {"header cut short", [](auto& b) { b.resize(40); }},
        {"colour table cut short", [](auto& b) { b.resize(54 + 100); }},
        {"last pixel row missing", [](auto& b) { b.pop_back(); }},
        {"pixel offset past the end", [](auto& b) { put32(b, 10, 0xFFFFFFF0u); }},
        {"width 0", [](auto& b) { put32(b, 18, 0); }},
        {"negative width", [](auto& b) { put32(b, 18, static_cast<uint32_t>(-4)); }},
        {"height 0", [](auto& b) { put32(b, 22, 0); }},
        {"height INT_MIN", [](auto& b) { put32(b, 22, 0x80000000u); }},
        {"huge width", [](auto& b) { put32(b, 18, 0x7FFFFFFF); }},
        {"rows of 2^34 bytes",
         [](auto& b) {
             put32(b, 18, kMaxBmpDimension);
             put32(b, 22, kMaxBmpDimension);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Copied each time so damages never stack.
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes);
        EXPECT_EQ(readBytes(bytes).get(), nullptr);
    }
    // A null data pointer with a nonzero size must also be refused.
    EXPECT_EQ(imageFromFileData(nullptr, 100, false, Value()), nullptr);
}

TEST(ImageLoadingTest, BitFieldsMissingTheirMasksAreRefused) {
    std::vector<uint8_t> bytes = writeBmp(bmp(1, 1, 16), {{0}});
    // Compression 3 marks bit fields, which need three 4-byte masks after the 54-byte headers.
    put32(bytes, 30, 3);
    bytes.resize(60);  // header and one pixel row, no room for three masks
    // The pixel offset 56 puts the single 4-byte row at 56..59, inside the 60 bytes. Only the
    // masks, which would need bytes 54..65, lack room.
    put32(bytes, 10, 56);
    EXPECT_EQ(readBytes(bytes).get(), nullptr);
}

// ---- The decoder path -----------------------------------------------------------------------

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    // A PNG chunk is a big-endian length, a 4-character type, the data, and then a CRC-32 over the
    // type and data.
    const auto length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<uint8_t>(length >> shift));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC starts at typeAt so that the length bytes are left out, as the PNG format requires.
    const uLong crc = crc32(0L, png.data() + typeAt, static_cast<uInt>(4 + data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<uint8_t>(crc >> shift));
}

// A truecolour PNG of 0xRRGGBB pixels, the top row first.
std::vector<uint8_t> makePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    // The fixed 8-byte PNG signature.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<uint8_t>(v >> shift));
    // Bit depth 8, colour type 2 (truecolour), then compression, filter and interlace all 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Every scanline starts with its filter-type byte, so a 2 x 2 image gives 2 * (1 + 6) = 14
        // raw bytes.
        raw.push_back(0);  // no filter
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p)});
        }
    }
    // compressBound gives the worst-case size. The buffer is then shrunk to the length that
    // compress reports.
    uLongf packedLength = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedLength);
    compress(packed.data(), &packedLength, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedLength);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

const std::vector<uint32_t> kPngPixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};

TEST(ImageLoadingTest, DecoderGivesA24BitImageOfTheSameSize) {
    const ImageRef image = readBytes(makePng(2, 2, kPngPixels), true);
    ASSERT_NE(image.get(), nullptr);
    EXPECT_EQ(image->depthCode, 24);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    // i % 2 is x and i / 2 is y, so i = 3 checks pixel (1, 1) against 0xFF123456.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(getRawPixel(image.get(), i % 2, i / 2), 0xFF000000u | kPngPixels[i]);
}

// Records the goal of each purge request and returns false every time, so the test can count the
// purges.
class CountingPurger final : public ImagingContext {
  public:
    bool purgeMembers(int32_t goal) override {
        goals.push_back(goal);
        return false;
    }
    void invalidateStage(ValueObject*, const Rect&) override {}
    std::vector<int32_t> goals;
};

TEST(ImageLoadingTest, AFailedDecodePurgesOnceAndTriesAgain) {
    CountingPurger purger;
    ImagingContext* previous = imagingContext();
    setImagingContext(&purger);
    // BMP data is not the decoder's; a good PNG does not purge.
    EXPECT_EQ(readBytes(writeBmp(bmp(1, 1, 24), {{0}}), true).get(), nullptr);
    EXPECT_EQ(purger.goals, std::vector<int32_t>{kDecoderPurgeBytes});
    EXPECT_NE(readBytes(makePng(2, 2, kPngPixels), true).get(), nullptr);
    EXPECT_EQ(purger.goals.size(), 1u);
    // The purger is a local of this test, so the earlier context must be put back before it is
    // destroyed.
    setImagingContext(previous);
}

// ---- Image files ----------------------------------------------------------------------------

class ImageFileTest : public ::testing::Test {
  protected:
    // Points relative paths at the temporary folder for each test. TearDown clears the folder
    // again so later tests do not see it.
    void SetUp() override { platform::setProgramFolder(folder.path()); }
    void TearDown() override { platform::setProgramFolder(""); }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder.path() + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    ImageRef load(const char* path) { return ImageRef(loadImageFile(String(path), Value())); }

    platform::TemporaryFolder folder;
    // A 1-pixel-wide BMP and a 2-pixel-wide PNG, so the width shows which reader took a file.
    const std::vector<uint8_t> bmpFile = writeBmp(bmp(1, 1, 24), {{0x123456}});
    const std::vector<uint8_t> png = makePng(2, 2, kPngPixels);
};

TEST_F(ImageFileTest, TheNameChoosesTheReader) {
    write("a.bmp.jpg", bmpFile);
    write("b.JPG", png);
    write("c.PnG", png);
    write("d.tif", bmpFile);
    // BMP bytes under a .jpg ending still load, because ".bmp" appears in the name.
    EXPECT_EQ(load("a.bmp.jpg")->width, 1);  // ".bmp" anywhere: the BMP reader
    EXPECT_EQ(load("b.JPG")->width, 2);      // the decoder, whatever the letters' case
    EXPECT_EQ(load("c.PnG")->depthCode, 24);
    // A .tif name finds no reader, even though the bytes are a valid BMP.
    EXPECT_EQ(load("d.tif").get(), nullptr);
    EXPECT_EQ(load("missing.bmp").get(), nullptr);
}

TEST_F(ImageFileTest, RelativePathsLieInTheProgramsFolder) {
    std::filesystem::create_directory(folder.path() + "img");
    write("img/a.bmp", bmpFile);
    // A relative path with backslash separators must resolve inside the program folder.
    EXPECT_NE(load("img\\a.bmp").get(), nullptr);
    // Replaces the first character of the folder path with a backslash, e.g. "/tmp/t/" gives
    // "\tmp/t/img\a.bmp", which is expected to load as an absolute path.
    const std::string absolute = "\\" + folder.path().substr(1) + "img\\a.bmp";
    EXPECT_NE(load(absolute.c_str()).get(), nullptr);
    // A 304-character name must be refused.
    const std::string tooLong = std::string(300, 'x') + ".bmp";
    EXPECT_EQ(load(tooLong.c_str()).get(), nullptr);
}

TEST_F(ImageFileTest, TheImageTakesTheOwnerItIsGiven) {
    write("a.bmp", bmpFile);
    const Value owner = Value::fromInteger(5);
    const ImageRef image(loadImageFile(String("a.bmp"), owner));
    ASSERT_NE(image.get(), nullptr);
    // The owner Value passed to loadImageFile ends up on the loaded image.
    EXPECT_EQ(image->owner->toInteger(), 5);
}

}  // namespace
