#include "values/ObjectPool.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/HostSystem.h"

static_assert(ObjectPool::kCellSize % alignof(std::max_align_t) == 0);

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
}

void* ObjectPool::allocate(std::size_t size) {
    assert(size <= kCellSize);
    (void)size;
    if (!freeHead_) newChunk();
    FreeCell* cell = freeHead_;
    freeHead_ = cell->next;
    ++liveCount_;
    return cell;
}

void ObjectPool::free(void* cell) {
    if (!cell) return;
    auto* freed = static_cast<FreeCell*>(cell);
    freed->next = freeHead_;
    freeHead_ = freed;
    --liveCount_;
    // A closed pool lets its chunks go with the last cell returned to it.
    if (!alive_ && liveCount_ == 0) releaseChunks();
}

void ObjectPool::releaseChunks() {
    alive_ = false;
    if (liveCount_ != 0) return;
    for (std::byte* chunk : chunks_)
        std::free(chunk);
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
