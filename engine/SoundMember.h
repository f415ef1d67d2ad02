#pragma once

#include <memory>

#include "engine/Member.h"

class SoundHandle;

// A sound: its media entry (an Ogg Vorbis stream or a RIFF WAVE file), or a
// file beside the program, decoded once into a counted buffer in the mixer's
// format; play hands that buffer to a mixer channel, which keeps its own
// reference, so unloading never cuts a playing sound short.
class SoundMember final : public Member {
  public:
    // The arguments in the order of the cast table; an unpacked size of 0
    // means a stored entry.
    SoundMember(int32_t memberNum, int32_t castLibNum, bool loop, const String& name,
                const String& filename, int32_t mediaOffset, int32_t packedSize,
                int32_t unpackedSize);
    ~SoundMember() override;

    Value& getProp(Value& result, int32_t id) override;
    bool setProp(int32_t id, const Value& value) override;
    Value createSprite(Movie& movie, const ScoreSpanRef& span) override;
    bool load() override;
    bool unload(bool force) override;
    int32_t size() override;
    // Plays the sound on a mixer channel (1 to 8; the mixer ignores others).
    virtual void play(int32_t channel);

    bool loop;
    String filename;                           // "" for a sound in the media file
    std::unique_ptr<SoundHandle> soundHandle;  // null when not loaded
    int32_t mediaOffset;
    int32_t packedSize;
    int32_t unpackedSize;

  private:
    void releaseSound();
};
