/*
 * Keeps one aligned scratch block that grows on demand and is reused between calls. blitScratch
 * hands out a single shared instance, so a pointer from reserve holds only until a larger reserve
 * or release.
 */
#include "imaging/ScratchBuffer.h"

#include <new>

void ScratchBuffer::AlignedDelete::operator()(uint8_t* p) const {
    ::operator delete[](p, std::align_val_t{kAlignment});
}

uint8_t* ScratchBuffer::reserve(std::size_t bytes) {
    if (bytes > limit_) return nullptr;
    if (bytes <= capacity_) return block_.get();
    // Rounded up to whole alignment units: with kAlignment 16, a request of 100 bytes allocates
    // 112.
    const std::size_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    auto* fresh =
        static_cast<uint8_t*>(::operator new[](size, std::align_val_t{kAlignment}, std::nothrow));
    // A failed allocation keeps the old block; a successful one frees it without copying its
    // contents.
    if (fresh == nullptr) return nullptr;
    block_.reset(fresh);
    capacity_ = size;
    return fresh;
}

void ScratchBuffer::release() {
    block_.reset();
    capacity_ = 0;
}

ScratchBuffer& blitScratch() {
    static ScratchBuffer scratch;
    return scratch;
}
