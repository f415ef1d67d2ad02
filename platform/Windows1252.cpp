/*
 * Converts Windows-1252 bytes to UTF-8 or UTF-16 through a single byte-to-code-point mapping, and
 * converts between UTF-16 and UTF-8. Only bytes 0x80 to 0x9F need the table; every other byte is
 * its own code point. Both UTF-8 outputs are built by appendUtf8. Malformed UTF-16 or UTF-8 input
 * becomes U+FFFD rather than failing.
 */
#include "platform/Windows1252.h"

#include <array>

namespace platform {

namespace {

// 0x80 to 0x9F, the only bytes that differ from Latin-1. The five bytes the
// code page leaves undefined keep their Latin-1 code point, as Windows' own
// conversion does, so every byte survives the trip and back.
constexpr std::array<char16_t, 32> kBytes80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Encodes one code point as 1 to 4 bytes. For example, U+20AC is below 0x10000, so it becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (unit >> 18));
        out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

}  // namespace

char16_t windows1252CodePoint(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kBytes80To9F[byte - 0x80];
    return byte;
}

std::string windows1252ToUtf8(std::string_view text) {
    std::string out;
    // The reserve is only a lower bound, since bytes 0x80 and up take 2 or 3 UTF-8 bytes.
    out.reserve(text.size());
    for (char c : text)
        appendUtf8(out, windows1252CodePoint(static_cast<uint8_t>(c)));
    return out;
}

std::u16string windows1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += windows1252CodePoint(static_cast<uint8_t>(c));
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        const bool high = c >= 0xD800 && c < 0xDC00;
        // A high surrogate joins only with an immediately following low one. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        // The sequence's length and the least code point it may stand for.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for
        // 4.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool wellFormed = (lead < 0x80 || lead >= 0xC0) && lead < 0xF8 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives 0, which is below 0x80), values past U+10FFFF and
        // encoded surrogates.
        wellFormed =
            wellFormed && c >= kLeast[length] && c <= 0x10FFFF && !(c >= 0xD800 && c < 0xE000);
        if (!wellFormed) {
            out += u'\uFFFD';
            // Only the lead byte is skipped, so the bytes after it are read again as leads, and
            // each stray one becomes its own U+FFFD.
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 gives D83D DE00, the inverse of the pairing in utf16ToUtf8.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

}  // namespace platform
