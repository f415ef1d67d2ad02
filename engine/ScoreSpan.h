#pragma once

#include <cstdint>
#include <utility>

// One sprite span of the score: a channel, the frames it covers and the
// property program its sprite runs. Not a script-visible object; made only by
// Movie::addScoreSpan and Movie::getSprite, and shared through ScoreSpanRef.
class ScoreSpan {
  public:
    ScoreSpan(int32_t id, int32_t startFrame, int32_t endFrame, int32_t channel,
              const int32_t* program, int32_t wordCount)
        : id(id),
          startFrame(startFrame),
          endFrame(endFrame),
          channel(channel),
          program(program),
          wordCount(wordCount) {}
    ScoreSpan(const ScoreSpan&) = delete;
    ScoreSpan& operator=(const ScoreSpan&) = delete;
    virtual ~ScoreSpan() = default;

    // Ends the record; frees it as well when bit 0 of flags is set.
    virtual void destroy(int32_t flags);

    // The member key (memberKey) of the span's first member, read from
    // words 2 and 4: every program of the score begins with (castLibNum, c)
    // and (memberNum, m). A program too short to hold them answers 0, which
    // names no member.
    int32_t getInitialMember() const;

    bool covers(int32_t frame) const { return startFrame <= frame && frame <= endFrame; }

    const int32_t id;
    const int32_t startFrame;
    const int32_t endFrame;
    const int32_t channel;  // 0 is the frame-script channel
    // Not owned: it points into the compiled movie's static tables; null for
    // the spans Movie::getSprite makes.
    const int32_t* const program;
    const int32_t wordCount;
};

// A tempo span names castLib -1: its key lies in this range and its member
// number is the tempo.
inline constexpr int32_t kFirstTempoKey = -131072;
inline constexpr int32_t kLastTempoKey = -65537;

// A counted reference to a ScoreSpan: a handle on a separately made block
// holding the span and its count. Copies count once more; the last release
// destroys the span.
class ScoreSpanRef {
  public:
    ScoreSpanRef() = default;
    ScoreSpanRef(const ScoreSpanRef& other) : block_(other.block_) {
        if (block_) ++block_->count;
    }
    ScoreSpanRef(ScoreSpanRef&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ScoreSpanRef& operator=(const ScoreSpanRef& other) {
        ScoreSpanRef copy(other);
        std::swap(block_, copy.block_);
        return *this;
    }
    ScoreSpanRef& operator=(ScoreSpanRef&& other) noexcept {
        ScoreSpanRef taken(std::move(other));
        std::swap(block_, taken.block_);
        return *this;
    }
    ~ScoreSpanRef() { release(); }

    // A reference with count 1 to a new span, or a null reference for null.
    static ScoreSpanRef make(ScoreSpan* span);

    // Drops this reference (the span goes with the last one); the handle is
    // null afterwards.
    void release();

    ScoreSpan* get() const { return block_ ? block_->span : nullptr; }
    ScoreSpan* operator->() const { return block_->span; }
    ScoreSpan& operator*() const { return *block_->span; }
    explicit operator bool() const { return block_ != nullptr; }
    // References counted on the span; 0 for a null handle.
    int32_t useCount() const { return block_ ? block_->count : 0; }

  private:
    struct Block {
        ScoreSpan* span;
        int32_t count;
    };

    Block* block_ = nullptr;
};
