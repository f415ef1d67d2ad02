// The Movie's media data: where it comes from, how load checks it (with the
// three message boxes the user may see) and how a member's entry is read.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <span>

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "host/MappedFile.h"
#include "imaging/ImageLoading.h"
#include "platform/DebuggerOutput.h"
#include "platform/Files.h"
#include "platform/MediaCheckWord.h"
#include "platform/MessageBox.h"
#include "platform/ProgramResource.h"
#include "values/WideString.h"

namespace {

constexpr uint8_t kMagic[4] = {'O', 'R', 'V', '!'};
// Deflate's largest expansion, with room for the zlib header and trailer.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int32_t kCheckWordSize = 4;
// The magic and the check word.
constexpr int32_t kMinimumMediaSize = sizeof kMagic + kCheckWordSize;
// The media file is read whole; ours is about half a megabyte.
constexpr std::size_t kMaxMediaFileBytes = std::size_t{256} << 20;

int32_t clampedSize(std::size_t size) {
    return static_cast<int32_t>(
        std::min<std::size_t>(size, static_cast<std::size_t>(std::numeric_limits<int32_t>::max())));
}

bool askUser(const String& text, const char* caption, platform::MessageBoxButtons buttons,
             platform::MessageBoxAnswer headlessAnswer) {
    platform::MessageBoxRequest request;
    request.text = std::u16string(WideString(text).view());
    request.caption = std::u16string(WideString(std::string_view(caption)).view());
    request.buttons = buttons;
    request.headlessAnswer = headlessAnswer;
    const platform::MessageBoxAnswer answer = platform::showMessageBox(request);
    return answer == platform::MessageBoxAnswer::kYes;
}

std::unique_ptr<uint8_t[]> allocateEntryBuffer(int32_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<std::size_t>(bytes)]);
}

}  // namespace

void Movie::findMedia() {
    const std::span<const uint8_t> resource =
        platform::findProgramResource(platform::kMediaResourceType, platform::kMediaResourceId);
    if (!resource.empty()) {
        mediaResource = resource.data();
        mediaData = resource.data();
        mediaSize = clampedSize(resource.size());
        return;
    }
    // A name without a leading backslash lies in the program's folder.
    const std::string path = programFilePath(mediaFileName.view());
    if (path.empty()) return;
    platform::FileRead read = platform::readFile(path, kMaxMediaFileBytes);
    if (read.error == EFBIG) {
        // Far larger than any media of ours: found, but nothing of it is
        // taken, so the check refuses it as not ours.
        read = {};
    } else if (read.error != 0) {
        // The box says only that the file was not found: for a file that
        // is there, the line says why it could not be read.
        if (read.error != ENOENT && read.error != ENOTDIR) {
            platform::writeDebuggerOutput("cannot read " + path + " (" +
                                          platform::fileErrorText(read.error) + ")\n");
        }
        return;
    }
    // Found, even when empty: a string's data is never null.
    mediaFileBytes = std::move(read.bytes);
    mediaData = reinterpret_cast<const uint8_t*>(mediaFileBytes.data());
    mediaSize = clampedSize(mediaFileBytes.size());
}

bool Movie::validateMedia() {
    using platform::MessageBoxAnswer;
    using platform::MessageBoxButtons;
    if (expectedMediaSize == 0) return true;
    if (mediaData == nullptr) {
        String text("Failed to find mediaFile: ");
        text.append(mediaFileName);
        text.append("\r\nContinue playback?");
        return askUser(text, "Missing Mediafile", MessageBoxButtons::kYesNo, MessageBoxAnswer::kNo);
    }
    const auto size = static_cast<std::size_t>(mediaSize);
    if (mediaSize < kMinimumMediaSize || std::memcmp(mediaData, kMagic, sizeof kMagic) != 0 ||
        !mediaCheckWordMatches(mediaData, size)) {
        askUser(String("Invalid Mediafile.  Application is aborting."), "Invalid Mediafile",
                MessageBoxButtons::kOk, MessageBoxAnswer::kOk);
        return false;
    }
    if (mediaSize == expectedMediaSize) return true;
    String text;
    text.format("Mediafile size (%d) does not match expected size (%d)\r\nContinue playback?",
                mediaSize, expectedMediaSize);
    // The file is one of ours by its check word; only its size differs.
    return askUser(text, "Wrong Mediafile", MessageBoxButtons::kYesNo, MessageBoxAnswer::kYes);
}

MediaEntry Movie::readMediaEntry(int32_t offset, int32_t packedSize, int32_t unpackedSize) {
    if (unpackedSize <= 0 || mediaData == nullptr) return {};
    // The cast table addresses entries from outside the file: an entry must
    // lie between the magic and the check word, which are no member's bytes.
    const int64_t entriesEnd = int64_t{mediaSize} - kCheckWordSize;
    if (offset < int32_t{sizeof kMagic} || packedSize < 0 ||
        int64_t{offset} + packedSize > entriesEnd) {
        return {};
    }
    const uint8_t* packed = mediaData + offset;
    if (packedSize == unpackedSize) {
        return MediaEntry::inPlace(packed, static_cast<std::size_t>(unpackedSize));
    }
    // Deflate packs at most 1032 bytes into one: a larger promise cannot be
    // kept, and is refused before any buffer is taken for it.
    if (unpackedSize > kMaxUnpackedEntryBytes ||
        int64_t{unpackedSize} > int64_t{packedSize} * kMaxInflateRatio) {
        return {};
    }
    std::unique_ptr<uint8_t[]> buffer = allocateEntryBuffer(unpackedSize);
    if (!buffer) {
        purgeMembers(static_cast<int32_t>(
            std::min<int64_t>(int64_t{unpackedSize} * 2, std::numeric_limits<int32_t>::max())));
        buffer = allocateEntryBuffer(unpackedSize);
        if (!buffer) return {};
    }
    uLongf length = static_cast<uLongf>(unpackedSize);
    const int status = uncompress(buffer.get(), &length, packed, static_cast<uLong>(packedSize));
    // A stream that inflates to fewer bytes than the entry promises is as
    // damaged as one that does not inflate.
    if (status != Z_OK || length != static_cast<uLongf>(unpackedSize)) return {};
    return MediaEntry::inflated(std::move(buffer), static_cast<std::size_t>(unpackedSize));
}

IntImage* loadImageFromMedia(int32_t offset, int32_t packedSize, int32_t unpackedSize,
                             bool decoderFlag, Value owner) {
    if (currentMovie == nullptr) return nullptr;
    const MediaEntry entry = currentMovie->readMediaEntry(offset, packedSize, unpackedSize);
    if (!entry) return nullptr;
    return imageFromFileData(entry.data(), entry.size(), decoderFlag, std::move(owner));
}
