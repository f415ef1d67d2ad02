#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The working rows of the blit drivers: one block, kept between copies and
// grown when a wider copy needs more, so that a copy allocates nothing in
// the common case and cannot half-draw when memory is short. Imaging runs
// on the user-interface thread only and copies do not nest, so one block
// serves every copy.
class ScratchBuffer {
  public:
    static constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;

    // Bytes rounded up so that every part handed out stays 32-byte aligned.
    static constexpr std::size_t kAlignment = 32;

    // At least `bytes` bytes, or null when they cannot be had; the contents
    // are left as the last copy wrote them.
    uint8_t* reserve(std::size_t bytes);
    std::size_t capacity() const { return capacity_; }
    // Gives the block back (tests; the block is otherwise kept until exit).
    void release();
    // The largest block handed out; a copy whose rows need more draws nothing.
    std::size_t limit() const { return limit_; }
    void setLimit(std::size_t bytes) { limit_ = bytes; }

  private:
    struct AlignedDelete {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, AlignedDelete> block_;
    std::size_t capacity_ = 0;
    std::size_t limit_ = kDefaultLimit;
};

// The drivers' one block.
ScratchBuffer& blitScratch();
