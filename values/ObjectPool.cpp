#include "values/ObjectPool.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/HostSystem.h"

// An AddressSanitizer build (gcc tells it by __SANITIZE_ADDRESS__, clang by
// __has_feature) keeps the free cells poisoned, so that a value used after
// its release is reported where it is used instead of reading a recycled cell.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_POISON_FREE_CELLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_POISON_FREE_CELLS 1
#endif
#endif

#ifdef ORVEL_POISON_FREE_CELLS
#include <sanitizer/asan_interface.h>
#endif

static_assert(ObjectPool::kCellSize % alignof(std::max_align_t) == 0);

namespace {

// Free cells (and a fresh chunk, all free) are closed to every access but
// the pool's own; a cell handed out is open again.
void markFree(void* bytes, std::size_t size) {
#ifdef ORVEL_POISON_FREE_CELLS
    __asan_poison_memory_region(bytes, size);
#else
    (void)bytes;
    (void)size;
#endif
}

void markInUse(void* bytes, std::size_t size) {
#ifdef ORVEL_POISON_FREE_CELLS
    __asan_unpoison_memory_region(bytes, size);
#else
    (void)bytes;
    (void)size;
#endif
}

}  // namespace

bool ObjectPool::poisonsFreeCells() {
#ifdef ORVEL_POISON_FREE_CELLS
    return true;
#else
    return false;
#endif
}

ObjectPool::~ObjectPool() {
    if (alive_) releaseChunks();
}

void ObjectPool::newChunk() {
    auto* chunk =
        static_cast<std::byte*>(std::aligned_alloc(alignof(std::max_align_t), kChunkSize));
    if (!chunk) {
        HostSystem::log("Out of memory: the object pool cannot grow");
        std::abort();
    }
    std::memset(chunk, kFreshFill, kChunkSize);
    // Link the cells in address order, the last one ending the list.
    for (std::size_t i = 0; i < kCellsPerChunk; ++i) {
        auto* cell = reinterpret_cast<FreeCell*>(chunk + i * kCellSize);
        cell->next = i + 1 < kCellsPerChunk
                         ? reinterpret_cast<FreeCell*>(chunk + (i + 1) * kCellSize)
                         : freeHead_;
    }
    chunks_.push_back(chunk);
    freeHead_ = reinterpret_cast<FreeCell*>(chunk);
    markFree(chunk, kChunkSize);
}

void* ObjectPool::allocate(std::size_t size) {
    assert(size <= kCellSize);
    (void)size;
    if (!freeHead_) newChunk();
    FreeCell* cell = freeHead_;
    markInUse(cell, kCellSize);
    freeHead_ = cell->next;
    ++liveCount_;
    return cell;
}

void ObjectPool::free(void* cell) {
    if (!cell) return;
    auto* freed = static_cast<FreeCell*>(cell);
    freed->next = freeHead_;
    freeHead_ = freed;
    markFree(freed, kCellSize);
    --liveCount_;
    // A closed pool lets its chunks go with the last cell returned to it.
    if (!alive_ && liveCount_ == 0) releaseChunks();
}

void ObjectPool::releaseChunks() {
    alive_ = false;
    if (liveCount_ != 0) return;
    for (std::byte* chunk : chunks_) {
        markInUse(chunk, kChunkSize);
        std::free(chunk);
    }
    chunks_.clear();
    chunks_.shrink_to_fit();
    freeHead_ = nullptr;
}

ObjectPool& objectPool() {
    // Constructed on first use, never destroyed (see the header).
    static ObjectPool* pool = new ObjectPool;
    return *pool;
}

void* poolNew(std::size_t size) {
    return objectPool().allocate(size);
}

void* PoolAllocated::operator new(std::size_t size) {
    return objectPool().allocate(size);
}

void PoolAllocated::operator delete(void* cell) noexcept {
    objectPool().free(cell);
}
