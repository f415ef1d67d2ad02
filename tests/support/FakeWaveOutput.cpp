/*
 * A test double for wave output. open hands out a device whose write, reset and destruction all
 * forward to the FakeWaveOutput that made it, so every piece of state sits under one mutex.
 * Written blocks are copied into a history and also queued by pointer. completeNext, advance and a
 * device reset mark queued blocks done and set the event passed to open. Only one device can be
 * open at a time, and closing it finishes its queue and forgets the event.
 */
#include "tests/support/FakeWaveOutput.h"

#include <algorithm>

#include "platform/AutoResetEvent.h"

namespace platform {

class FakeWaveOutputDevice final : public WaveOutputDevice {
  public:
    explicit FakeWaveOutputDevice(FakeWaveOutput& output) : output_(output) {}
    ~FakeWaveOutputDevice() override { output_.deviceClosed(); }
    void write(WaveBlock& block) override { output_.deviceWrite(block); }
    void reset() override { output_.deviceReset(); }

  private:
    FakeWaveOutput& output_;
};

FakeWaveOutput::FakeWaveOutput(WaveOutputCaps caps, int devices) : caps_(caps), devices_(devices) {}

FakeWaveOutput::~FakeWaveOutput() = default;

std::unique_ptr<WaveOutputDevice> FakeWaveOutput::open(int device, const WaveFormat& format,
                                                       AutoResetEvent& done) {
    std::lock_guard guard(mutex_);
    // This refuses numbers out of range, devices marked by refuseDevice, and any second open while
    // a device is still open.
    if (device < 0 || device >= devices_ ||
        std::find(refused_.begin(), refused_.end(), device) != refused_.end() || open_)
        return nullptr;
    open_ = true;
    openedDevice_ = device;
    format_ = format;
    done_ = &done;
    return std::make_unique<FakeWaveOutputDevice>(*this);
}

void FakeWaveOutput::refuseDevice(int device) {
    std::lock_guard guard(mutex_);
    refused_.push_back(device);
}

bool FakeWaveOutput::isOpen() {
    std::lock_guard guard(mutex_);
    return open_;
}

WaveFormat FakeWaveOutput::openFormat() {
    std::lock_guard guard(mutex_);
    return format_;
}

int FakeWaveOutput::openedDevice() {
    std::lock_guard guard(mutex_);
    return openedDevice_;
}

std::vector<std::vector<uint8_t>> FakeWaveOutput::written() {
    std::lock_guard guard(mutex_);
    return written_;
}

std::size_t FakeWaveOutput::writeCount() {
    std::lock_guard guard(mutex_);
    return written_.size();
}

std::size_t FakeWaveOutput::queuedCount() {
    std::lock_guard guard(mutex_);
    return queue_.size();
}

bool FakeWaveOutput::waitForWrites(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock guard(mutex_);
    return wrote_.wait_for(guard, timeout, [&] { return written_.size() >= n; });
}

bool FakeWaveOutput::completeNext() {
    AutoResetEvent* done = nullptr;
    {
        std::lock_guard guard(mutex_);
        if (queue_.empty()) return false;
        // The oldest block finishes no matter how much time advance has credited to it, and that
        // credit is then dropped.
        queue_.front()->flags.fetch_or(kWaveBlockDone);
        queue_.pop_front();
        playedMicroBytes_ = 0;
        done = done_;
    }
    done->set();
    return true;
}

void FakeWaveOutput::advance(uint32_t ms) {
    AutoResetEvent* done = nullptr;
    {
        std::lock_guard guard(mutex_);
        if (queue_.empty()) return;
        // Credits the played time in bytes times 10^6: at blockAlign 2 and 22050 samples per
        // second, 10 ms adds 10*1000*2*22050 = 441'000'000, that is 441 bytes.
        playedMicroBytes_ += uint64_t{ms} * 1000 * format_.blockAlign * format_.samplesPerSecond;
        while (!queue_.empty() &&
               playedMicroBytes_ >= uint64_t{queue_.front()->length} * 1'000'000) {
            playedMicroBytes_ -= uint64_t{queue_.front()->length} * 1'000'000;
            queue_.front()->flags.fetch_or(kWaveBlockDone);
            queue_.pop_front();
            done = done_;
        }
        // Any time left over with nothing queued is dropped, as silence.
        if (queue_.empty()) playedMicroBytes_ = 0;
    }
    if (done) done->set();
}

void FakeWaveOutput::deviceWrite(WaveBlock& block) {
    {
        std::lock_guard guard(mutex_);
        // The history keeps a copy of the bytes, while the queue keeps the caller's block by
        // pointer so its flags can be set later.
        written_.emplace_back(block.data, block.data + block.length);
        queue_.push_back(&block);
    }
    // Notifying after the lock is released wakes waitForWrites, which checks the size of the
    // history.
    wrote_.notify_all();
}

void FakeWaveOutput::deviceReset() {
    AutoResetEvent* done = nullptr;
    {
        std::lock_guard guard(mutex_);
        for (WaveBlock* block : queue_)
            block->flags.fetch_or(kWaveBlockDone);
        queue_.clear();
        playedMicroBytes_ = 0;
        done = done_;
    }
    if (done) done->set();
}

void FakeWaveOutput::deviceClosed() {
    // The reset runs first, so queued blocks are marked done and the event is set before done_ is
    // cleared.
    deviceReset();
    std::lock_guard guard(mutex_);
    open_ = false;
    done_ = nullptr;
}

}  // namespace platform
