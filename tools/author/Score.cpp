/*
 * Collects the score's spans and then fixes their ids and order once all are added. Script spans
 * sit on channel 0 and sprite spans on numbered channels, each carrying a list of (op, value)
 * words. finish numbers the spans by start frame and channel, then reorders them by the frame at
 * which each is emitted. countBefore predicts the id that finish will give.
 */
#include <algorithm>
#include <stdexcept>

#include "engine/SpanProgram.h"
#include "tools/author/Plan.h"

int32_t SpanPlan::count(int32_t op) const {
    int32_t n = 0;
    // words holds ops and values in pairs, so only even indices are ops; a trailing unpaired word
    // is ignored.
    for (size_t i = 0; i + 1 < words.size(); i += 2)
        n += words[i] == op ? 1 : 0;
    return n;
}

SpanPlan& Score::script(int32_t start, int32_t end, int32_t member) {
    SpanPlan& s = spans_.emplace_back();
    s.startFrame = start;
    s.endFrame = end;
    s.channel = 0;
    s.add(span_op::kCastLibNum, 1);
    s.add(span_op::kMemberNum, member);
    return s;
}

SpanPlan& Score::sprite(int32_t start, int32_t end, int32_t channel, int32_t member, int32_t x,
                        int32_t y, uint32_t roles) {
    // Sprite spans may not overlap on a channel in any frame. Script spans skip this check, and
    // finish rejects them only when two share a start frame.
    if (channel < 1 || start > end) throw std::logic_error("bad span");
    for (int32_t f = start; f <= end; ++f) {
        if (busy(f, channel)) {
            throw std::logic_error("channel " + std::to_string(channel) + " is taken in frame " +
                                   std::to_string(f));
        }
    }
    const MemberPlan& m = cast_[member];
    SpanPlan& s = spans_.emplace_back();
    s.startFrame = start;
    s.endFrame = end;
    s.channel = channel;
    s.roles = roles;
    s.add(span_op::kCastLibNum, 1);
    s.add(span_op::kMemberNum, member);
    s.add(span_op::kLocH, x);
    s.add(span_op::kLocV, y);
    s.add(span_op::kWidth, m.width);
    s.add(span_op::kHeight, m.height);
    return s;
}

int32_t Score::countBefore(int32_t frame, int32_t channel) const {
    int32_t n = 0;
    for (const SpanPlan& s : spans_) {
        // Counts the spans ordered before (frame, channel) by the same key finish sorts on. For a
        // span with a unique start and channel, the result plus 1 is the id finish gives it,
        // provided no span is added afterwards.
        if (s.startFrame < frame || (s.startFrame == frame && s.channel < channel)) ++n;
    }
    return n;
}

bool Score::busy(int32_t frame, int32_t channel) const {
    for (const SpanPlan& s : spans_) {
        if (s.channel == channel && s.startFrame <= frame && frame <= s.endFrame) return true;
    }
    return false;
}

void Score::finish() {
    std::sort(spans_.begin(), spans_.end(), [](const SpanPlan& a, const SpanPlan& b) {
        return a.startFrame != b.startFrame ? a.startFrame < b.startFrame : a.channel < b.channel;
    });
    for (size_t i = 0; i < spans_.size(); ++i) {
        if (i > 0 && spans_[i].startFrame == spans_[i - 1].startFrame &&
            spans_[i].channel == spans_[i - 1].channel) {
            throw std::logic_error("two spans share a start frame and a channel");
        }
        // Ids run from 1 in start-frame, channel order.
        spans_[i].id = static_cast<int32_t>(i + 1);
    }
    auto emit = [](const SpanPlan& s) { return s.channel == 0 ? s.startFrame : s.endFrame; };
    // Script spans are emitted at their start frame and sprite spans at their end frame. The
    // stable sort keeps id order among spans with the same emit frame and channel.
    std::stable_sort(spans_.begin(), spans_.end(), [&](const SpanPlan& a, const SpanPlan& b) {
        return emit(a) != emit(b) ? emit(a) < emit(b) : a.channel < b.channel;
    });
}
