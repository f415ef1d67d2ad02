#pragma once

// What the blit drivers share: row walks, the scratch layout, the quad span
// walk and the plain row copy. For the drivers' own files only.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/BlitParams.h"
#include "imaging/FastPaths.h"
#include "imaging/IntImage.h"
#include "imaging/QuadScan.h"
#include "imaging/ScratchBuffer.h"

namespace blit_support {

template <class T>
T* rowAs(uint8_t* row) {
    return reinterpret_cast<T*>(row);
}
template <class T>
const T* rowAs(const uint8_t* row) {
    return reinterpret_cast<const T*>(row);
}

// A row address walking down an image: formed only for rows that are
// drawn, never one past the last.
template <class Byte>
struct RowWalk {
    Byte* first;
    std::ptrdiff_t pitch;
    std::ptrdiff_t offset = 0;

    Byte* row() const { return first + offset; }
    void advance(std::ptrdiff_t rows = 1) { offset += rows * pitch; }
};

// Moves a source (or mask) walk on by one destination row: one row, or for
// a copy scaled in height as many rows as its 16.16 accumulator passes.
class RowStep {
  public:
    RowStep(const BlitParams& p, int32_t start)
        : scaled_(p.stretchY != 0), step_(p.stepY), accumulator_(start) {}
    template <class Byte>
    void next(RowWalk<Byte>& walk) {
        if (!scaled_) return walk.advance();
        accumulator_ += step_;
        if (accumulator_ >= 0x10000) {
            walk.advance(static_cast<std::ptrdiff_t>(accumulator_ >> 16));
            accumulator_ &= 0xFFFF;
        }
    }

  private:
    bool scaled_;
    int64_t step_;
    int64_t accumulator_;
};

inline std::ptrdiff_t pitchOf(const IntImage* image) {
    return image != nullptr ? image->pitch : 0;
}

// The walk over the copy's rows of one image (source, destination or mask),
// from the last row up when the copy asks for it.
template <class Byte>
RowWalk<Byte> walkRows(Byte* first, std::ptrdiff_t pitch, const BlitParams& p) {
    if (!p.rowsUpward) return RowWalk<Byte>{first, pitch};
    return RowWalk<Byte>{first, -pitch, static_cast<std::ptrdiff_t>(p.rows - 1) * pitch};
}

// The source row as it was before the copy wrote anything into it: a copy
// set aside for a destination that starts right of its source on the same
// rows, the row itself otherwise.
class SourceStage {
  public:
    SourceStage() = default;
    SourceStage(uint8_t* buffer, std::size_t bytes) : buffer_(buffer), bytes_(bytes) {}
    const uint8_t* operator()(const uint8_t* row) const {
        if (buffer_ == nullptr) return row;
        std::memcpy(buffer_, row, bytes_);
        return buffer_;
    }

  private:
    uint8_t* buffer_ = nullptr;
    std::size_t bytes_ = 0;
};

// Carves 32-byte aligned parts out of the scratch block.
class ScratchLayout {
  public:
    std::size_t add(std::size_t bytes) {
        const std::size_t at = size_;
        size_ += (bytes + ScratchBuffer::kAlignment - 1) / ScratchBuffer::kAlignment *
                 ScratchBuffer::kAlignment;
        return at;
    }
    std::size_t size() const { return size_; }

  private:
    std::size_t size_ = 0;
};

// Gathers a quad span of a source with the given depth code into out, in
// the source's own layout.
void gatherSpan(int32_t code, const QuadSpan& span, uint8_t* out, const uint8_t* top, int32_t n,
                std::ptrdiff_t pitch);

// The mask under a quad span: a 1-bit row from bit 0x80, or mask bytes.
void gatherMaskSpan(const BlitParams& q, uint8_t* out, const IntImage* mask, int32_t n);

// Runs draw(width, destination pixel) over the spans of a quad copy, on
// the driver's own copy of the parameters.
template <class Draw>
void forEachQuadSpan(BlitParams& q, const IntImage* dest, Draw&& draw) {
    const int32_t bytesPerPixel = dest->bitsPerPixel / 8;
    for (int32_t y = 0; y < q.rows; ++y) {
        const int32_t n = setupQuadSpan(q);
        if (n > 0) {
            draw(n,
                 dest->rowAddress(q.scanY) + static_cast<std::ptrdiff_t>(q.spanX) * bytesPerPixel);
        }
        if (nextQuadScanline(q)) return;
    }
}

}  // namespace blit_support

// Same layout, plain copy: row by row, no working rows.
void plainCopyRows(const BlitCall& call);
