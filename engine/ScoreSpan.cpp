/*
 * Frees score spans and counts the references shared to them: each ScoreSpanRef block holds one
 * span and its count, and the last release destroys the span, then the block.
 */
#include "engine/ScoreSpan.h"

#include <memory>

#include "engine/MemberKey.h"

void ScoreSpan::destroy(int32_t flags) {
    if (flags & 1) {
        delete this;
    } else {
        std::destroy_at(this);
    }
}

int32_t ScoreSpan::getInitialMember() const {
    // The words are read without looking at the opcodes.
    if (program == nullptr || wordCount < 4) return 0;
    return memberKey(program[3], program[1]);
}

ScoreSpanRef ScoreSpanRef::make(ScoreSpan* span) {
    ScoreSpanRef ref;
    if (span) ref.block_ = new Block{span, 1};
    return ref;
}

void ScoreSpanRef::release() {
    // The handle is null before the span is destroyed.
    Block* block = std::exchange(block_, nullptr);
    if (block && --block->count == 0) {
        block->span->destroy(1);
        delete block;
    }
}
