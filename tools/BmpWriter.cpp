/*
 * Builds a BMP file in memory: a 14-byte file header and a 40-byte info header, then the colour
 * table or the three 5-6-5 masks, then the pixel rows, each padded to a multiple of four bytes.
 * writeBmp takes the pixel offset from bmpPixelOffset, and both size the table through
 * tableBytesOf, so the header's offset field and the rows always agree.
 */
#include "tools/BmpWriter.h"

#include <stdexcept>

namespace {

// Little-endian: the low byte goes first, as every BMP header field is stored.
void put16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Bits per row rounded up to a multiple of 32, in bytes: 4 bits × 5 pixels = 20 bits gives 4
// bytes, and 24 bits × 3 pixels = 72 bits gives 12 bytes.
std::size_t rowBytesOf(const BmpLayout& layout) {
    return (static_cast<std::size_t>(layout.bitsPerPixel) * static_cast<std::size_t>(layout.width) +
            31) /
           32 * 4;
}

// Four bytes per palette entry, or three 32-bit masks for the bit fields.
std::size_t tableBytesOf(const BmpLayout& layout) {
    if (layout.bitsPerPixel <= 8) return 4 * layout.palette.size();
    return layout.bitFields565 ? 12 : 0;
}

}  // namespace

uint32_t bmpPixelOffset(const BmpLayout& layout) {
    return static_cast<uint32_t>(54 + tableBytesOf(layout));
}

std::vector<uint8_t> writeBmp(const BmpLayout& layout, std::span<const uint32_t> pixels) {
    const std::size_t width = static_cast<std::size_t>(layout.width);
    const std::size_t height = static_cast<std::size_t>(layout.height);
    if (pixels.size() != width * height) throw std::invalid_argument("pixel count != size");
    const int32_t bits = layout.bitsPerPixel;
    const std::size_t rowBytes = rowBytesOf(layout);
    const std::size_t offset = bmpPixelOffset(layout);
    // Zero-filled, so the row padding stays zero and the 1- and 4-bit cases can OR their bits into
    // place.
    std::vector<uint8_t> out(offset + rowBytes * height, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 10, static_cast<uint32_t>(offset));
    put32(out, 14, 40);
    put32(out, 18, static_cast<uint32_t>(layout.width));
    // A negative height marks top-down rows; the cast keeps its two's-complement bits.
    put32(out, 22, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
    put16(out, 26, 1);
    put16(out, 28, static_cast<uint32_t>(bits));
    // Compression 3 means bit fields; 0 means uncompressed.
    put32(out, 30, bits == 16 && layout.bitFields565 ? 3 : 0);
    put32(out, 34, static_cast<uint32_t>(rowBytes * height));
    put32(out, 46, layout.coloursUsed);
    std::size_t at = 54;
    if (bits <= 8) {
        for (uint32_t rgb : layout.palette) {
            // Palette entries are stored blue, green, red, then a zero byte.
            out[at++] = static_cast<uint8_t>(rgb);
            out[at++] = static_cast<uint8_t>(rgb >> 8);
            out[at++] = static_cast<uint8_t>(rgb >> 16);
            out[at++] = 0;
        }
    } else if (bits == 16 && layout.bitFields565) {
        put32(out, 54, 0xF800);
        put32(out, 58, 0x07E0);
        put32(out, 62, 0x001F);
    }
    for (std::size_t y = 0; y < height; ++y) {
        // Bottom-up files store the last picture row first: with height 3, y = 0 goes to file row
        // 2.
        const std::size_t fileRow = layout.topDown ? y : height - 1 - y;
        uint8_t* row = out.data() + offset + fileRow * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            const uint32_t v = pixels[y * width + x];
            switch (bits) {
                case 1:
                    // The leftmost pixel takes the high bit, so x = 3 lands in bit 4 of byte 0.
                    row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // An even x takes the high nibble.
                    row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[x] = static_cast<uint8_t>(v);
                    break;
                case 16:
                    row[2 * x] = static_cast<uint8_t>(v);
                    row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                    break;
                case 24:
                    row[3 * x] = static_cast<uint8_t>(v);
                    row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                    row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                    break;
                // 32 bits: 0xAARRGGBB is written as blue, green, red, alpha.
                default:
                    for (int i = 0; i < 4; ++i)
                        row[4 * x + static_cast<std::size_t>(i)] =
                            static_cast<uint8_t>(v >> (8 * i));
                    break;
            }
        }
    }
    return out;
}
