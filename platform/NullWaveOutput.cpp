/*
 * Gives the audio output a device that plays nothing but keeps real time: each written block is
 * held for as long as its bytes would sound at the format's rate, then marked done, and the done
 * event is set. write appends to a queue that a timer thread reads, both under one mutex, and the
 * condition variable wakes that thread on each write, reset and close. reset marks every queued
 * block done at once. The destructor resets, then stops and joins the thread.
 */
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/AutoResetEvent.h"
#include "platform/WaveOutput.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Plays nothing, but holds each block for as long as it would sound, on a
// timer thread of its own, then hands it back done.
class NullWaveOutputDevice final : public WaveOutputDevice {
  public:
    NullWaveOutputDevice(const WaveFormat& format, AutoResetEvent& done)
        : bytesPerSecond_(uint64_t{format.blockAlign} * format.samplesPerSecond),
          done_(done),
          timer_([this] { run(); }) {}

    // Resetting first hands back every block still queued before the thread is told to close.
    ~NullWaveOutputDevice() override {
        reset();
        {
            std::lock_guard guard(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        timer_.join();
    }

    void write(WaveBlock& block) override {
        {
            std::lock_guard guard(mutex_);
            queue_.push_back(&block);
        }
        changed_.notify_all();
    }

    void reset() override {
        {
            std::lock_guard guard(mutex_);
            for (WaveBlock* block : queue_)
                block->flags.fetch_or(kWaveBlockDone);
            queue_.clear();
        }
        changed_.notify_all();
        done_.set();
    }

  private:
    void run() {
        std::unique_lock guard(mutex_);
        Clock::time_point playedUntil = Clock::now();
        while (!closing_) {
            if (queue_.empty()) {
                changed_.wait(guard);
                continue;
            }
            WaveBlock* block = queue_.front();
            // A block written after the output ran dry starts now; one queued
            // behind another starts where that one ends.
            playedUntil = std::max(playedUntil, Clock::now()) + duration(block->length);
            // The wait ends early when the device closes, or when the block is no longer at the
            // front because reset cleared the queue.
            changed_.wait_until(guard, playedUntil, [&] {
                return closing_ || queue_.empty() || queue_.front() != block;
            });
            // An interrupted block is not marked here, since reset already marked it. The clock
            // restarts from now, so the next block gets its full length.
            if (closing_ || queue_.empty() || queue_.front() != block) {
                playedUntil = Clock::now();
                continue;
            }
            queue_.pop_front();
            block->flags.fetch_or(kWaveBlockDone);
            done_.set();
        }
    }

    // Microseconds, rounded down: stereo 8-bit at 11025 Hz is 22050 bytes per second, so a
    // 4410-byte block lasts 200000 µs. A zero rate makes every block finish at once.
    Clock::duration duration(uint32_t bytes) const {
        if (bytesPerSecond_ == 0) return Clock::duration::zero();
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::microseconds(uint64_t{bytes} * 1'000'000 / bytesPerSecond_));
    }

    const uint64_t bytesPerSecond_;
    AutoResetEvent& done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<WaveBlock*> queue_;
    bool closing_ = false;
    std::thread timer_;
};

class NullWaveOutput final : public WaveOutput {
  public:
    int deviceCount() override { return 1; }
    WaveOutputCaps capabilities() override {
        return {kStereo8Bit11025 | kStereo8Bit22050 | kStereo8Bit44100};
    }
    std::unique_ptr<WaveOutputDevice> open(int device, const WaveFormat& format,
                                           AutoResetEvent& done) override {
        if (device != 0) return nullptr;
        return std::make_unique<NullWaveOutputDevice>(format, done);
    }
};

}  // namespace

std::unique_ptr<WaveOutput> makeNullWaveOutput() {
    return std::make_unique<NullWaveOutput>();
}

}  // namespace platform
