#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The allocator of the small value objects and of short text buffers: fixed
// cells carved from chunks, handed out and taken back as a pointer pop and
// push. Cells are sized so that every pooled kind fits on a 64-bit build;
// each pooled kind asserts that it does (see PoolAllocated below).
class ObjectPool {
  public:
    static constexpr std::size_t kCellSize = 64;
    static constexpr std::size_t kCellsPerChunk = 100;
    static constexpr std::size_t kChunkSize = kCellSize * kCellsPerChunk;
    static constexpr unsigned char kFreshFill = 0xAB;

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool();

    // A cell of kCellSize bytes; the size asked for is not looked at.
    void* allocate(std::size_t size);
    // Takes a cell back; cells are reused last-freed first.
    void free(void* cell);
    void newChunk();
    // Closes the pool: returns the chunks to the heap when no cell is in use;
    // otherwise keeps them, so that objects still alive stay valid and can
    // still be freed, and lets them go when the last cell comes back.
    void releaseChunks();

    int32_t liveCount() const { return liveCount_; }
    std::size_t chunkCount() const { return chunks_.size(); }
    bool alive() const { return alive_; }
    // Whether free cells are poisoned (the AddressSanitizer builds), so that
    // touching a released value is reported.
    static bool poisonsFreeCells();

  private:
    struct FreeCell {
        FreeCell* next;
    };

    std::vector<std::byte*> chunks_;
    FreeCell* freeHead_ = nullptr;
    int32_t liveCount_ = 0;
    bool alive_ = true;
};

// The program's one pool. It is never destroyed: value objects held by
// globals of other files are released at exit in an order no file controls,
// and each of them must still find the pool it came from.
ObjectPool& objectPool();

// A cell from the program's pool, for value objects of at most one cell.
void* poolNew(std::size_t size);

// Base of every kind whose objects live in pool cells: its operator new and
// delete go to the pool. Each such kind states `static_assert(fitsPoolCell<Kind>)`.
struct PoolAllocated {
    static void* operator new(std::size_t size);
    static void operator delete(void* cell) noexcept;
};

template <class Kind>
inline constexpr bool fitsPoolCell = sizeof(Kind) <= ObjectPool::kCellSize &&
                                     alignof(Kind) <= alignof(std::max_align_t);
