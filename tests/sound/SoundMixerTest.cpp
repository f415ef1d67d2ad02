#include "sound/SoundMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "tests/sound/SoundFixtures.h"
#include "tests/support/FakeWaveOutput.h"

namespace {

using namespace soundtest;
using platform::FakeWaveOutput;

constexpr int32_t kBlockFrames = SoundMixer::kBlockFrames;
constexpr int32_t kBlockBytes = SoundMixer::kBlockBytes;

// A mixer whose device never opens: its thread never mixes, so the test
// drives mixChannels by hand.
class MixingTest : public ::testing::Test {
  protected:
    std::vector<uint8_t> mixBlock() {
        std::vector<uint8_t> out(kBlockBytes, 0xEE);
        std::lock_guard guard(mixer.lock);
        mixed = mixer.mixChannels(kBlockFrames, out.data());
        return out;
    }

    FakeWaveOutput output;
    const bool refused = (output.refuseDevice(0), true);
    platform::ScopedWaveOutput installed{output};
    SoundMixer mixer{22050, true};
    bool mixed = false;
};

// Left and right of the sound's frame i: distinct values that never repeat
// within a block.
uint8_t patternLeft(size_t frame) {
    return static_cast<uint8_t>(128 + frame % 97);
}
uint8_t patternRight(size_t frame) {
    return static_cast<uint8_t>(128 - frame % 89);
}
SoundBuffer* patternSound(int32_t frames) {
    return makeSound(
        frames, 2, [](size_t i) { return i % 2 == 0 ? patternLeft(i / 2) : patternRight(i / 2); });
}

TEST_F(MixingTest, FullScaleChannelsClipToTheByteRange) {
    ASSERT_FALSE(mixer.hasDevice());
    struct Row {
        uint8_t sample;
        uint8_t expected;
    };
    for (const Row& row : {Row{255, 255}, Row{0, 0}}) {
        SoundBuffer* sound = makeSound(kBlockFrames, 2, [&](size_t) { return row.sample; });
        for (int32_t channel = 1; channel <= 8; ++channel)
            mixer.playChannel(sound, channel, true);
        const std::vector<uint8_t> out = mixBlock();
        EXPECT_EQ(out, std::vector<uint8_t>(kBlockBytes, row.expected)) << int{row.sample};
        for (int32_t channel = 1; channel <= 8; ++channel)
            mixer.stopChannel(channel);
        EXPECT_EQ(sound->count, 1);
        SoundBuffer::release(sound);
    }
}

TEST_F(MixingTest, ChannelsSumAroundSilence) {
    SoundBuffer* up = makeSound(10, 1, [](size_t) { return 128 + 10; });
    SoundBuffer* down = makeSound(10, 2, [](size_t i) { return i % 2 ? 128 - 3 : 128 - 30; });
    mixer.playChannel(up, 2, false);
    mixer.playChannel(down, 7, false);
    const std::vector<uint8_t> out = mixBlock();
    EXPECT_EQ(out[0], 128 + 10 - 30);  // a mono sound goes to both sides
    EXPECT_EQ(out[1], 128 + 10 - 3);
    EXPECT_EQ(out[2 * 10], 128);
    SoundBuffer::release(up);
    SoundBuffer::release(down);
}

// The loader makes every sound stereo, but the mixer takes mono sounds too,
// at any rate: a mono sample goes to both sides, also where the step reads
// two bytes a frame, as a stereo sound in the output format does.
TEST_F(MixingTest, AMonoSoundPlaysTheSameOnBothSides) {
    struct Case {
        uint32_t rate;
        bool besideStereo;  // with a stereo sound in the output format on another channel
    };
    const Case cases[] = {
        {22050, false}, {44100, false}, {11025, false}, {22050, true}, {44100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << (c.besideStereo ? " beside stereo" : ""));
        std::vector<uint8_t> samples(4 * kBlockFrames);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i % 2 == 0 ? 128 + 40 : 128 - 40);
        auto* mono = new SoundBuffer(platform::pcm8Format(1, c.rate), samples.data(),
                                     samples.data() + samples.size());
        SoundBuffer* silence = makeSound(4 * kBlockFrames, 2, [](size_t) { return 128; });
        mixer.playChannel(mono, 1, false);
        if (c.besideStereo) mixer.playChannel(silence, 2, false);
        const std::vector<uint8_t> out = mixBlock();
        EXPECT_NE(out[0], 128);
        for (size_t frame = 0; frame < kBlockFrames; ++frame)
            ASSERT_EQ(out[2 * frame], out[2 * frame + 1]) << "frame " << frame;
        mixer.stopChannel(1);
        mixer.stopChannel(2);
        SoundBuffer::release(mono);
        SoundBuffer::release(silence);
    }
}

TEST_F(MixingTest, AShortSoundEndsAndLeavesSilence) {
    SoundBuffer* sound = patternSound(1000);
    mixer.playChannel(sound, 1, false);
    EXPECT_EQ(sound->count, 2);
    EXPECT_TRUE(mixer.isChannelBusy(1));
    const std::vector<uint8_t> out = mixBlock();
    for (size_t frame = 0; frame < 1000; ++frame) {
        ASSERT_EQ(out[2 * frame], patternLeft(frame)) << frame;
        ASSERT_EQ(out[2 * frame + 1], patternRight(frame)) << frame;
    }
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2000, out.end()),
              std::vector<uint8_t>(2 * 536, 128));
    EXPECT_FALSE(mixer.isChannelBusy(1));
    EXPECT_EQ(sound->count, 1);
    mixBlock();
    EXPECT_FALSE(mixed);  // nothing busy: nothing mixed
    SoundBuffer::release(sound);
}

TEST_F(MixingTest, ALoopingSoundStartsAgainWithoutAGap) {
    SoundBuffer* sound = patternSound(1000);
    mixer.playChannel(sound, 3, true);
    mixBlock();
    mixBlock();
    const std::vector<uint8_t> out = mixBlock();  // frames 3072 to 4607 of the loop
    for (size_t frame = 0; frame < kBlockFrames; ++frame) {
        const size_t at = (2 * kBlockFrames + frame) % 1000;
        ASSERT_EQ(out[2 * frame], patternLeft(at)) << frame;
        ASSERT_EQ(out[2 * frame + 1], patternRight(at)) << frame;
    }
    EXPECT_TRUE(mixer.isChannelBusy(3));
    mixer.stopChannel(3);
    EXPECT_EQ(sound->count, 1);
    SoundBuffer::release(sound);
}

TEST_F(MixingTest, AStereoSoundWithAnOddByteCountStillEnds) {
    std::vector<uint8_t> bytes(2 * 1000 + 1, 128 + 5);
    auto* sound = new SoundBuffer(kOutput, bytes.data(), bytes.data() + bytes.size());
    mixer.playChannel(sound, 1, false);
    std::vector<uint8_t> out = mixBlock();
    EXPECT_EQ(out[2 * 999 + 1], 128 + 5);
    EXPECT_EQ(out[2 * 1000], 128);  // the lone byte is not a frame
    EXPECT_FALSE(mixer.isChannelBusy(1));

    mixer.playChannel(sound, 1, true);
    out = mixBlock();
    EXPECT_EQ(out[2 * 1000], 128 + 5);  // the loop wraps at the last whole frame
    mixer.stopChannel(1);
    SoundBuffer::release(sound);
}

TEST_F(MixingTest, ASoundWithoutAWholeFrameNeverPlays) {
    SoundBuffer* busy = patternSound(100);
    for (const size_t length : {size_t{0}, size_t{1}}) {
        std::vector<uint8_t> bytes(length + 1, 200);
        auto* empty = new SoundBuffer(kOutput, bytes.data(), bytes.data() + length);
        mixer.playChannel(empty, 4, true);
        EXPECT_FALSE(mixer.isChannelBusy(4)) << length;
        EXPECT_EQ(empty->count, 1);
        // On a busy channel it replaces the sound playing, which ends.
        mixer.playChannel(busy, 5, false);
        mixer.playChannel(empty, 5, true);
        EXPECT_FALSE(mixer.isChannelBusy(5));
        EXPECT_EQ(busy->count, 1);
        SoundBuffer::release(empty);
    }
    SoundBuffer::release(busy);
}

TEST_F(MixingTest, ChannelNumbersOutsideOneToEightAreIgnored) {
    SoundBuffer* sound = patternSound(10);
    for (const int32_t channel : {0, 9, -1, 1000}) {
        mixer.playChannel(sound, channel, false);
        mixer.stopChannel(channel);
        EXPECT_EQ(sound->count, 1) << channel;
        EXPECT_FALSE(mixer.isChannelBusy(channel)) << channel;
    }
    mixBlock();
    EXPECT_FALSE(mixed);
    SoundBuffer::release(sound);
}

TEST_F(MixingTest, StartingABusyChannelReplacesItsSound) {
    SoundBuffer* first = makeSound(5000, 2, [](size_t) { return 10; });
    SoundBuffer* second = patternSound(2000);
    mixer.playChannel(first, 6, false);
    mixBlock();
    mixer.playChannel(second, 6, false);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(second->count, 2);
    const std::vector<uint8_t> out = mixBlock();
    EXPECT_EQ(out[0], patternLeft(0));  // from its start
    EXPECT_EQ(out[1], patternRight(0));
    mixer.close();
    EXPECT_EQ(second->count, 1);  // closing gives the channels' sounds back
    SoundBuffer::release(first);
    SoundBuffer::release(second);
}

// ---- channels held while the window is away -------------------------------------------

// A sound suspended part of the way through, then resumed: across any number
// of blocks while suspended it stays busy, silent and where it stood; after
// the resume it stays silent and goes idle after exactly the output frames
// it had left, or stays busy when it loops. A sound started on another
// channel meanwhile is heard throughout.
TEST_F(MixingTest, ASuspendedChannelHoldsItsPlaceThenRunsOutUnheard) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint32_t rate;
        int32_t frames;
        bool loop;
        uint32_t heardRate;  // of a sound on channel 2 from the suspension on; 0: none
        int32_t framesLeft;  // output frames left after the first 1000; 0 for a loop
    };
    const Case cases[] = {
        {"stereo, as the loader makes them", 2, 22050, 4000, false, 0, 3000},
        {"beside a heard sound", 2, 22050, 4000, false, 22050, 3000},
        {"beside a heard sound of twice the rate", 2, 22050, 4000, false, 44100, 3000},
        {"mono", 1, 22050, 4000, false, 22050, 3000},
        {"twice the output rate", 2, 44100, 8000, false, 0, 3000},
        {"looping", 2, 22050, 1100, true, 22050, 0},
    };
    constexpr int32_t kHeardFirst = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes(static_cast<size_t>(c.frames) * c.channels, 128 + 60);
        auto* sound = new SoundBuffer(platform::pcm8Format(c.channels, c.rate), bytes.data(),
                                      bytes.data() + bytes.size());
        std::vector<uint8_t> pattern(2 * 24 * kBlockFrames);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = i % 2 == 0 ? patternLeft(i / 2) : patternRight(i / 2);
        auto* heard = new SoundBuffer(platform::pcm8Format(2, std::max(c.heardRate, 22050u)),
                                      pattern.data(), pattern.data() + pattern.size());
        const size_t heardStep = c.heardRate / 22050;  // its frames an output frame
        mixer.playChannel(sound, 1, c.loop);
        size_t heardAt = 0;  // the heard sound's next frame
        // The output of frames frames: silence, or the heard sound alone.
        const auto expectOnlyTheHeardSound = [&](int32_t frames, const char* when) {
            std::vector<uint8_t> out(kBlockBytes, 0xEE);
            {
                std::lock_guard guard(mixer.lock);
                mixed = mixer.mixChannels(frames, out.data());
            }
            if (!mixed) return;
            for (int32_t frame = 0; frame < frames; ++frame, heardAt += heardStep) {
                ASSERT_EQ(out[2 * frame], heardStep ? patternLeft(heardAt) : 128) << when << frame;
                ASSERT_EQ(out[2 * frame + 1], heardStep ? patternRight(heardAt) : 128)
                    << when << frame;
            }
        };
        {
            std::vector<uint8_t> out(kBlockBytes);
            std::lock_guard guard(mixer.lock);
            ASSERT_TRUE(mixer.mixChannels(kHeardFirst, out.data()));
            EXPECT_EQ(out[0], 128 + 60);
        }

        mixer.suspendChannels();
        if (heardStep) mixer.playChannel(heard, 2, false);
        for (int block = 0; block < 5; ++block) {
            expectOnlyTheHeardSound(kBlockFrames, "suspended, frame ");
            // Nothing to mix but a suspended sound: the mixing thread may sleep.
            EXPECT_EQ(mixed, heardStep != 0);
            EXPECT_TRUE(mixer.isChannelBusy(1));
        }

        mixer.resumeChannels();
        if (c.loop) {
            for (int block = 0; block < 5; ++block) {
                expectOnlyTheHeardSound(kBlockFrames, "resumed, frame ");
                EXPECT_TRUE(mixed);
                EXPECT_TRUE(mixer.isChannelBusy(1));
            }
            mixer.stopChannel(1);
        } else {
            for (int32_t left = c.framesLeft - 1; left > 0; left -= kBlockFrames) {
                expectOnlyTheHeardSound(std::min(left, kBlockFrames), "resumed, frame ");
                EXPECT_TRUE(mixed);
                EXPECT_TRUE(mixer.isChannelBusy(1));
            }
            expectOnlyTheHeardSound(1, "last frame ");
            EXPECT_TRUE(mixed);
            EXPECT_FALSE(mixer.isChannelBusy(1));
        }
        EXPECT_EQ(sound->count, 1);  // given back
        mixer.stopChannel(2);
        SoundBuffer::release(sound);
        SoundBuffer::release(heard);
    }
}

// A sound played on a suspended or resumed channel is heard from its start
// and ends as any other; a stop leaves the channel idle.
TEST_F(MixingTest, PlayingOrStoppingAHeldChannelMakesItAnOrdinaryOne) {
    struct Case {
        const char* name;
        bool resumed;
        bool play;  // else a stop
    };
    const Case cases[] = {
        {"suspended, played", false, true},
        {"suspended, stopped", false, false},
        {"resumed, played", true, true},
        {"resumed, stopped", true, false},
    };
    SoundBuffer* cut = makeSound(5 * kBlockFrames, 2, [](size_t) { return 128 + 60; });
    SoundBuffer* next = patternSound(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixer.playChannel(cut, 4, true);
        mixBlock();
        mixer.suspendChannels();
        if (c.resumed) mixer.resumeChannels();
        ASSERT_TRUE(mixer.isChannelBusy(4));
        if (c.play) {
            mixer.playChannel(next, 4, false);
        } else {
            mixer.stopChannel(4);
        }
        EXPECT_EQ(cut->count, 1);
        EXPECT_EQ(mixer.isChannelBusy(4), c.play);
        const std::vector<uint8_t> out = mixBlock();
        EXPECT_EQ(mixed, c.play);
        if (c.play) {
            EXPECT_EQ(out[0], patternLeft(0));
            EXPECT_EQ(out[2 * 999 + 1], patternRight(999));
            EXPECT_EQ(out[2 * 1000], 128);
        }
        EXPECT_FALSE(mixer.isChannelBusy(4));
        // A later resume finds nothing of it to hold.
        mixer.playChannel(next, 4, false);
        mixer.resumeChannels();
        EXPECT_EQ(mixBlock()[0], patternLeft(0));
    }
    SoundBuffer::release(cut);
    SoundBuffer::release(next);
}

// A resume touches only the suspended channels: once they are resumed, or
// when none is, a muted sound stays unheard and a heard one heard.
TEST_F(MixingTest, AResumeWithNothingSuspendedChangesNothing) {
    mixer.resumeChannels();
    mixBlock();
    EXPECT_FALSE(mixed);

    SoundBuffer* cut = makeSound(5 * kBlockFrames, 2, [](size_t) { return 128 + 60; });
    SoundBuffer* sound = patternSound(3 * kBlockFrames);
    mixer.playChannel(cut, 1, false);
    mixer.suspendChannels();
    mixer.resumeChannels();
    mixer.playChannel(sound, 2, false);
    mixer.resumeChannels();
    const std::vector<uint8_t> out = mixBlock();
    EXPECT_EQ(out[0], patternLeft(0));
    EXPECT_EQ(out[2 * kBlockFrames - 1], patternRight(kBlockFrames - 1));
    EXPECT_TRUE(mixer.isChannelBusy(1));
    EXPECT_TRUE(mixer.isChannelBusy(2));
    mixer.stopChannel(1);
    mixer.stopChannel(2);
    SoundBuffer::release(cut);
    SoundBuffer::release(sound);
}

// A plain model of the mixer's arithmetic, frame by frame: each busy
// channel's next frame (a mono sample goes to both sides) summed, one clip
// per output byte; a sound that ends leaves silence, a looping one starts
// again at once.
struct ModelChannel {
    std::vector<int8_t> samples;
    size_t frameBytes = 2;
    bool loop = false;
    size_t position = 0;
    bool busy = false;

    size_t wholeFrames() const { return samples.size() / frameBytes; }
};

std::vector<uint8_t> mixModel(std::vector<ModelChannel>& channels, int32_t frames) {
    std::vector<uint8_t> out;
    for (int32_t frame = 0; frame < frames; ++frame) {
        int32_t left = 0;
        int32_t right = 0;
        for (ModelChannel& c : channels) {
            if (!c.busy) continue;
            left += c.samples[c.position * c.frameBytes];
            right += c.samples[c.position * c.frameBytes + c.frameBytes - 1];
            if (++c.position == c.wholeFrames()) {
                c.position = 0;
                c.busy = c.loop;
            }
        }
        for (const int32_t sum : {left, right})
            out.push_back(static_cast<uint8_t>(std::clamp(sum + 128, 0, 255)));
    }
    return out;
}

TEST_F(MixingTest, TheOutputIsThePlainSumOfTheChannelsOverAwkwardSounds) {
    struct Sound {
        int32_t bytes;
        uint16_t channels;
        bool loop;
        int32_t startCall;  // the mixChannels call before which it starts
    };
    struct Case {
        const char* name;
        std::vector<Sound> sounds;
        int32_t framesPerCall;
    };
    const std::vector<Sound> oddLoops = {{2, 2, true, 0},    {7, 2, true, 0},    {62, 2, true, 0},
                                         {1401, 2, true, 0}, {3070, 2, true, 0}, {3074, 2, true, 0},
                                         {8003, 2, true, 0}, {66, 2, true, 0}};
    const std::vector<Sound> endings = {
        {200, 2, false, 0},  {2000, 2, false, 0}, {3072, 2, false, 1}, {3074, 2, false, 0},
        {4001, 2, false, 2}, {6142, 2, false, 0}, {10, 2, false, 1},   {2, 2, false, 3}};
    std::vector<Sound> withMono = oddLoops;
    withMono[3] = {1401, 1, true, 1};
    const Case cases[] = {
        {"eight odd-length loops", oddLoops, kBlockFrames},
        {"sounds ending mid-block, some started late", endings, kBlockFrames},
        {"short odd calls", endings, 97},
        {"single-frame calls", oddLoops, 1},
        {"a mono sound among them", withMono, 700},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SoundBuffer*> buffers;
        std::vector<ModelChannel> model(c.sounds.size());
        for (size_t i = 0; i < c.sounds.size(); ++i) {
            const Sound& sound = c.sounds[i];
            // Full-scale samples often, so that sums leave the byte range.
            std::vector<uint8_t> bytes(static_cast<size_t>(sound.bytes));
            for (uint8_t& byte : bytes)
                byte = rng() % 3 == 0 ? (rng() % 2 ? 255 : 0) : static_cast<uint8_t>(rng());
            buffers.push_back(new SoundBuffer(platform::pcm8Format(sound.channels, 22050),
                                              bytes.data(), bytes.data() + bytes.size()));
            model[i].samples = samplesOf(*buffers.back());
            model[i].frameBytes = sound.channels;
            model[i].loop = sound.loop;
        }
        const int32_t calls = 4 * kBlockFrames / c.framesPerCall + 4;
        for (int32_t call = 0; call < calls; ++call) {
            for (size_t i = 0; i < c.sounds.size(); ++i) {
                if (c.sounds[i].startCall != call) continue;
                mixer.playChannel(buffers[i], static_cast<int32_t>(i) + 1, c.sounds[i].loop);
                model[i].busy = true;
            }
            const bool anyBusy = std::any_of(model.begin(), model.end(),
                                             [](const ModelChannel& m) { return m.busy; });
            const std::vector<uint8_t> expected = mixModel(model, c.framesPerCall);
            std::vector<uint8_t> out(kBlockBytes, 0xEE);
            {
                std::lock_guard guard(mixer.lock);
                ASSERT_EQ(mixer.mixChannels(c.framesPerCall, out.data()), anyBusy) << call;
            }
            if (!anyBusy) continue;
            out.resize(expected.size());
            ASSERT_EQ(out, expected) << "call " << call;
            for (size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(mixer.isChannelBusy(static_cast<int32_t>(i) + 1), model[i].busy)
                    << "call " << call << ", channel " << i + 1;
        }
        for (int32_t channel = 1; channel <= 8; ++channel)
            mixer.stopChannel(channel);
        for (SoundBuffer* buffer : buffers) {
            EXPECT_EQ(buffer->count, 1);
            SoundBuffer::release(buffer);
        }
    }
}

// ---- format choice and the device ---------------------------------------------------------

TEST(SoundMixerFormat, TheAskedRateOrTheNextLowerListedOneIsChosen) {
    using namespace platform;
    constexpr uint32_t all = kStereo8Bit11025 | kStereo8Bit22050 | kStereo8Bit44100;
    struct Row {
        uint32_t caps;
        int32_t asked;
        int32_t chosen;  // 0: no format, no device
    };
    for (const Row& row :
         {Row{all, 44100, 44100}, Row{kStereo8Bit22050, 44100, 22050},
          Row{kStereo8Bit11025, 44999, 11025}, Row{all, 22050, 22050},
          Row{kStereo8Bit44100, 22050, 0}, Row{all, 11025, 11025}, Row{kStereo8Bit22050, 11025, 0},
          Row{all, 8000, 0}, Row{all, 48000, 0}, Row{0, 22050, 0}}) {
        FakeWaveOutput output({row.caps});
        ScopedWaveOutput installed(output);
        SoundMixer mixer(row.asked, true);
        EXPECT_EQ(mixer.hasDevice(), row.chosen != 0) << row.caps << " " << row.asked;
        EXPECT_EQ(output.isOpen(), row.chosen != 0);
        if (row.chosen != 0) {
            EXPECT_EQ(output.openFormat(), pcm8Format(2, static_cast<uint32_t>(row.chosen)));
            EXPECT_EQ(mixer.outputRate(), row.chosen);
        }
    }
}

TEST(SoundMixerFormat, DevicesAreTriedInOrderUntilOneOpens) {
    FakeWaveOutput output({platform::kStereo8Bit22050}, 3);
    output.refuseDevice(0);
    output.refuseDevice(1);
    platform::ScopedWaveOutput installed(output);
    SoundMixer mixer(22050, true);
    EXPECT_TRUE(mixer.hasDevice());
    EXPECT_EQ(output.openedDevice(), 2);
    mixer.close();
    EXPECT_FALSE(output.isOpen());
}

TEST(SoundMixerFormat, MonoOutputIsNotServed) {
    FakeWaveOutput output;
    platform::ScopedWaveOutput installed(output);
    SoundMixer mixer(22050, false);
    EXPECT_FALSE(mixer.hasDevice());
}

// ---- the mixing thread --------------------------------------------------------------------

class MixingThreadTest : public ::testing::Test {
  protected:
    FakeWaveOutput output;
    platform::ScopedWaveOutput installed{output};
    SoundMixer mixer{22050, true};
};

TEST_F(MixingThreadTest, ASoundPlaysThroughTheDeviceAndTheThreadThenSleeps) {
    SoundBuffer* sound = patternSound(1000);
    mixer.playChannel(sound, 1, false);
    ASSERT_TRUE(output.waitForWrites(1));
    std::vector<uint8_t> block = output.written()[0];
    EXPECT_EQ(block[0], patternLeft(0));
    EXPECT_EQ(block[2 * 999 + 1], patternRight(999));
    EXPECT_EQ(block[2 * 1000], 128);
    EXPECT_FALSE(mixer.isChannelBusy(1));  // ended while the block was mixed
    {
        std::lock_guard guard(mixer.lock);
        EXPECT_EQ(sound->count, 1);
    }
    // The device finishes the block: nothing is busy, so nothing is written.
    EXPECT_TRUE(output.completeNext());
    EXPECT_FALSE(output.waitForWrites(2, std::chrono::milliseconds(50)));
    // The next sound wakes the thread at once.
    mixer.playChannel(sound, 2, false);
    ASSERT_TRUE(output.waitForWrites(2));
    EXPECT_EQ(output.written()[1][0], patternLeft(0));
    mixer.close();
    SoundBuffer::release(sound);
}

TEST_F(MixingThreadTest, TwoBlocksAreQueuedAndEachFinishedOneIsRefilled) {
    SoundBuffer* sound = patternSound(5000);
    mixer.playChannel(sound, 8, false);
    ASSERT_TRUE(output.waitForWrites(2));
    EXPECT_FALSE(output.waitForWrites(3, std::chrono::milliseconds(50)));
    EXPECT_EQ(output.queuedCount(), 2u);
    ASSERT_TRUE(output.completeNext());
    ASSERT_TRUE(output.waitForWrites(3));
    const std::vector<std::vector<uint8_t>> blocks = output.written();
    for (size_t b = 0; b < 3; ++b) {
        const size_t frame = b * kBlockFrames;
        EXPECT_EQ(blocks[b][0], patternLeft(frame)) << b;
        EXPECT_EQ(blocks[b][1], patternRight(frame)) << b;
    }
    EXPECT_TRUE(mixer.isChannelBusy(8));
    // Closing while blocks are queued stops the thread and gives the sound back.
    mixer.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_FALSE(mixer.isChannelBusy(8));
    EXPECT_EQ(sound->count, 1);
    SoundBuffer::release(sound);
}

TEST_F(MixingThreadTest, BlocksFinishAtThePaceOfTheOutputsClock) {
    // 1536 frames at 22050 Hz last 69.7 ms.
    SoundBuffer* sound = patternSound(8 * kBlockFrames);
    mixer.playChannel(sound, 1, false);
    ASSERT_TRUE(output.waitForWrites(2));
    output.advance(69);
    EXPECT_EQ(output.queuedCount(), 2u);
    output.advance(1);  // the first block ends
    ASSERT_TRUE(output.waitForWrites(3));
    output.advance(130);  // the second, and most of the third
    ASSERT_TRUE(output.waitForWrites(4));
    EXPECT_FALSE(output.waitForWrites(5, std::chrono::milliseconds(50)));
    mixer.close();
    SoundBuffer::release(sound);
}

// While its only sound is suspended the thread writes nothing, however many
// blocks the device finishes; the resume wakes it, and the sound then runs
// out in silent blocks at the device's pace.
TEST_F(MixingThreadTest, ASuspendedSoundLetsTheThreadSleepUntilTheResume) {
    SoundBuffer* sound = makeSound(5 * kBlockFrames, 2, [](size_t) { return 128 + 60; });
    mixer.playChannel(sound, 1, false);
    ASSERT_TRUE(output.waitForWrites(2));
    mixer.suspendChannels();
    EXPECT_TRUE(output.completeNext());
    EXPECT_TRUE(output.completeNext());
    EXPECT_FALSE(output.waitForWrites(3, std::chrono::milliseconds(50)));
    EXPECT_TRUE(mixer.isChannelBusy(1));

    mixer.resumeChannels();
    ASSERT_TRUE(output.waitForWrites(4));
    EXPECT_TRUE(mixer.isChannelBusy(1));  // a block of it is still to mix
    EXPECT_TRUE(output.completeNext());
    ASSERT_TRUE(output.waitForWrites(5));
    EXPECT_FALSE(mixer.isChannelBusy(1));  // ended with the fifth block's mixing
    EXPECT_TRUE(output.completeNext());
    EXPECT_FALSE(output.waitForWrites(6, std::chrono::milliseconds(50)));
    // Two blocks heard, then the three the rest of it takes, silent.
    const std::vector<std::vector<uint8_t>> blocks = output.written();
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(blocks[1], std::vector<uint8_t>(kBlockBytes, 128 + 60));
    for (size_t b = 2; b < blocks.size(); ++b)
        EXPECT_EQ(blocks[b], std::vector<uint8_t>(kBlockBytes, 128)) << b;
    mixer.close();
    SoundBuffer::release(sound);
}

TEST_F(MixingThreadTest, BusyQueriesDoNotWaitForTheMixingThread) {
    SoundBuffer* sound = patternSound(300);
    for (int round = 0; round < 20; ++round) {
        mixer.playChannel(sound, 1, false);
        while (mixer.isChannelBusy(1))
            std::this_thread::yield();
        while (output.completeNext()) {
        }
    }
    mixer.close();
    EXPECT_EQ(sound->count, 1);
    SoundBuffer::release(sound);
}

TEST(SoundMixerNullOutput, ASoundEndsAtThePaceItWouldPlay) {
    const std::unique_ptr<platform::WaveOutput> output = platform::makeNullWaveOutput();
    platform::ScopedWaveOutput installed(*output);
    SoundMixer mixer(22050, true);
    ASSERT_TRUE(mixer.hasDevice());
    // Five blocks, about 350 ms: the first two are mixed at once, the rest
    // as the output hands blocks back.
    SoundBuffer* sound = patternSound(5 * kBlockFrames);
    const auto start = std::chrono::steady_clock::now();
    mixer.playChannel(sound, 1, false);
    while (mixer.isChannelBusy(1) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(mixer.isChannelBusy(1));
    EXPECT_GE(elapsed, std::chrono::milliseconds(180));
    mixer.close();
    EXPECT_EQ(sound->count, 1);
    SoundBuffer::release(sound);
}

}  // namespace
