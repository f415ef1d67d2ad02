#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "moviedata/MemberNames.h"
#include "tools/MediaWriter.h"
#include "tools/author/Media.h"

// Every member's media entry in member order, and the exact file size. The
// content is smaller than the file the player expects; the difference is a
// PADDING comment in the stored sound "intro_loop", which any Vorbis reader
// skips. When the comment's length would land on an Ogg lacing step (one
// byte more jumps the stream by two), "title_loop" carries one more padding
// character and the search runs again.

namespace {

constexpr int32_t kPaddedSound = member::introLoop;
constexpr int32_t kSecondPaddedSound = member::titleLoop;

bool storedSound(int32_t num) {
    return num == member::timeover1 || num == member::titleLoop || num == member::introLoop;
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

// What a member stores in the media file, and its size there.
struct Content {
    const MemberPlan* member;
    std::vector<uint8_t> bytes;
    size_t size;
};

// The media file in its phases: each member's content drawn, rendered or
// encoded; the check that it fits; the padding that makes the file exact;
// the file and its budget table written.
class MediaBuilder {
  public:
    MediaBuilder(const Cast& cast, size_t exactSize) : cast_(cast), exactSize_(exactSize) {}

    void makeContents();
    void checkFits() const;
    void pad();
    MediaResult write() const;

  private:
    Content& entry(int32_t num);
    std::string budget(const MediaResult& result, const std::string& entryLines) const;

    const Cast& cast_;
    size_t exactSize_;
    std::vector<Content> contents_;
    std::map<int32_t, OggSound> sounds_;
    int32_t padding_ = 0, secondPadding_ = 0;
};

void MediaBuilder::makeContents() {
    for (const auto& [num, m] : cast_.members()) {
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
                sounds_.emplace(num, OggSound(m));
                c.bytes = sounds_.at(num).bytes(0);
                break;
            default:
                break;
        }
        c.size = storedSound(num) ? c.bytes.size() : packedSize(c.bytes);
        contents_.push_back(std::move(c));
    }
}

void MediaBuilder::checkFits() const {
    size_t content = 8;
    for (const Content& c : contents_)
        content += c.size;
    if (content > exactSize_) {
        throw std::runtime_error("the media do not fit: " + std::to_string(content) + " bytes, " +
                                 std::to_string(content - exactSize_) + " over the " +
                                 std::to_string(exactSize_) + " the player expects");
    }
}

Content& MediaBuilder::entry(int32_t num) {
    for (Content& c : contents_) {
        if (c.member->num == num) return c;
    }
    throw std::logic_error("no entry");
}

// Finds the comment length that makes the file exact.
void MediaBuilder::pad() {
    for (int32_t second = 0;; ++second) {
        if (second > 1) throw std::runtime_error("the padding cannot reach the exact size");
        Content& other = entry(kSecondPaddedSound);
        other.bytes = sounds_.at(kSecondPaddedSound).bytes(second);
        other.size = other.bytes.size();
        Content& padded = entry(kPaddedSound);
        size_t rest = 8;
        for (const Content& c : contents_)
            rest += c.member->num == kPaddedSound ? 0 : c.size;
        const size_t want = exactSize_ - rest;
        const OggSound& sound = sounds_.at(kPaddedSound);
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
        padding_ = low;
        secondPadding_ = second;
        if (padded.size == want) break;
    }
}

MediaResult MediaBuilder::write() const {
    MediaWriter writer;
    MediaResult result;
    std::string lines;
    char line[256];
    for (const Content& c : contents_) {
        const MediaWriter::Entry e =
            storedSound(c.member->num) ? writer.addStored(c.bytes) : writer.addPacked(c.bytes, 9);
        if (e.packedSize != c.size) throw std::logic_error("an entry changed size");
        result.entries[c.member->num] = {c.member->num, e.offset, e.packedSize, e.unpackedSize};
        std::snprintf(line, sizeof line, "  %3d %-7s %-22s %8u %8u %s\n", c.member->num,
                      kindName(c.member->kind), ("\"" + c.member->name + "\"").c_str(),
                      e.packedSize, e.unpackedSize, e.stored() ? "stored" : "zlib");
        lines += line;
    }
    result.file = writer.finish();
    if (result.file.size() != exactSize_) throw std::logic_error("the media file size is off");
    result.budget = budget(result, lines);
    return result;
}

// The budget table: the file's size, the bytes by kind, the padding and
// then every entry's line.
std::string MediaBuilder::budget(const MediaResult& result, const std::string& entryLines) const {
    std::map<MemberKind, size_t> byKind;
    for (const Content& c : contents_)
        byKind[c.member->kind] += result.entries.at(c.member->num).packedSize;
    char line[256];
    std::snprintf(line, sizeof line, "media file: %zu bytes, %zu entries\n", result.file.size(),
                  contents_.size());
    std::string out = line;
    for (const auto& [k, n] : byKind) {
        std::snprintf(line, sizeof line, "  %-7s %8zu bytes\n", kindName(k), n);
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "  header and check word 8 bytes\n"
                  "padding: %d characters in the PADDING comment of \"intro_loop\", %d in "
                  "\"title_loop\"\n  member kind    name                       size unpacked\n",
                  padding_, secondPadding_);
    out += line;
    out += entryLines;
    return out;
}

}  // namespace

MediaResult buildMedia(const Cast& cast, size_t exactSize) {
    MediaBuilder builder(cast, exactSize);
    builder.makeContents();
    builder.checkFits();
    builder.pad();
    return builder.write();
}
