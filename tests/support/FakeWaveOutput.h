#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/WaveOutput.h"

namespace platform {

// A wave output for tests: it records every block written, in order, and
// finishes queued blocks only when told to. Thread-safe: the mixer writes
// from its own thread while the test drives it.
class FakeWaveOutput final : public WaveOutput {
  public:
    explicit FakeWaveOutput(WaveOutputCaps caps = {kStereo8Bit11025 | kStereo8Bit22050 |
                                                   kStereo8Bit44100},
                            int devices = 1);
    ~FakeWaveOutput() override;

    int deviceCount() override { return devices_; }
    WaveOutputCaps capabilities() override { return caps_; }
    std::unique_ptr<WaveOutputDevice> open(int device, const WaveFormat& format,
                                           AutoResetEvent& done) override;

    // Makes the device of this number refuse to open.
    void refuseDevice(int device);

    // The format of the device open now, and whether one is.
    bool isOpen();
    WaveFormat openFormat();
    int openedDevice();

    // Copies of every block written so far, oldest first.
    std::vector<std::vector<uint8_t>> written();
    std::size_t writeCount();
    std::size_t queuedCount();
    // Waits until at least n blocks have been written in all; false on time-out.
    bool waitForWrites(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Finishes the oldest queued block as the device would; false when none.
    bool completeNext();
    // Plays ms milliseconds at the open format's pace: finishes every queued
    // block whose last byte that time reaches. Time left over carries on to
    // the next call; time while nothing is queued is lost, as silence.
    void advance(uint32_t ms);

  private:
    friend class FakeWaveOutputDevice;
    void deviceWrite(WaveBlock& block);
    void deviceReset();
    void deviceClosed();

    const WaveOutputCaps caps_;
    const int devices_;
    std::mutex mutex_;
    std::condition_variable wrote_;
    std::vector<int> refused_;
    bool open_ = false;
    int openedDevice_ = -1;
    WaveFormat format_;
    AutoResetEvent* done_ = nullptr;
    std::deque<WaveBlock*> queue_;
    uint64_t playedMicroBytes_ = 0;  // bytes played into the oldest block, x 10^6
    std::vector<std::vector<uint8_t>> written_;
};

}  // namespace platform
