/*
 * A sound member keeps its decoded sound behind a handle and plays it on a mixer channel. load
 * takes the data either from the movie's media entry at mediaOffset or from filename when that is
 * set, and marks the member loaded only when a handle came back. unload and the destructor both go
 * through releaseSound. play loads on demand before handing the buffer to the mixer. Setting
 * filename first unloads, so the next load reads the new source.
 */
#include "engine/SoundMember.h"

#include "engine/MediaEntry.h"
#include "engine/Movie.h"
#include "engine/MovieObserver.h"
#include "engine/SpriteKinds.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundLoader.h"
#include "sound/SoundMixer.h"

SoundMember::SoundMember(int32_t memberNum, int32_t castLibNum, bool loop, const String& name,
                         const String& filename, int32_t mediaOffset, int32_t packedSize,
                         int32_t unpackedSize)
    : Member(memberNum, castLibNum, name),
      loop(loop),
      filename(filename),
      mediaOffset(mediaOffset),
      packedSize(packedSize),
      unpackedSize(unpackedSize) {
    type = sym("sound");
}

SoundMember::~SoundMember() {
    releaseSound();
}

void SoundMember::releaseSound() {
    // The handle gives its reference back under the mixer's lock: a channel
    // may share the buffer.
    soundHandle.reset();
    loaded = false;
}

Value SoundMember::createSprite(Movie& movie, const ScoreSpanRef& span) {
    return Value::adoptObject(new SoundSprite(&movie, span));
}

bool SoundMember::load() {
    if (loaded) return true;
    if (filename.isEmpty()) {
        // An unpacked size of 0 marks a stored entry, whose unpacked length is its packed length:
        // packed 4000 with unpacked 0 reads 4000 bytes.
        const int32_t unpacked = unpackedSize == 0 ? packedSize : unpackedSize;
        const MediaEntry entry =
            currentMovie ? currentMovie->readMediaEntry(mediaOffset, packedSize, unpacked)
                         : MediaEntry();
        // With no movie or an empty entry the handle stays null, and the load fails.
        if (entry) soundHandle = soundFromMemory(entry.data(), entry.data() + entry.size());
    } else {
        soundHandle = loadSoundFile(filename.view());
    }
    // loaded follows the handle, so a failed load answers false and the next call tries again.
    loaded = soundHandle != nullptr;
    return loaded;
}

bool SoundMember::unload(bool force) {
    // A modified member keeps its sound unless forced; the answer is true either way.
    if (loaded && (!modified || force)) releaseSound();
    return true;
}

int32_t SoundMember::size() {
    // The size is 184 plus the buffer's bytes, held to INT32_MAX. A buffer of 1000 bytes gives
    // 1184.
    if (!soundHandle) return 180;
    const std::size_t bytes = 184 + soundHandle->buffer->byteLength();
    return bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bytes);
}

void SoundMember::play(int32_t channel) {
    touch();
    load();
    // Without a sound or a mixer nothing plays and the observer is not told.
    if (!soundHandle || !soundMixer) return;
    soundMixer->playChannel(soundHandle->buffer, channel, loop);
    if (MovieObserver* observer = movieObserver()) observer->soundStarted(channel, *this);
}

Value& SoundMember::getProp(Value& result, int32_t id) {
    switch (id) {
        case sym("filename"):
            result = Value::fromString(filename);
            return result;
        case sym("loop"):
            result = Value::fromInteger(loop ? 1 : 0);
            return result;
        default:
            return Member::getProp(result, id);
    }
}

bool SoundMember::setProp(int32_t id, const Value& value) {
    switch (id) {
        case sym("loop"):
            // Any nonzero integer turns looping on.
            loop = value->toInteger() != 0;
            return true;
        case sym("filename"):
            // A value that is not a string changes nothing but still counts as handled. The unload
            // drops the old sound, unless the member is modified, so that a later load reads the
            // new name.
            if (value.ilk() == sym("string")) {
                unload(false);
                filename = *value.as<String>();
            }
            return true;
        default:
            return Member::setProp(id, value);
    }
}
