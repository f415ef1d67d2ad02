/*
 * Checks sound cast members against a SoundMixer that writes to a fake wave output: loading a
 * stored RIFF WAVE entry from the movie's media, playing it on a mixer channel, unloading while a
 * channel keeps playing, refusing undecodable data, and sound sprites in the channels above the
 * score's, each of which plays on the mixer channel counted past channelCount. The helpers build
 * the WAVE bytes, and the fixture installs the mixer as the global soundMixer, closing it only
 * after the movie's members are torn down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/SoundMember.h"
#include "engine/SpriteKinds.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundMixer.h"
#include "tests/engine/MediaMemberFixture.h"
#include "tests/support/FakeWaveOutput.h"
#include "values/String.h"
#include "values/SymbolTable.h"

namespace {

// Appends the low width bytes of value, least significant first, as RIFF expects.
void put(std::vector<uint8_t>& bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An 8-bit mono 22050 Hz RIFF WAVE file of the given unsigned samples.
std::vector<uint8_t> waveFile(const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after itself: the WAVE tag (4), the fmt chunk header and
    // body (8 + 16), the data chunk header (8) and the samples.
    put(bytes, static_cast<uint32_t>(4 + 8 + 16 + 8 + samples.size()), 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(bytes, 16, 4);
    put(bytes, 1, 2);      // PCM
    put(bytes, 1, 2);      // mono
    put(bytes, 22050, 4);  // rate
    // At one byte per mono sample, the bytes per second equal the rate.
    put(bytes, 22050, 4);  // bytes a second
    put(bytes, 1, 2);      // block align
    put(bytes, 8, 2);      // bits
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(bytes, static_cast<uint32_t>(samples.size()), 4);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}

// The movie with a mixer on the fake output: one whose device never opens,
// so channels stay busy until stopped, unless a test asks for a device.
class SoundMemberTest : public MediaMemberTest {
  protected:
    void SetUp() override {
        MediaMemberTest::SetUp();
        // Refusing device 0 leaves the mixer without a device, the case the class comment
        // describes.
        output.refuseDevice(0);
        mixer = std::make_unique<SoundMixer>(22050, true);
        soundMixer = mixer.get();
        // 4410 samples at 22050 Hz is a fifth of a second, every sample at 200.
        entry = writer.addStored(waveFile(std::vector<uint8_t>(4410, 200)));
        installMedia();
    }
    void TearDown() override {
        MediaMemberTest::TearDown();  // the movie's members go before the mixer
        mixer->close();
        soundMixer = nullptr;
    }
    SoundMember* sound(int32_t number, bool loop = false) {
        // An unpacked size of 0 reads the entry as stored.
        return add(new SoundMember(number, 1, loop, String("beep"), String(),
                                   static_cast<int32_t>(entry.offset),
                                   static_cast<int32_t>(entry.packedSize), 0));
    }

    platform::FakeWaveOutput output;
    platform::ScopedWaveOutput installed{output};
    std::unique_ptr<SoundMixer> mixer;
    MediaWriter::Entry entry;
};

TEST_F(SoundMemberTest, ASoundLoadsOnceAndPlaysOnOnAnUnload) {
    SoundMember* member = sound(1, true);
    // Before loading, size reports 180.
    EXPECT_EQ(member->size(), 180);
    member->play(2);
    ASSERT_TRUE(member->loaded);
    EXPECT_TRUE(mixer->isChannelBusy(2));
    // 4410 mono bytes become 4410 stereo frames of the mixer's format.
    EXPECT_EQ(member->size(), 184 + 2 * 4410);
    member->unload(false);
    EXPECT_FALSE(member->loaded);
    EXPECT_EQ(member->soundHandle, nullptr);
    EXPECT_TRUE(mixer->isChannelBusy(2));  // the channel holds its own reference
    member->play(9);                       // outside the mixer's channels: loads, plays nothing
    EXPECT_TRUE(member->loaded);
    mixer->stopChannel(2);
    EXPECT_FALSE(mixer->isChannelBusy(2));
}

TEST_F(SoundMemberTest, AnUndecodableSoundStaysUnloadedAndPlaysNothing) {
    // 64 bytes of 7 carry no RIFF header, so decoding fails.
    const auto bad = writer.addStored(std::vector<uint8_t>(64, 7));
    installMedia();
    SoundMember* member =
        add(new SoundMember(1, 1, false, String(), String(), static_cast<int32_t>(bad.offset),
                            static_cast<int32_t>(bad.packedSize), 0));
    member->play(1);
    EXPECT_FALSE(member->loaded);
    EXPECT_FALSE(mixer->isChannelBusy(1));
    // Any nonzero loop value turns looping on, and setProp answers true even though the sound
    // never loaded.
    EXPECT_TRUE(member->setProp(sym("loop"), Value::fromInteger(5)));
    EXPECT_TRUE(member->loop);
}

TEST_F(SoundMemberTest, ASoundSpritePlaysInTheChannelsAboveTheScoresAndIsNeverHit) {
    SoundMember* member = sound(1);
    // Channel channelCount + 3 is the third above the score's, so it plays on mixer channel 3 as
    // soon as the sprite is made.
    auto* sprite = spriteOf<SoundSprite>(member, movie->channelCount + 3, 0, 0);
    EXPECT_TRUE(mixer->isChannelBusy(3));
    EXPECT_FALSE(sprite->containsPoint(0, 0));
    EXPECT_EQ(sprite->rect, Rect());
    // Releasing the sprite stops its mixer channel.
    sprite->release();
    EXPECT_FALSE(mixer->isChannelBusy(3));
}

TEST(SoundSpriteDeviceTest, ASoundSpriteReachesTheDevice) {
    platform::ManualClock clock{1000};
    platform::ScopedClock clockInstalled{clock};
    platform::FakeWaveOutput output;
    platform::ScopedWaveOutput installed{output};
    SoundMixer mixer(22050, true);
    // Here the output's device opens, so the mixer writes real buffers to it.
    ASSERT_TRUE(mixer.hasDevice());
    soundMixer = &mixer;
    auto* movie = new TestMovie;
    movie->load();
    MediaWriter writer;
    const auto entry = writer.addStored(waveFile(std::vector<uint8_t>(2000, 255)));
    const std::vector<uint8_t> media = writer.finish();
    movie->mediaData = media.data();
    movie->mediaSize = static_cast<int32_t>(media.size());
    movie->addMember(new SoundMember(1, 1, false, String(), String(),
                                     static_cast<int32_t>(entry.offset),
                                     static_cast<int32_t>(entry.packedSize), 0));
    // The span covers frames 1 to 3 in channel channelCount + 1, the first channel above the
    // score's.
    movie->addScoreSpan(100, 1, 3, movie->channelCount + 1, nullptr, 0);
    const Value sprite = movie->memberByNumber(1, 1)->createSprite(*movie, movie->score.back());
    sprite.as<IntSprite>()->memberNum = 1;
    movie->place(sprite);
    // Placing the sprite starts playback; the test waits for the first buffer the device receives.
    ASSERT_TRUE(output.waitForWrites(1));
    const std::vector<uint8_t> first = output.written().front();
    EXPECT_EQ(first[0], 255);  // full scale on the left
    EXPECT_EQ(first[1], 255);  // and the right
    // The movie goes first, then the mixer is closed and the global pointer cleared, the same
    // order the fixture's TearDown keeps.
    movie->destroy(kDestroyFree);
    symbolTable.registerBuiltins();
    mixer.close();
    soundMixer = nullptr;
}

}  // namespace
