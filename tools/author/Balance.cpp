#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/SpanProgram.h"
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
    static const std::set<int32_t> screens = {1, 3, 15, 20, 25, 30, 35, 40, 45};
    if (screens.count(frame) != 0) return true;
    return frame >= 58 && (frame % 50 == 8 || frame % 50 >= 10);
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
    return ids.count(s.id) != 0 || m == 109 || m == 27 || m == 195 || m == 224 || m == 295;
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

}  // namespace

void balanceScore(Score& score) {
    const Cast& cast = score.cast();
    auto kind = [&](const SpanPlan& s) { return cast[s.member()].kind; };
    auto alpha = [&](const SpanPlan& s) { return cast[s.member()].depth == 32; };
    auto inQuestions = [](const SpanPlan& s) {
        const int32_t local = s.startFrame % 50;
        return s.startFrame >= 60 && local >= 10 && s.startFrame == s.endFrame;
    };

    // ---- Keyframes ----
    int32_t waits = need(score, op::kWait, 1);
    int32_t locH = need(score, op::kLocH, kAny);
    int32_t locV = need(score, op::kLocV, kAny);
    int32_t width = need(score, op::kWidth, kAny);
    int32_t height = need(score, op::kHeight, kAny);
    int32_t blend = need(score, op::kBlendLevel, kAny);
    int32_t rotation = need(score, op::kRotation, kAny);
    int32_t fadesIn = 0;
    for (const SpanPlan& s : score.spans())
        fadesIn += (s.roles & spanRole::fadesIn) != 0;
    // The sprites that fade themselves in start at blend 0; the rest of the
    // blends are the fades out of the intro pictures.
    int32_t fades = blend - fadesIn;

    std::vector<SpanPlan*> movers;
    for (SpanPlan& s : score.spans()) {
        if ((s.roles & spanRole::animatable) && !fixedProgram(s)) movers.push_back(&s);
    }
    // Pictures that grow first, then the sprites that slide, then the rest.
    auto grows = [&](const SpanPlan* s) {
        const int32_t m = s->member();
        return (m >= 211 && m <= 218) || (m >= 61 && m <= 68) || m == 221;
    };
    auto slides = [](const SpanPlan* s) { return operandOf(*s, op::kLocH) >= 300; };
    std::stable_sort(movers.begin(), movers.end(), [&](const SpanPlan* a, const SpanPlan* b) {
        auto rank = [&](const SpanPlan* s) { return grows(s) ? 0 : slides(s) ? 1 : 2; };
        return rank(a) < rank(b);
    });
    // Keyframes per sprite: one a frame at most.
    std::vector<int32_t> frames(movers.size(), 0);
    // A growing picture's size at its k-th keyframe: from 70 % of the
    // picture to its full size, while width and height words remain.
    auto growStep = [&](SpanPlan& s, int32_t k) {
        const MemberPlan& m = cast[s.member()];
        const int32_t pct = std::min(100, 70 + 5 * k);
        if (width > 0) {
            s.add(op::kWidth, m.width * pct / 100);
            --width;
        }
        if (height > 0) {
            s.add(op::kHeight, m.height * pct / 100);
            --height;
        }
    };
    // The growing pictures take their keyframes first, as many as they need,
    // swaying a little as they grow.
    for (bool more = true; more && (width > 0 || height > 0);) {
        more = false;
        for (size_t i = 0; i < movers.size() && (width > 0 || height > 0) && waits > 0; ++i) {
            SpanPlan& s = *movers[i];
            if (!grows(&s) || frames[i] >= s.endFrame - s.startFrame || !fits(s, 8)) continue;
            const int32_t k = ++frames[i];
            s.add(op::kWait, 1);
            --waits;
            more = true;
            growStep(s, k);
            if (locH > 0) {
                s.add(op::kLocH, operandOf(s, op::kLocH) + ((k % 2) ? 2 : -2));
                --locH;
            }
        }
    }
    for (size_t round = 0; waits > 0; ++round) {
        bool any = false;
        for (size_t i = 0; i < movers.size() && waits > 0; ++i) {
            SpanPlan& s = *movers[i];
            const int32_t length = s.endFrame - s.startFrame;
            if (frames[i] >= length || !fits(s, 6)) continue;
            const bool small = cast[s.member()].width <= 40;
            const bool mayFade = fades > 0 && !heldFrom(s, s.startFrame + frames[i] + 1);
            if (locV <= 0 && locH <= 0 && !mayFade && !(rotation > 0 && small) &&
                !(grows(&s) && (width > 0 || height > 0))) {
                continue;  // nothing this sprite may still do
            }
            const int32_t k = ++frames[i];
            s.add(op::kWait, 1);
            --waits;
            any = true;
            const int32_t x = operandOf(s, op::kLocH);
            const int32_t y = operandOf(s, op::kLocV);
            bool placed = false;
            if (grows(&s) && (width > 0 || height > 0)) {
                growStep(s, k);
                placed = true;
            } else if (slides(&s) && locH > 0) {
                s.add(op::kLocH, x - (x - 120) * k / std::max(1, length));
                --locH;
                placed = true;
            } else {
                if (locV > 0) {
                    s.add(op::kLocV, y - 2 * k);
                    --locV;
                    placed = true;
                } else if (locH > 0) {
                    s.add(op::kLocH, x + ((k % 2) ? 3 : -3) * ((k + 1) / 2));
                    --locH;
                    placed = true;
                }
                static const int32_t levels[3] = {128, 92, 51};
                // A fade shows only on the way out: never on a frame the
                // movie stands on.
                if (fades > 0 && (k >= 2 || !placed) && fits(s, 2) &&
                    !heldFrom(s, s.startFrame + k)) {
                    // Fading out towards the intro screen.
                    s.add(op::kBlendLevel, levels[std::clamp(k - 2, 0, 2)]);
                    --fades;
                    placed = true;
                } else if (!placed && rotation > 0 && small) {
                    // Only small pictures spin.
                    s.add(op::kRotation, static_cast<int32_t>(65536 * 15 * k));
                    --rotation;
                    placed = true;
                }
            }
            if (!placed) {
                throw std::logic_error(
                    "a keyframe has nothing left to change: waits " + std::to_string(waits) +
                    " rotation " + std::to_string(rotation) + " fades " + std::to_string(fades));
            }
        }
        if (!any)
            throw std::logic_error(std::to_string(waits) + " keyframes find no sprite to move");
        (void)round;
    }
    for (SpanPlan& s : score.spans()) {
        if (!fixedProgram(s)) settleOnHeldFrames(s);
    }
    if (locH != 0 || locV != 0 || width != 0 || height != 0) {
        throw std::logic_error("the keyframes leave moves over: locH " + std::to_string(locH) +
                               ", locV " + std::to_string(locV) + ", width " +
                               std::to_string(width) + ", height " + std::to_string(height));
    }

    // ---- Static additions ----
    auto addWhere = [&](int32_t opcode, int32_t operand, int32_t count, auto wanted,
                        const char* what) {
        for (SpanPlan& s : score.spans()) {
            if (count <= 0) break;
            if (fixedProgram(s) || has(s, opcode) || !fits(s, 2) || !wanted(s)) continue;
            addFromStart(s, opcode, operand);
            --count;
        }
        if (count > 0) {
            throw std::logic_error(std::string("no room for ") + what + ": " +
                                   std::to_string(count) + " short");
        }
    };
    addWhere(
        op::kBlendLevel, 0, fadesIn,
        [](const SpanPlan& s) { return (s.roles & spanRole::fadesIn) != 0; }, "blends");
    addWhere(
        op::kBlendLevel, 51, fades,
        [](const SpanPlan& s) { return (s.roles & spanRole::fadesIn) != 0; }, "fades");
    // Ink 36 first where a white ground must not show: texts and fields,
    // then pictures over the sky, then the question band's pictures.
    int32_t ink36 = need(score, op::kInk, 36);
    int32_t ink8 = need(score, op::kInk, 8);
    auto textual = [&](const SpanPlan& s) {
        return s.channel != 0 && (kind(s) == MemberKind::text || kind(s) == MemberKind::field);
    };
    auto overSky = [&](const SpanPlan& s) {
        return s.channel != 0 && kind(s) == MemberKind::bitmap && !alpha(s) && s.member() != 21 &&
               !inQuestions(s);
    };
    auto band = [&](const SpanPlan& s) {
        return s.channel != 0 && kind(s) == MemberKind::bitmap && !alpha(s) && inQuestions(s) &&
               (s.roles & spanRole::inkFree) != 0;
    };
    auto addInk = [&](auto wanted) {
        for (SpanPlan& s : score.spans()) {
            if (ink36 <= 0) break;
            if (fixedProgram(s) || has(s, op::kInk) || !fits(s, 2) || !wanted(s)) continue;
            addFromStart(s, op::kInk, 36);
            --ink36;
        }
    };
    auto keyed = [](const SpanPlan& s) { return (s.roles & spanRole::keyed) != 0; };
    addInk(textual);
    addInk(keyed);
    addInk(overSky);
    // Matte ink on a few numbers in the band, whose white ground it drops.
    for (SpanPlan& s : score.spans()) {
        if (ink8 <= 0) break;
        const int32_t m = s.member();
        if (band(s) && !has(s, op::kInk) && m >= 31 && m <= 50 && fits(s, 2)) {
            addFromStart(s, op::kInk, 8);
            --ink8;
        }
    }
    addInk(band);
    if (ink36 != 0 || ink8 != 0) throw std::logic_error("inks do not come out");
    for (const SpanPlan& s : score.spans()) {
        if (keyed(s) && operandOf(s, op::kInk) != 36)
            throw std::logic_error("span " + std::to_string(s.id) + " must drop its white");
    }

    // Stretch at the member's own size changes nothing that shows.
    auto ownSize = [&](const SpanPlan& s) {
        if (s.channel == 0 || kind(s) != MemberKind::bitmap) return false;
        const MemberPlan& m = cast[s.member()];
        return operandOf(s, op::kWidth) == m.width && operandOf(s, op::kHeight) == m.height &&
               s.count(op::kWidth) == 1 && s.count(op::kHeight) == 1;
    };
    addWhere(op::kStretch, 1, need(score, op::kStretch, 1), ownSize, "stretch");
    addWhere(op::kStretch, 0, need(score, op::kStretch, 0), ownSize, "unstretch");

    auto tiltable = [](const SpanPlan& s) { return (s.roles & spanRole::tiltable) != 0; };
    int32_t tilt = 0;
    for (SpanPlan& s : score.spans()) {
        if (rotation <= 0) break;
        if (fixedProgram(s) || has(s, op::kRotation) || !fits(s, 2) || !tiltable(s)) continue;
        static const int32_t angles[6] = {-12, 8, -6, 15, -9, 5};
        addFromStart(s, op::kRotation, angles[tilt++ % 6] * 65536);
        --rotation;
    }
    if (rotation != 0) throw std::logic_error("rotations do not come out");
    const int32_t skews[3] = {5243, 47841, 345375};
    int32_t skew = need(score, op::kSkew, kAny);
    for (SpanPlan& s : score.spans()) {
        if (skew <= 0) break;
        if (fixedProgram(s) || has(s, op::kSkew) || has(s, op::kRotation) || !fits(s, 2) ||
            !tiltable(s)) {
            continue;
        }
        addFromStart(s, op::kSkew, skews[3 - skew]);
        --skew;
    }
    int32_t colors = need(score, op::kColor, kAny);
    const int32_t colorValues[2] = {0xCC0000, 0xFF3300};
    for (SpanPlan& s : score.spans()) {
        if (colors <= 0) break;
        const int32_t m = s.member();
        if ((m == 249 && colors == 2) || (m == 55 && colors == 1 && s.startFrame == 159)) {
            addFromStart(s, op::kColor, colorValues[2 - colors]);
            --colors;
        }
    }
    for (const Target& t : kTargets) {
        const int32_t got = countOf(score, t.op, t.operand);
        if (got != t.count) {
            throw std::logic_error("opcode " + std::to_string(t.op) + " comes out " +
                                   std::to_string(got) + " times, not " + std::to_string(t.count));
        }
    }
}
