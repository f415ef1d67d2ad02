// copyPixels against references doing the same work, on the cases the game
// draws every frame, onto a 240 x 320 5-6-5 stage. Each case runs through
// copyPixels as the player calls it, through the general 32-bit driver alone
// (to show what the fast drivers gain), and through each of its references:
//   pixman      the peer, where pixman has the operation in the same formats
//   memcpy      the limit of a copy: the same bytes moved
//   plain_loop  the limit: the same test or mix per pixel (the colour key,
//               the 1-bit matte's select, the blend and the alpha mix) as a
//               plain loop over the same rows; where no peer draws the same
//               pixels it is the only equal reference
// Before timing, every reference draws onto the same background as ours and
// its pixels are compared with ours: a line per case and reference says how
// many differ. A peer or limit that must draw the same pixels and does not
// fails the benchmark; pixman's blends are a yardstick of speed only (its
// premultiplied arithmetic rounds otherwise), and say so; the plain loop
// beside them draws our pixels. After a line per
// run, one line per case and reference:
//   case=<name> against=<reference> ours=<Mpixel/s> reference=<Mpixel/s> ratio=<ours/reference>
//       spread=<low>..<high>
// and the same for the general driver as case=<name>_generic. Each line's
// two sides run in alternating rounds (bench/Rounds.h): the rates are the
// medians over the rounds, the ratio the median of the rounds' ratios and
// spread its quartiles.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/RateReporter.h"
#include "imaging/CopyPixels.h"
#include "imaging/IntImage.h"
#include "imaging/PixelRows.h"

namespace {

constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 320;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// Holds an image for the life of the program.
struct Held {
    explicit Held(IntImage* image) : value(Value::adoptObject(image)), image(image) {}
    Value value;
    IntImage* image;
};

IntImage* keep(IntImage* image) {
    static std::vector<std::unique_ptr<Held>> all;
    all.push_back(std::make_unique<Held>(image));
    return image;
}

// A sprite's shape: inside a disc covering most of the frame, with a soft edge
// two pixels wide; answers the coverage 0..255.
uint32_t discCoverage(int32_t x, int32_t y, int32_t width, int32_t height) {
    const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
    const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
    const double r = std::sqrt(dx * dx + dy * dy) * (width / 2.0);
    const double edge = width / 2.0 - 2.0;
    if (r <= edge) return 255;
    if (r >= edge + 2.0) return 0;
    return static_cast<uint32_t>(255.0 * (edge + 2.0 - r) / 2.0);
}

IntImage* random565(int32_t width, int32_t height, uint32_t seed) {
    IntImage* image = keep(newImage(width, height, -16, 0, 0, Value()));
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            setRawPixel(image, x, y, rng() & 0xFFFF);
    }
    return image;
}

// A pixman image with the same pixels (top-down rows of its own).
struct PixmanImage {
    PixmanImage() = default;
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() {
        if (image != nullptr) pixman_image_unref(image);
    }
    std::vector<uint32_t> storage;
    pixman_image_t* image = nullptr;
};

// Images made by pixman itself, given back at exit.
pixman_image_t* keepPixman(pixman_image_t* image) {
    struct Unref {
        void operator()(pixman_image_t* p) const { pixman_image_unref(p); }
    };
    static std::vector<std::unique_ptr<pixman_image_t, Unref>> all;
    all.emplace_back(image);
    return image;
}

PixmanImage* pixmanCopy(const IntImage* from, pixman_format_code_t format) {
    static std::vector<std::unique_ptr<PixmanImage>> all;
    auto made = std::make_unique<PixmanImage>();
    const int32_t bytesPerPixel = PIXMAN_FORMAT_BPP(format) / 8;
    const int32_t stride = (from->width * bytesPerPixel + 3) / 4 * 4;
    made->storage.resize(static_cast<size_t>(stride / 4) * from->height);
    auto* bytes = reinterpret_cast<uint8_t*>(made->storage.data());
    for (int32_t y = 0; y < from->height; ++y) {
        std::memcpy(bytes + static_cast<size_t>(y) * stride, from->rowAddress(y),
                    static_cast<size_t>(from->width) * bytesPerPixel);
    }
    made->image =
        pixman_image_create_bits(format, from->width, from->height, made->storage.data(), stride);
    all.push_back(std::move(made));
    return all.back().get();
}

// Where a reference draws: the stage itself, or pixman's copy of it.
struct Drawn {
    IntImage* image = nullptr;
    PixmanImage* pixman = nullptr;

    uint32_t pixel(int32_t x, int32_t y) const {
        if (image != nullptr) return getRawPixel(image, x, y);
        const auto* rows = reinterpret_cast<const uint8_t*>(pixman->storage.data());
        uint16_t value;
        std::memcpy(&value, rows + static_cast<size_t>(y) * kWidth * 2 + static_cast<size_t>(x) * 2,
                    sizeof value);
        return value;
    }
};

// How a reference's pixels must compare with ours.
enum class Match { kSame, kSpeedOnly };

struct Reference {
    std::string name;
    std::function<void()> run;
    Drawn drawn;
    Match match = Match::kSame;
};

// One case: how ours runs it and the references doing the same work.
struct Case {
    std::string name;
    std::function<void(BlitRoute)> ours;
    std::vector<Reference> references;
};

// pixman compositing the whole stage, its result in pixStage.
Reference pixmanReference(pixman_op_t op, pixman_image_t* source, pixman_image_t* mask,
                          PixmanImage* pixStage, Match match = Match::kSame) {
    return {"pixman",
            [=] {
                pixman_image_composite32(op, source, mask, pixStage->image, 0, 0, 0, 0, 0, 0,
                                         kWidth, kHeight);
            },
            {nullptr, pixStage},
            match};
}

// The background every run starts from in the check, in both stages.
struct Stages {
    IntImage* stage;
    PixmanImage* pixStage;
    IntImage* background;

    void reset() const {
        for (int32_t y = 0; y < kHeight; ++y) {
            std::memcpy(stage->rowAddress(y), background->rowAddress(y), kWidth * 2);
            std::memcpy(reinterpret_cast<uint8_t*>(pixStage->storage.data()) +
                            static_cast<size_t>(y) * kWidth * 2,
                        background->rowAddress(y), kWidth * 2);
        }
    }
};

// The rows of a 5-6-5 image as 16-bit pixels.
uint16_t* row16(const IntImage* image, int32_t y) {
    return reinterpret_cast<uint16_t*>(image->rowAddress(y));
}

// Pixel j's bit in a 16-pixel word of a 1-bit row (a table, not a shift by
// j, which SSE2 cannot do lane by lane).
constexpr uint32_t kChunkBits[16] = {0x8000, 0x4000, 0x2000, 0x1000, 0x800, 0x400, 0x200, 0x100,
                                     0x80,   0x40,   0x20,   0x10,   0x8,   0x4,   0x2,   0x1};

// The limit of a select per pixel: each stage row becomes, pixel by pixel,
// the source's pixel or its own as keep(y, x, j, pixel) says of pixel x + j, through a local chunk
// of pixels so that the compiler knows the stores change no source pixel and vectorises the loops
// at the project's -O2 without an alias check. Rows are a whole number of chunks.
template <typename Keep>
void selectRows(const IntImage* source, IntImage* stage, Keep keep) {
    constexpr int32_t kChunk = 16;
    static_assert(kWidth % kChunk == 0);
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint16_t* from = row16(source, y);
        uint16_t* to = row16(stage, y);
        for (int32_t x = 0; x < kWidth; x += kChunk) {
            uint16_t chunk[kChunk];
            for (int32_t j = 0; j < kChunk; ++j) {
                const uint16_t own = to[x + j];
                const uint16_t drawn = from[x + j];
                chunk[j] = keep(y, x, j, drawn) ? own : drawn;
            }
            std::memcpy(to + x, chunk, sizeof chunk);
        }
    }
    benchmark::ClobberMemory();
}

template <typename Pixel>
using Unpack = uint32_t (*)(Pixel);
uint32_t unpackFrom565(uint16_t v) {
    return unpackPixel565(v);
}
uint32_t unpackFrom32(uint32_t v) {
    return v;
}

// The limit of a mix per pixel: each stage pixel moves towards the source's
// by weight(pixel) / 256 in every channel, unpacked and packed as the
// blend rows do, in a plain loop over the same rows, a channel at a time
// through local chunks so that the compiler can vectorise it.
template <typename Pixel, typename Weight>
void mixRows(const IntImage* source, IntImage* stage, Unpack<Pixel> unpack, Weight weight) {
    constexpr int32_t kChunk = 16;
    static_assert(kWidth % kChunk == 0);
    for (int32_t y = 0; y < kHeight; ++y) {
        const Pixel* from = reinterpret_cast<const Pixel*>(source->rowAddress(y));
        uint16_t* to = row16(stage, y);
        for (int32_t x = 0; x < kWidth; x += kChunk) {
            int32_t w[kChunk], sr[kChunk], sg[kChunk], sb[kChunk];
            uint16_t chunk[kChunk];
            for (int32_t j = 0; j < kChunk; ++j) {
                const uint32_t s = unpack(from[x + j]);
                w[j] = weight(from[x + j]);
                sr[j] = static_cast<int32_t>((s >> 16) & 0xFF);
                sg[j] = static_cast<int32_t>((s >> 8) & 0xFF);
                sb[j] = static_cast<int32_t>(s & 0xFF);
            }
            for (int32_t j = 0; j < kChunk; ++j) {
                const uint32_t v = to[x + j];
                const auto r = static_cast<uint32_t>(mixChannel(
                    static_cast<int32_t>(expandChannel<5>((v >> 11) & 0x1F)), sr[j], w[j]));
                const auto g = static_cast<uint32_t>(mixChannel(
                    static_cast<int32_t>(expandChannel<6>((v >> 5) & 0x3F)), sg[j], w[j]));
                const auto b = static_cast<uint32_t>(
                    mixChannel(static_cast<int32_t>(expandChannel<5>(v & 0x1F)), sb[j], w[j]));
                chunk[j] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            }
            std::memcpy(to + x, chunk, sizeof chunk);
        }
    }
    benchmark::ClobberMemory();
}

std::vector<Case> makeCases(Stages& stages) {
    std::vector<Case> cases;
    IntImage* stage = keep(newImage(kWidth, kHeight, -16, 0, 0, Value()));
    PixmanImage* pixStage = pixmanCopy(stage, PIXMAN_r5g6b5);
    stages = {stage, pixStage, random565(kWidth, kHeight, 5)};
    const Drawn onStage{stage, nullptr};
    const Rect whole(0, 0, kWidth, kHeight);

    IntImage* photo = random565(kWidth, kHeight, 1);
    PixmanImage* pixPhoto = pixmanCopy(photo, PIXMAN_r5g6b5);

    // ink 0: 5-6-5 onto 5-6-5, against pixman's copy and memcpy of the same
    // bytes.
    cases.push_back({"copy565",
                     [=](BlitRoute route) {
                         copyPixels(stage, photo, whole, whole, 0, 255, 0, 0xFFFFFF, nullptr,
                                    nullptr, nullptr, route);
                     },
                     {pixmanReference(PIXMAN_OP_SRC, pixPhoto->image, nullptr, pixStage),
                      {"memcpy",
                       [=] {
                           std::memcpy(stage->bits, photo->bits,
                                       static_cast<size_t>(photo->rowBytes) * photo->height);
                           benchmark::ClobberMemory();
                       },
                       onStage}}});

    // ink 36: a sprite on a white background. No peer keys on a colour, so
    // the reference is the limit: the same compare and copy per pixel.
    IntImage* sprite = random565(kWidth, kHeight, 2);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (discCoverage(x, y, kWidth, kHeight) != 255) setRawPixel(sprite, x, y, 0xFFFF);
        }
    }
    cases.push_back({"backgroundTransparent",
                     [=](BlitRoute route) {
                         copyPixels(stage, sprite, whole, whole, 36, 255, 0, 0xFFFFFF, nullptr,
                                    nullptr, nullptr, route);
                     },
                     {{"plain_loop",
                       [=] {
                           selectRows(sprite, stage, [](int32_t, int32_t, int32_t, uint16_t v) {
                               return v == 0xFFFF;
                           });
                       },
                       onStage}}});

    // ink 8 through a 1-bit matte (set bits keep the stage). pixman draws
    // the same select through an a1 mask of the same shape (set bits
    // draw), in its general path; the limit tests the matte's bit per pixel.
    IntImage* matte = keep(newImage(kWidth, kHeight, 1, 0, 0, Value()));
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            setRawPixel(matte, x, y, discCoverage(x, y, kWidth, kHeight) >= 128 ? 0 : 1);
    }
    // pixman's a1 pixels are little-endian bit order on this machine.
    const int32_t a1Words = kWidth / 32 + 1;
    static std::vector<uint32_t> a1(static_cast<size_t>(a1Words) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            if (getRawPixel(matte, x, y) == 0)
                a1[static_cast<size_t>(y) * a1Words + x / 32] |= 1u << (x % 32);
        }
    }
    pixman_image_t* pixMatte =
        keepPixman(pixman_image_create_bits(PIXMAN_a1, kWidth, kHeight, a1.data(), a1Words * 4));
    cases.push_back({"matte1bit",
                     [=](BlitRoute route) {
                         copyPixels(stage, photo, whole, whole, 8, 255, 0, 0xFFFFFF, nullptr, matte,
                                    nullptr, route);
                     },
                     {pixmanReference(PIXMAN_OP_OVER, pixPhoto->image, pixMatte, pixStage),
                      {"plain_loop",
                       [=] {
                           // 1-bit rows hold the leftmost pixel in the high bit;
                           // a chunk's 16 pixels are two bytes of the row.
                           selectRows(photo, stage,
                                      [matte](int32_t y, int32_t x, int32_t j, uint16_t) {
                                          const uint8_t* bits = matte->rowAddress(y) + x / 8;
                                          const uint32_t word = uint32_t{bits[0]} << 8 | bits[1];
                                          return (word & kChunkBits[j]) != 0;
                                      });
                       },
                       onStage}}});

    // ink 32 at level 128: pixman draws the source over the stage through a
    // constant half mask, the same mix per pixel in its own rounding.
    pixman_color_t half = {0x8080, 0x8080, 0x8080, 0x8080};
    pixman_image_t* halfMask = keepPixman(pixman_image_create_solid_fill(&half));
    cases.push_back(
        {"blend128",
         [=](BlitRoute route) {
             copyPixels(stage, photo, whole, whole, 32, 128, 0, 0xFFFFFF, nullptr, nullptr, nullptr,
                        route);
         },
         {pixmanReference(PIXMAN_OP_OVER, pixPhoto->image, halfMask, pixStage, Match::kSpeedOnly),
          {"plain_loop",
           [=] { mixRows<uint16_t>(photo, stage, unpackFrom565, [](uint16_t) { return 128; }); },
           onStage}}});

    // A 32-bit image with alpha: an opaque disc with a soft edge; pixman
    // draws it premultiplied, the same mix per pixel in its own rounding.
    IntImage* alpha = keep(newImage(kWidth, kHeight, 32, 8, 0, Value()));
    IntImage* premultiplied = keep(newImage(kWidth, kHeight, 32, 8, 0, Value()));
    std::mt19937 rng(3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t a = discCoverage(x, y, kWidth, kHeight);
            const uint32_t rgb = rng() & 0xFFFFFF;
            setRawPixel(alpha, x, y, (a << 24) | rgb);
            auto pm = [a](uint32_t c) { return c * a / 255; };
            setRawPixel(premultiplied, x, y,
                        (a << 24) | (pm((rgb >> 16) & 0xFF) << 16) | (pm((rgb >> 8) & 0xFF) << 8) |
                            pm(rgb & 0xFF));
        }
    }
    PixmanImage* pixAlpha = pixmanCopy(premultiplied, PIXMAN_a8r8g8b8);
    cases.push_back(
        {"alpha32",
         [=](BlitRoute route) {
             copyPixels(stage, alpha, whole, whole, 0, 255, 0, 0xFFFFFF, nullptr, nullptr, nullptr,
                        route);
         },
         {pixmanReference(PIXMAN_OP_OVER, pixAlpha->image, nullptr, pixStage, Match::kSpeedOnly),
          {"plain_loop",
           [=] {
               mixRows<uint32_t>(alpha, stage, unpackFrom32, [](uint32_t v) {
                   // An opaque pixel is stored whole.
                   const int32_t a = static_cast<int32_t>(v >> 24);
                   return a == 255 ? 256 : a;
               });
           },
           onStage}}});

    // ink 0 scaled 2x: a 120 x 160 picture filling the stage, nearest
    // neighbour in both.
    IntImage* small = random565(kWidth / 2, kHeight / 2, 4);
    PixmanImage* pixSmall = pixmanCopy(small, PIXMAN_r5g6b5);
    pixman_transform_t halfScale;
    pixman_transform_init_scale(&halfScale, pixman_double_to_fixed(0.5),
                                pixman_double_to_fixed(0.5));
    pixman_image_set_transform(pixSmall->image, &halfScale);
    pixman_image_set_filter(pixSmall->image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    cases.push_back({"scaled2x",
                     [=](BlitRoute route) {
                         copyPixels(stage, small, whole, Rect(0, 0, kWidth / 2, kHeight / 2), 0,
                                    255, 0, 0xFFFFFF, nullptr, nullptr, nullptr, route);
                     },
                     {pixmanReference(PIXMAN_OP_SRC, pixSmall->image, nullptr, pixStage)}});
    return cases;
}

// Our route, and the general driver alone as case <name>_generic.
struct Route {
    const char* suffix;
    BlitRoute route;
};
constexpr Route kRoutes[] = {{"", BlitRoute::kFastest}, {"_generic", BlitRoute::kGenericOnly}};

// The pixels of a reference that differ from ours, each drawn once onto
// the same background.
int64_t differingPixels(const Stages& stages, const Case& c, const Reference& reference) {
    stages.reset();
    c.ours(BlitRoute::kFastest);
    std::vector<uint32_t> ours;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            ours.push_back(getRawPixel(stages.stage, x, y));
    }
    stages.reset();
    reference.run();
    int64_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            n += reference.drawn.pixel(x, y) != ours[static_cast<size_t>(y) * kWidth + x];
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Stages stages{};
    const std::vector<Case> cases = makeCases(stages);
    bool allSame = true;
    for (const Case& c : cases) {
        for (const Reference& r : c.references) {
            const int64_t n = differingPixels(stages, c, r);
            const bool same = r.match == Match::kSpeedOnly || n == 0;
            allSame = allSame && same;
            std::printf("check=%s against=%s differing_pixels=%lld%s%s\n", c.name.c_str(),
                        r.name.c_str(), static_cast<long long>(n),
                        r.match == Match::kSpeedOnly ? " (speed only: its rounding differs)" : "",
                        same ? "" : " MISMATCH");
        }
    }
    if (!allSame) {
        std::fprintf(stderr, "copy_pixels_bench: a reference does not draw what ours draws\n");
        return 1;
    }
    for (const Case& c : cases) {
        for (const Reference& r : c.references) {
            for (const Route& route : kRoutes) {
                registerRounds(
                    c.name + route.suffix + "/" + r.name, [&c, &route] { c.ours(route.route); },
                    r.run, kPixels);
            }
        }
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const Case& c : cases) {
        for (const Reference& r : c.references) {
            for (const Route& route : kRoutes) {
                const std::string name = c.name + route.suffix;
                const Comparison* comparison = reporter.comparison(name + "/" + r.name);
                if (comparison == nullptr) continue;  // filtered out
                std::printf("case=%s against=%s %s\n", name.c_str(), r.name.c_str(),
                            reporter.figures(*comparison).c_str());
            }
        }
    }
    benchmark::Shutdown();
    return 0;
}
