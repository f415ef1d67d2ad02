// The span program: how a sprite plays its score span's property words frame
// by frame, and how script-set properties keep the score's hands off.

#include <algorithm>

#include "engine/IntSprite.h"
#include "engine/SpanProgram.h"

namespace {

// Stores value into field when they differ; answers whether it did.
template <class Field, class New>
bool store(Field& field, New value) {
    const auto converted = static_cast<Field>(value);
    if (field == converted) return false;
    field = converted;
    return true;
}

}  // namespace

bool IntSprite::restartProgram() {
    restartPending = 0;
    pc = 0;
    runUntil = span_op::addFrames(scoreSpan ? scoreSpan->startFrame : 0, -1);
    if (puppet) return false;
    // The properties a program may leave unset go back to their birth
    // values; position, size and member are always set again by the words.
    bool changed = false;
    const auto reset = [&](int32_t opcode, auto& field, auto birth) {
        if (!puppetFlags[static_cast<std::size_t>(opcode)]) changed |= store(field, birth);
    };
    reset(span_op::kStretch, stretch, 0);
    reset(span_op::kInk, ink, 0);
    reset(span_op::kBlendLevel, blendLevel, 255);
    reset(span_op::kRotation, rotation, 0.0f);
    reset(span_op::kSkew, skew, 0.0f);
    reset(span_op::kFlipH, flipH, 0);
    reset(span_op::kFlipV, flipV, 0);
    reset(span_op::kLineSize, lineSize, 0);
    reset(span_op::kColor, color, 0);
    reset(span_op::kBgColor, bgColor, 0xFFFFFF);
    return changed;
}

bool IntSprite::applyOpcode(int32_t opcode, int32_t operand) {
    if (opcode == span_op::kWait) {
        // Waits count also under puppet: the program keeps its time.
        runUntil = span_op::addFrames(runUntil, operand);
        return false;
    }
    if (puppet || puppetFlags[static_cast<std::size_t>(opcode)]) return false;
    switch (opcode) {
        case span_op::kLocH:
            return store(locH, operand);
        case span_op::kLocV:
            return store(locV, operand);
        case span_op::kStretch:
            return store(stretch, operand == 1 ? 1 : 0);
        case span_op::kInk:
            return store(ink, operand);
        case span_op::kWidth:
            return store(width, operand);
        case span_op::kHeight:
            return store(height, operand);
        case span_op::kBlendLevel:
            return store(blendLevel, operand);
        case span_op::kColor:
            return store(color, operand);
        case span_op::kBgColor:
            return store(bgColor, operand);
        case span_op::kCastLibNum:
            if (store(castLibNum, operand)) changeFlags |= sprite_change::kMember;
            return false;
        case span_op::kMemberNum:
            if (store(memberNum, operand)) changeFlags |= sprite_change::kMember;
            return false;
        case span_op::kRotation:
            return store(rotation, span_op::fixedDegrees(operand));
        case span_op::kSkew:
            return store(skew, span_op::fixedDegrees(operand));
        case span_op::kFlipH:
            return store(flipH, operand != 0 ? 1 : 0);
        case span_op::kFlipV:
            return store(flipV, operand != 0 ? 1 : 0);
        case span_op::kLineSize:
            return store(lineSize, operand);
        default:
            return false;
    }
}

int32_t IntSprite::updateFromScore(int32_t frame) {
    bool changed = false;
    if (lastRunFrame > frame || (restartPending && lastRunFrame == frame))
        changed = restartProgram();

    const ScoreSpan* span = scoreSpan.get();
    const int32_t* words = span ? span->program : nullptr;
    const int32_t wordCount = words ? std::max(span->wordCount, 0) : 0;
    while (runUntil < frame) {
        // Out of words (pc is never allowed past them, nor below 0): the
        // sprite keeps its last values to the end of the span.
        if (pc < 0 || pc >= wordCount) {
            pc = wordCount;
            runUntil = span ? span->endFrame : frame;
            break;
        }
        const int32_t opcode = words[pc++];
        // An unknown word is passed over alone; the next is read as an opcode.
        if (!span_op::isOpcode(opcode)) continue;
        // An opcode in the last word has no operand: it is not applied, and
        // the next turn finds the program at its end.
        if (pc >= wordCount) continue;
        const int32_t operand = words[pc++];
        changed |= applyOpcode(opcode, operand);
    }
    lastRunFrame = frame;
    if (changed) changeFlags |= sprite_change::kRedraw;
    return changeFlags;
}
