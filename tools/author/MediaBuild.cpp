#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/MediaWriter.h"
#include "tools/author/Media.h"

// Every member's media entry in member order, and the exact file size. The
// content is smaller than the file the player expects; the difference is a
// PADDING comment in the stored sound "intro_loop" (207), which any Vorbis
// reader skips. When the comment's length would land on an Ogg lacing step
// (one byte more jumps the stream by two), "title_loop" (205) carries one
// more padding character and the search runs again.

namespace {

constexpr int32_t kPaddedSound = 207;
constexpr int32_t kSecondPaddedSound = 205;

bool storedSound(int32_t num) {
    return num == 201 || num == 205 || num == 207;
}

size_t packedSize(const std::vector<uint8_t>& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(length);
    if (compress2(packed.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()), 9) !=
        Z_OK) {
        throw std::runtime_error("zlib could not pack a media entry");
    }
    return length;
}

const char* kindName(MemberKind k) {
    switch (k) {
        case MemberKind::bitmap:
            return "bitmap";
        case MemberKind::text:
            return "text";
        case MemberKind::field:
            return "field";
        case MemberKind::sound:
            return "sound";
        default:
            return "script";
    }
}

}  // namespace

MediaResult buildMedia(const Cast& cast, size_t exactSize) {
    struct Content {
        const MemberPlan* member;
        std::vector<uint8_t> bytes;
        size_t size;  // in the file
    };
    std::vector<Content> contents;
    std::map<int32_t, OggSound> sounds;
    for (const auto& [num, m] : cast.members()) {
        if (m.kind == MemberKind::script) continue;
        Content c{&m, {}, 0};
        switch (m.kind) {
            case MemberKind::bitmap: {
                const Picture p = drawBitmap(m);
                c.bytes = m.depth == 32 ? bmp32(p) : m.depth == 8 ? bmp8(p) : bmp565(p);
                break;
            }
            case MemberKind::text:
                c.bytes = bmpCoverage(renderText(m), m.width, m.height);
                break;
            case MemberKind::field:
                c.bytes.assign(m.text.begin(), m.text.end());
                c.bytes.push_back(0);
                break;
            case MemberKind::sound:
                sounds.emplace(num, OggSound(m));
                c.bytes = sounds.at(num).bytes(0);
                break;
            default:
                break;
        }
        c.size = storedSound(num) ? c.bytes.size() : packedSize(c.bytes);
        contents.push_back(std::move(c));
    }
    size_t content = 8;
    for (const Content& c : contents)
        content += c.size;
    if (content > exactSize) {
        throw std::runtime_error("the media do not fit: " + std::to_string(content) + " bytes, " +
                                 std::to_string(content - exactSize) + " over the " +
                                 std::to_string(exactSize) + " the player expects");
    }
    auto entry = [&](int32_t num) -> Content& {
        for (Content& c : contents) {
            if (c.member->num == num) return c;
        }
        throw std::logic_error("no entry");
    };
    // The padding: find the comment length that makes the file exact.
    int32_t padding = 0, secondPadding = 0;
    for (int32_t second = 0;; ++second) {
        if (second > 1) throw std::runtime_error("the padding cannot reach the exact size");
        Content& other = entry(kSecondPaddedSound);
        other.bytes = sounds.at(kSecondPaddedSound).bytes(second);
        other.size = other.bytes.size();
        Content& padded = entry(kPaddedSound);
        size_t rest = 8;
        for (const Content& c : contents)
            rest += c.member->num == kPaddedSound ? 0 : c.size;
        const size_t want = exactSize - rest;
        const OggSound& sound = sounds.at(kPaddedSound);
        if (sound.bytes(0).size() > want) continue;
        int32_t low = 0, high = static_cast<int32_t>(want);
        while (low < high) {  // the shortest padding that reaches the size
            const int32_t mid = (low + high) / 2;
            if (sound.bytes(mid).size() < want) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        padded.bytes = sound.bytes(low);
        padded.size = padded.bytes.size();
        padding = low;
        secondPadding = second;
        if (padded.size == want) break;
    }

    MediaWriter writer;
    MediaResult result;
    std::map<MemberKind, size_t> byKind;
    std::string lines;
    char line[256];
    for (const Content& c : contents) {
        const MediaWriter::Entry e =
            storedSound(c.member->num) ? writer.addStored(c.bytes) : writer.addPacked(c.bytes, 9);
        if (e.packedSize != c.size) throw std::logic_error("an entry changed size");
        result.entries[c.member->num] = {c.member->num, e.offset, e.packedSize, e.unpackedSize};
        byKind[c.member->kind] += e.packedSize;
        std::snprintf(line, sizeof line, "  %3d %-7s %-22s %8u %8u %s\n", c.member->num,
                      kindName(c.member->kind), ("\"" + c.member->name + "\"").c_str(),
                      e.packedSize, e.unpackedSize, e.stored() ? "stored" : "zlib");
        lines += line;
    }
    result.file = writer.finish();
    if (result.file.size() != exactSize) throw std::logic_error("the media file size is off");
    std::snprintf(line, sizeof line, "media file: %zu bytes, %zu entries\n", result.file.size(),
                  contents.size());
    result.budget = line;
    for (const auto& [k, n] : byKind) {
        std::snprintf(line, sizeof line, "  %-7s %8zu bytes\n", kindName(k), n);
        result.budget += line;
    }
    std::snprintf(line, sizeof line,
                  "  header and check word 8 bytes\n"
                  "padding: %d characters in the PADDING comment of \"intro_loop\", %d in "
                  "\"title_loop\"\n  member kind    name                       size unpacked\n",
                  padding, secondPadding);
    result.budget += line;
    result.budget += lines;
    return result;
}
