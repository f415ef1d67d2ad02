#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/SpanProgram.h"
#include "moviedata/MemberNames.h"
#include "moviedata/MovieLayout.h"
#include "tools/author/Media.h"
#include "tools/author/Plan.h"

// The score's programs must use each opcode as often as the movie's do. The
// frame plan lays out what every screen needs; this pass then adds what is
// left, where it changes nothing or animates a sprite that is meant to move:
// keyframes (a wait and a property) on intro and run-in sprites, ink 36 on
// sprites over a background, stretch with the member's own size, tilts on
// decorations, a blend of 0 on sprites that fade themselves in.

namespace {

namespace op = span_op;

struct Target {
    int32_t op;
    int32_t operand;  // kAny: any operand
    int32_t count;
};
constexpr int32_t kAny = INT32_MIN;

constexpr std::array<Target, 17> kTargets = {{
    {op::kLocH, kAny, 3056},
    {op::kLocV, kAny, 2788},
    {op::kStretch, 1, 344},
    {op::kStretch, 0, 35},
    {op::kInk, 36, 903},
    {op::kInk, 8, 7},
    {op::kWidth, kAny, 2839},
    {op::kHeight, kAny, 2847},
    {op::kBlendLevel, kAny, 166},
    {op::kColor, kAny, 5},
    {op::kCastLibNum, kAny, 2815},
    {op::kMemberNum, kAny, 2815},
    {op::kWait, 1, 340},
    {op::kWait, 38, 8},
    {op::kRotation, kAny, 479},
    {op::kSkew, kAny, 3},
    {op::kBgColor, kAny, 0},
}};
constexpr int32_t kMaxWords = 56;

// Frames the movie stands on until the player taps: what a sprite shows there
// is what the player looks at.
bool heldFrame(int32_t frame) {
    return layout::heldFrame(frame);
}

// Whether the sprite still shows on a held frame from the frame on.
bool heldFrom(const SpanPlan& s, int32_t frame) {
    for (int32_t f = frame; f <= s.endFrame; ++f)
        if (heldFrame(f)) return true;
    return false;
}

int32_t countOf(const Score& score, int32_t opcode, int32_t operand) {
    int32_t n = 0;
    for (const SpanPlan& s : score.spans()) {
        for (size_t i = 0; i + 1 < s.words.size(); i += 2) {
            n += s.words[i] == opcode && (operand == kAny || s.words[i + 1] == operand);
        }
    }
    return n;
}

int32_t need(const Score& score, int32_t opcode, int32_t operand) {
    for (const Target& t : kTargets) {
        if (t.op == opcode && t.operand == operand)
            return t.count - countOf(score, opcode, operand);
    }
    throw std::logic_error("no target");
}

// Spans whose programs are given word for word, or that a script drives.
bool fixedProgram(const SpanPlan& s) {
    static const std::set<int32_t> ids = {1, 2, 10, 29, 171, 821, 2641};
    const int32_t m = s.member();
    return ids.count(s.id) != 0 || m == member::po1 || m == member::sign1 ||
           m == member::freeMemory || m == member::runInBadge || m == member::loadingFill;
}

int32_t operandOf(const SpanPlan& s, int32_t opcode) {
    for (size_t i = 0; i + 1 < s.words.size(); i += 2) {
        if (s.words[i] == opcode) return s.words[i + 1];
    }
    return kAny;
}

bool has(const SpanPlan& s, int32_t opcode) {
    return operandOf(s, opcode) != kAny;
}

// Adds a property that holds for the whole span: ahead of the first wait, so
// that it shows from the span's first frame on, not from its last keyframe.
void addFromStart(SpanPlan& s, int32_t opcode, int32_t operand) {
    size_t at = s.words.size();
    for (size_t i = 4; i + 1 < s.words.size(); i += 2) {
        if (s.words[i] == op::kWait) {
            at = i;
            break;
        }
    }
    s.words.insert(s.words.begin() + static_cast<ptrdiff_t>(at), {opcode, operand});
}

// Puts a sprite back at its own place and size on each frame the movie
// stands on, so that a held screen never shows a picture half-way through
// its move: of the keyframes in effect there, the last to set each of these
// properties sets it to the span's first value. The words' count stays.
void settleOnHeldFrames(SpanPlan& s) {
    std::vector<std::pair<int32_t, size_t>> keyframes;  // (frame, first word)
    int32_t frame = s.startFrame;
    for (size_t i = 4; i + 1 < s.words.size(); i += 2) {
        if (s.words[i] != op::kWait) continue;
        frame += s.words[i + 1];
        keyframes.emplace_back(frame, i + 2);
    }
    for (int32_t held = s.startFrame; held <= s.endFrame; ++held) {
        if (!heldFrame(held)) continue;
        for (int32_t o : {op::kLocH, op::kLocV, op::kWidth, op::kHeight}) {
            bool settled = false;
            for (auto k = keyframes.rbegin(); k != keyframes.rend() && !settled; ++k) {
                if (k->first > held) continue;
                for (size_t i = k->second; i + 1 < s.words.size() && s.words[i] != op::kWait;
                     i += 2) {
                    if (s.words[i] != o) continue;
                    s.words[i + 1] = operandOf(s, o);
                    settled = true;
                }
            }
        }
    }
}

bool fits(const SpanPlan& s, size_t extraWords) {
    return s.words.size() + extraWords <= kMaxWords;
}

// Pictures that grow into place, and sprites that slide in from the right.
bool grows(const SpanPlan& s) {
    const int32_t m = s.member();
    return (m >= member::gameIntro(1) && m <= member::gameIntro(layout::kGameCount)) ||
           (m >= member::game(1) && m <= member::game(layout::kGameCount)) ||
           m == member::titlePicture;
}
bool slides(const SpanPlan& s) {
    return operandOf(s, op::kLocH) >= 300;
}

// The balancing in its phases: first the keyframes, which share the waits
// among the sprites that may move, then the properties that hold for a whole
// span. Each phase takes from the counts still needed.
class Balancer {
  public:
    explicit Balancer(Score& score);

    void growPictures();
    void moveSprites();
    void settleHeldFrames();
    void checkMovesSpent() const;
    void addBlends();
    void addInks();
    void addStretches();
    void addTilts();
    void addSkews();
    void addColors();
    void checkTargets() const;

  private:
    MemberKind kind(const SpanPlan& s) const { return cast_[s.member()].kind; }
    bool alpha(const SpanPlan& s) const { return cast_[s.member()].depth == 32; }
    void growStep(SpanPlan& s, int32_t k);
    bool mayMove(const SpanPlan& s, int32_t keyframes) const;
    void keyframe(SpanPlan& s, int32_t k);
    template <typename Wanted>
    void addWhere(int32_t opcode, int32_t operand, int32_t count, Wanted wanted, const char* what);
    template <typename Wanted>
    void addInk(Wanted wanted);

    Score& score_;
    const Cast& cast_;
    // What the keyframes still need.
    int32_t waits_, locH_, locV_, width_, height_, rotation_;
    // The sprites that fade themselves in start at blend 0; the rest of the
    // blends are the fades out of the intro pictures.
    int32_t fadesIn_ = 0, fades_ = 0;
    int32_t ink36_ = 0, ink8_ = 0;
    // The sprites that may move, and their keyframes so far: one a frame at most.
    std::vector<SpanPlan*> movers_;
    std::vector<int32_t> frames_;
};

Balancer::Balancer(Score& score)
    : score_(score),
      cast_(score.cast()),
      waits_(need(score, op::kWait, 1)),
      locH_(need(score, op::kLocH, kAny)),
      locV_(need(score, op::kLocV, kAny)),
      width_(need(score, op::kWidth, kAny)),
      height_(need(score, op::kHeight, kAny)),
      rotation_(need(score, op::kRotation, kAny)) {
    const int32_t blend = need(score, op::kBlendLevel, kAny);
    for (const SpanPlan& s : score.spans())
        fadesIn_ += (s.roles & spanRole::fadesIn) != 0;
    fades_ = blend - fadesIn_;
    for (SpanPlan& s : score.spans()) {
        if ((s.roles & spanRole::animatable) && !fixedProgram(s)) movers_.push_back(&s);
    }
    // Pictures that grow first, then the sprites that slide, then the rest.
    std::stable_sort(movers_.begin(), movers_.end(), [](const SpanPlan* a, const SpanPlan* b) {
        auto rank = [](const SpanPlan* s) { return grows(*s) ? 0 : slides(*s) ? 1 : 2; };
        return rank(a) < rank(b);
    });
    frames_.assign(movers_.size(), 0);
}

// A growing picture's size at its k-th keyframe: from 70 % of the picture
// to its full size, while width and height words remain.
void Balancer::growStep(SpanPlan& s, int32_t k) {
    const MemberPlan& m = cast_[s.member()];
    const int32_t pct = std::min(100, 70 + 5 * k);
    if (width_ > 0) {
        s.add(op::kWidth, m.width * pct / 100);
        --width_;
    }
    if (height_ > 0) {
        s.add(op::kHeight, m.height * pct / 100);
        --height_;
    }
}

// The growing pictures take their keyframes first, as many as they need,
// swaying a little as they grow.
void Balancer::growPictures() {
    for (bool more = true; more && (width_ > 0 || height_ > 0);) {
        more = false;
        for (size_t i = 0; i < movers_.size() && (width_ > 0 || height_ > 0) && waits_ > 0; ++i) {
            SpanPlan& s = *movers_[i];
            if (!grows(s) || frames_[i] >= s.endFrame - s.startFrame || !fits(s, 8)) continue;
            const int32_t k = ++frames_[i];
            s.add(op::kWait, 1);
            --waits_;
            more = true;
            growStep(s, k);
            if (locH_ > 0) {
                s.add(op::kLocH, operandOf(s, op::kLocH) + ((k % 2) ? 2 : -2));
                --locH_;
            }
        }
    }
}

// Whether the sprite, after that many keyframes, has anything left to do.
bool Balancer::mayMove(const SpanPlan& s, int32_t keyframes) const {
    if (keyframes >= s.endFrame - s.startFrame || !fits(s, 6)) return false;
    const bool small = cast_[s.member()].width <= 40;
    const bool mayFade = fades_ > 0 && !heldFrom(s, s.startFrame + keyframes + 1);
    return locV_ > 0 || locH_ > 0 || mayFade || (rotation_ > 0 && small) ||
           (grows(s) && (width_ > 0 || height_ > 0));
}

// The k-th keyframe of a sprite, after its wait: a growth, a slide, a rise
// or a sway, and on the way out a fade; else a spin.
void Balancer::keyframe(SpanPlan& s, int32_t k) {
    const int32_t length = s.endFrame - s.startFrame;
    const bool small = cast_[s.member()].width <= 40;
    const int32_t x = operandOf(s, op::kLocH);
    const int32_t y = operandOf(s, op::kLocV);
    if (grows(s) && (width_ > 0 || height_ > 0)) {
        growStep(s, k);
        return;
    }
    if (slides(s) && locH_ > 0) {
        s.add(op::kLocH, x - (x - 120) * k / std::max(1, length));
        --locH_;
        return;
    }
    bool placed = false;
    if (locV_ > 0) {
        s.add(op::kLocV, y - 2 * k);
        --locV_;
        placed = true;
    } else if (locH_ > 0) {
        s.add(op::kLocH, x + ((k % 2) ? 3 : -3) * ((k + 1) / 2));
        --locH_;
        placed = true;
    }
    static const int32_t levels[3] = {128, 92, 51};
    // A fade shows only on the way out: never on a frame the movie stands on.
    if (fades_ > 0 && (k >= 2 || !placed) && fits(s, 2) && !heldFrom(s, s.startFrame + k)) {
        // Fading out towards the intro screen.
        s.add(op::kBlendLevel, levels[std::clamp(k - 2, 0, 2)]);
        --fades_;
        placed = true;
    } else if (!placed && rotation_ > 0 && small) {
        // Only small pictures spin.
        s.add(op::kRotation, static_cast<int32_t>(65536 * 15 * k));
        --rotation_;
        placed = true;
    }
    if (!placed) {
        throw std::logic_error("a keyframe has nothing left to change: waits " +
                               std::to_string(waits_) + " rotation " + std::to_string(rotation_) +
                               " fades " + std::to_string(fades_));
    }
}

// The rest of the waits, round after round over the sprites that may move.
void Balancer::moveSprites() {
    while (waits_ > 0) {
        bool any = false;
        for (size_t i = 0; i < movers_.size() && waits_ > 0; ++i) {
            SpanPlan& s = *movers_[i];
            if (!mayMove(s, frames_[i])) continue;
            const int32_t k = ++frames_[i];
            s.add(op::kWait, 1);
            --waits_;
            any = true;
            keyframe(s, k);
        }
        if (!any)
            throw std::logic_error(std::to_string(waits_) + " keyframes find no sprite to move");
    }
}

void Balancer::settleHeldFrames() {
    for (SpanPlan& s : score_.spans()) {
        if (!fixedProgram(s)) settleOnHeldFrames(s);
    }
}

void Balancer::checkMovesSpent() const {
    if (locH_ != 0 || locV_ != 0 || width_ != 0 || height_ != 0) {
        throw std::logic_error("the keyframes leave moves over: locH " + std::to_string(locH_) +
                               ", locV " + std::to_string(locV_) + ", width " +
                               std::to_string(width_) + ", height " + std::to_string(height_));
    }
}

template <typename Wanted>
void Balancer::addWhere(int32_t opcode, int32_t operand, int32_t count, Wanted wanted,
                        const char* what) {
    for (SpanPlan& s : score_.spans()) {
        if (count <= 0) break;
        if (fixedProgram(s) || has(s, opcode) || !fits(s, 2) || !wanted(s)) continue;
        addFromStart(s, opcode, operand);
        --count;
    }
    if (count > 0) {
        throw std::logic_error(std::string("no room for ") + what + ": " + std::to_string(count) +
                               " short");
    }
}

void Balancer::addBlends() {
    auto fadesIn = [](const SpanPlan& s) { return (s.roles & spanRole::fadesIn) != 0; };
    addWhere(op::kBlendLevel, 0, fadesIn_, fadesIn, "blends");
    addWhere(op::kBlendLevel, 51, fades_, fadesIn, "fades");
}

template <typename Wanted>
void Balancer::addInk(Wanted wanted) {
    for (SpanPlan& s : score_.spans()) {
        if (ink36_ <= 0) break;
        if (fixedProgram(s) || has(s, op::kInk) || !fits(s, 2) || !wanted(s)) continue;
        addFromStart(s, op::kInk, 36);
        --ink36_;
    }
}

// Ink 36 first where a white ground must not show: texts and fields, then
// pictures over the sky, then the question band's pictures, those that stand
// on the pure white first: on the card it would show as a paler box, and
// past the card's rounded corners as a white one.
void Balancer::addInks() {
    ink36_ = need(score_, op::kInk, 36);
    ink8_ = need(score_, op::kInk, 8);
    auto inQuestions = [](const SpanPlan& s) {
        const int32_t game = layout::gameOfFrame(s.startFrame);
        return game >= 1 && s.startFrame >= layout::firstQuestionFrame(game) &&
               s.startFrame == s.endFrame;
    };
    auto textual = [&](const SpanPlan& s) {
        return s.channel != 0 && (kind(s) == MemberKind::text || kind(s) == MemberKind::field);
    };
    auto overSky = [&](const SpanPlan& s) {
        return s.channel != 0 && kind(s) == MemberKind::bitmap && !alpha(s) &&
               s.member() != member::background && !inQuestions(s);
    };
    auto band = [&](const SpanPlan& s) {
        return s.channel != 0 && kind(s) == MemberKind::bitmap && !alpha(s) && inQuestions(s) &&
               (s.roles & spanRole::inkFree) != 0;
    };
    auto bandOnKeyWhite = [&](const SpanPlan& s) {
        const int32_t x = operandOf(s, op::kLocH);
        return band(s) && x >= 0 && x < 240 && standsOnKeyWhite(cast_[s.member()]);
    };
    auto keyed = [](const SpanPlan& s) { return (s.roles & spanRole::keyed) != 0; };
    addInk(textual);
    addInk(keyed);
    addInk(overSky);
    // Matte ink on a few numbers in the band, whose white ground it drops.
    for (SpanPlan& s : score_.spans()) {
        if (ink8_ <= 0) break;
        const int32_t m = s.member();
        if (band(s) && !has(s, op::kInk) && m >= member::num(1) && m <= member::num(20) &&
            fits(s, 2)) {
            addFromStart(s, op::kInk, 8);
            --ink8_;
        }
    }
    addInk(bandOnKeyWhite);
    addInk(band);
    if (ink36_ != 0 || ink8_ != 0) throw std::logic_error("inks do not come out");
    for (const SpanPlan& s : score_.spans()) {
        if (keyed(s) && operandOf(s, op::kInk) != 36)
            throw std::logic_error("span " + std::to_string(s.id) + " must drop its white");
    }
}

// Stretch at the member's own size changes nothing that shows.
void Balancer::addStretches() {
    auto ownSize = [&](const SpanPlan& s) {
        if (s.channel == 0 || kind(s) != MemberKind::bitmap) return false;
        const MemberPlan& m = cast_[s.member()];
        return operandOf(s, op::kWidth) == m.width && operandOf(s, op::kHeight) == m.height &&
               s.count(op::kWidth) == 1 && s.count(op::kHeight) == 1;
    };
    addWhere(op::kStretch, 1, need(score_, op::kStretch, 1), ownSize, "stretch");
    addWhere(op::kStretch, 0, need(score_, op::kStretch, 0), ownSize, "unstretch");
}

bool tiltable(const SpanPlan& s) {
    return (s.roles & spanRole::tiltable) != 0;
}

// The rotations the keyframes left, as small tilts of the decorations.
void Balancer::addTilts() {
    int32_t tilt = 0;
    for (SpanPlan& s : score_.spans()) {
        if (rotation_ <= 0) break;
        if (fixedProgram(s) || has(s, op::kRotation) || !fits(s, 2) || !tiltable(s)) continue;
        static const int32_t angles[6] = {-12, 8, -6, 15, -9, 5};
        addFromStart(s, op::kRotation, angles[tilt++ % 6] * 65536);
        --rotation_;
    }
    if (rotation_ != 0) throw std::logic_error("rotations do not come out");
}

void Balancer::addSkews() {
    const int32_t skews[3] = {5243, 47841, 345375};
    int32_t skew = need(score_, op::kSkew, kAny);
    for (SpanPlan& s : score_.spans()) {
        if (skew <= 0) break;
        if (fixedProgram(s) || has(s, op::kSkew) || has(s, op::kRotation) || !fits(s, 2) ||
            !tiltable(s)) {
            continue;
        }
        addFromStart(s, op::kSkew, skews[3 - skew]);
        --skew;
    }
}

// Two colours, on the total of the result and on a question's time.
void Balancer::addColors() {
    int32_t colors = need(score_, op::kColor, kAny);
    const int32_t colorValues[2] = {0xCC0000, 0xFF3300};
    for (SpanPlan& s : score_.spans()) {
        if (colors <= 0) break;
        const int32_t m = s.member();
        if ((m == member::socTotal && colors == 2) ||
            (m == member::timeLeft && colors == 1 && s.startFrame == 159)) {
            addFromStart(s, op::kColor, colorValues[2 - colors]);
            --colors;
        }
    }
}

void Balancer::checkTargets() const {
    for (const Target& t : kTargets) {
        const int32_t got = countOf(score_, t.op, t.operand);
        if (got != t.count) {
            throw std::logic_error("opcode " + std::to_string(t.op) + " comes out " +
                                   std::to_string(got) + " times, not " + std::to_string(t.count));
        }
    }
}

}  // namespace

void balanceScore(Score& score) {
    Balancer balancer(score);
    balancer.growPictures();
    balancer.moveSprites();
    balancer.settleHeldFrames();
    balancer.checkMovesSpent();
    balancer.addBlends();
    balancer.addInks();
    balancer.addStretches();
    balancer.addTilts();
    balancer.addSkews();
    balancer.addColors();
    balancer.checkTargets();
}
