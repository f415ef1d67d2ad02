/*
 * Plays two blocks through the SDL wave output using SDL's disk driver. The test then checks that
 * each block was flagged done and that the done event was set. It also checks that the written
 * file holds both blocks back to back, with only 0x80 bytes before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/AutoResetEvent.h"
#include "platform/WaveOutput.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// SDL's disk driver writes what it would play to a file, at the pace it
// would play it: the blocks must come out whole, in order, back to back.
TEST(SdlWaveOutput, PlaysBlocksInOrderAndHandsEachBackDone) {
    platform::TemporaryFolder folder;
    const std::string file = folder.path() + "played.raw";
    // The variables are set before makeSdlWaveOutput so that SDL picks the disk driver and its
    // file. A null output means the driver is not available here, and the test is skipped.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    std::unique_ptr<platform::WaveOutput> output = platform::makeSdlWaveOutput();
    if (!output) GTEST_SKIP() << "SDL has no disk audio here";

    platform::AutoResetEvent done;
    std::unique_ptr<platform::WaveOutputDevice> device =
        output->open(0, platform::pcm8Format(2, 22050), done);
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> first(3072), second(3072);
    // Neither period, 251 nor 241, divides 3072, so the two blocks differ and a swapped or cut
    // block would fail the search below.
    for (size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<uint8_t>(i % 251);
        second[i] = static_cast<uint8_t>(255 - i % 241);
    }
    platform::WaveBlock blocks[2];
    blocks[0].data = first.data();
    blocks[1].data = second.data();
    for (platform::WaveBlock& block : blocks) {
        block.length = 3072;
        device->write(block);
    }
    // Polls every 5 ms, for at most 10 s, until the second block is done; both flags are then
    // asserted, so a timeout fails there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(blocks[1].flags.load() & platform::kWaveBlockDone) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(blocks[0].flags.load() & platform::kWaveBlockDone);
    ASSERT_TRUE(blocks[1].flags.load() & platform::kWaveBlockDone);
    EXPECT_TRUE(done.wait());  // set when the blocks finished
    // Device and output are destroyed before the file is read, so that the disk driver is shut
    // down first.
    device.reset();
    output.reset();
    unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> played(std::istreambuf_iterator<char>(in), {});
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Finds where the 6144 bytes of both blocks, first then second, begin in what was played.
    const auto found = std::search(played.begin(), played.end(), both.begin(), both.end());
    ASSERT_NE(found, played.end()) << played.size() << " bytes played";
    // Before the first block only silence was played.
    EXPECT_TRUE(std::all_of(played.begin(), found, [](uint8_t b) { return b == 0x80; }));
}

}  // namespace
