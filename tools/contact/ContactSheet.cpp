#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Movie.h"
#include "host/HostSystem.h"
#include "imaging/IntImage.h"
#include "movie/CompiledMovie.h"
#include "moviedata/MovieLayout.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

// The contact sheet: the movie played with its scripts on a manual clock, as
// a player would play it (taps on the buttons, right and wrong answers, the
// time running out), and the stage captured at the moments worth looking at:
// every screen, and in each game its intro, a question and the three
// feedback signs. One PNG of them all side by side, and each shot alone at
// twice its size, so that the art can be judged as the player shows it.
// Sounds are not played: the tool has no mixer.
//
//   movie_contact_sheet <folder of MyMovie.orv> <sheet.png> [<folder for the shots>]

namespace {

uint32_t pixelAt(const IntImage& image, int32_t x, int32_t y) {
    const uint8_t* row = image.rowAddress(y);
    switch (image.depthCode) {
        case -16:
        case 16: {
            const uint32_t p = row[2 * x] | (row[2 * x + 1] << 8);
            const bool six = image.depthCode == -16;
            const uint32_t r = six ? (p >> 11) & 31 : (p >> 10) & 31;
            const uint32_t g = six ? (p >> 5) & 63 : ((p >> 5) & 31) << 1 | ((p >> 9) & 1);
            const uint32_t b = p & 31;
            return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) |
                   (b << 3 | b >> 2);
        }
        case 32:
        case 24: {
            const int32_t bytes = image.depthCode / 8;
            const uint8_t* p = row + bytes * x;
            return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
        default:
            return 0xFFFF00FFu;
    }
}

struct Shot {
    std::string caption;
    int32_t frame = 0;
    cairo_surface_t* image = nullptr;  // at the stage's size
};

using layout::StagePoint;

class Tour {
  public:
    Tour(CompiledMovie& movie, platform::ManualClock& clock, HostSystem& host)
        : movie_(movie), clock_(clock), host_(host) {}
    ~Tour() {
        for (Shot& s : shots_)
            cairo_surface_destroy(s.image);
    }

    void play();
    const std::vector<Shot>& shots() const { return shots_; }

  private:
    // One tick of the host's loop, a frame period after the last.
    void step() {
        clock_.advance(34);
        movie_.tick();
    }
    void steps(int32_t n) {
        for (int32_t i = 0; i < n && !movie_.closeRequested(); ++i)
            step();
    }
    // Ticks until the movie stands on the frame (or gives up after a minute).
    bool reach(int32_t frame) {
        for (int32_t i = 0; i < 1800 && movie_.currentFrame != frame; ++i)
            step();
        return movie_.currentFrame == frame;
    }
    bool reachWhere(const std::function<bool(int32_t)>& wanted) {
        for (int32_t i = 0; i < 3600 && !wanted(movie_.currentFrame); ++i)
            step();
        return wanted(movie_.currentFrame);
    }
    void stylus(int32_t code, int32_t x, int32_t y) {
        host_.mouseX = x;
        host_.mouseY = y;
        movie_.handleInput(code);
    }
    // A tap: down, a tick, up; then the stylus leaves the screen's buttons.
    void tap(StagePoint p) { tap(p.x, p.y); }
    // The answer button, 1 to 4, of the question shown now.
    void tapAnswer(int32_t game, int32_t offset) {
        const int32_t right = layout::rightButton(game, movie_.currentFrame);
        tap(layout::answerButton((right - 1 + offset) % layout::kAnswerButtons + 1).at);
    }
    void tap(int32_t x, int32_t y) {
        stylus(input_code::kStylusDown, x, y);
        step();
        stylus(input_code::kStylusUp, x, y);
        host_.mouseX = 239;
        host_.mouseY = 160;
    }
    void capture(const std::string& caption);
    void game(int32_t g);

    CompiledMovie& movie_;
    platform::ManualClock& clock_;
    HostSystem& host_;
    std::vector<Shot> shots_;
};

void Tour::capture(const std::string& caption) {
    const IntImage* stage = movie_.stage();
    if (stage == nullptr || !stage->hasPixels()) return;
    cairo_surface_t* shot =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, stage->width, stage->height);
    cairo_surface_flush(shot);
    uint8_t* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    for (int32_t y = 0; y < stage->height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int32_t x = 0; x < stage->width; ++x)
            row[x] = pixelAt(*stage, x, y);
    }
    cairo_surface_mark_dirty(shot);
    shots_.push_back({caption, movie_.currentFrame, shot});
}

void Tour::game(int32_t g) {
    const char* names[8] = {"calculation", "blocks",      "jigsaw", "alphabet",
                            "count",       "forked road", "clock",  "balance"};
    const std::string name = names[g - 1];
    reach(layout::gameFrame(g) + 4);
    capture(name + " intro");
    reach(layout::introFrame(g));
    steps(3);
    capture(name + " start");
    tap(layout::introStart.at);
    auto inQuestion = [&](int32_t f) {
        return f >= layout::firstQuestionFrame(g) && f <= layout::gameEndFrame(g);
    };
    reachWhere(inQuestion);
    steps(2);
    capture(name + " question");
    // A right answer, then a wrong one, each shown while its sign is lit.
    auto nextQuestion = [&] {
        const int32_t left = movie_.currentFrame;
        reachWhere([&](int32_t f) { return f != left; });
        const bool asked = reachWhere(inQuestion);
        steps(2);
        return asked;
    };
    tapAnswer(g, 0);
    steps(2);
    capture(name + " right");
    nextQuestion();
    tapAnswer(g, 1);
    steps(2);
    capture(name + " wrong");
    // Then right answers until the last seconds, which pass unanswered so
    // that the time runs out; the points make a result worth a name.
    for (int32_t i = 0; i < 200 && nextQuestion() && movie_.timer() / 60 < 44; ++i)
        tapAnswer(g, 0);
    // The sign of the time over stands from the last second on.
    for (int32_t i = 0; i < 600 && movie_.timer() / 60 < 50; ++i)
        step();
    steps(4);
    capture(name + " time over");
    reach(layout::stepOverHeldFrame);
    steps(15);
    if (g == 1 || g == 8) capture(name + " end");
}

void Tour::play() {
    steps(40);
    capture("loading");
    reach(layout::titleScreenFrame);
    steps(30);
    capture("title");
    tap(120, 200);
    reach(9);
    capture("title run-in");
    reach(layout::menuFrame);
    steps(2);
    capture("menu");
    // The single games' screen, then back to the title and the menu.
    tap(layout::menuPractice.at);
    reach(layout::selectFrame);
    steps(60);
    capture("select");
    tap(layout::selectBack.at);
    reach(layout::titleScreenFrame);
    steps(12);
    tap(120, 200);
    reach(layout::menuFrame);
    steps(2);
    // The test: eight games in a row.
    tap(layout::menuTest.at);
    reach(18);
    capture("test run-in");
    reach(layout::testIntroFrame);
    steps(30);
    capture("test intro");
    tap(layout::testIntroStart.at);
    for (int32_t g = 1; g <= layout::kGameCount; ++g) {
        game(g);
        tap(layout::stepOverContinue.at);
    }
    reach(layout::resultFrame);
    steps(30);
    capture("result");
    tap(layout::resultContinue.at);
    if (reach(layout::signFrame)) {
        steps(2);
        capture("name entry");
        for (const char letter : {'O', 'R', 'V', 'E', 'L'}) {
            tap(layout::letterKeyAt(layout::letterKeyIndex(letter)));
            steps(2);
        }
        capture("name typed");
        tap(layout::okKey.at);
    }
    reach(layout::boardFrame);
    steps(30);
    capture("high scores");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <media folder> <sheet.png> [<shots folder>]\n", argv[0]);
        return 2;
    }
    platform::setProgramFolder(argv[1]);
    platform::ManualClock clock(1000);
    platform::ScopedClock installed(clock);
    HostSystem host(nullptr, nullptr);
    hostSystem = &host;
    CompiledMovie* movie = createMovie();
    if (movie == nullptr || movie->buildMovie() != 1 || movie->closeRequested()) {
        std::fprintf(stderr, "movie_contact_sheet: the movie does not build\n");
        return 1;
    }
    // The media are open; the saved board goes to a folder of the tour's
    // own, so that every run starts from the default board.
    platform::TemporaryFolder saved;
    platform::setProgramFolder(saved.path());
    bool written = true;
    {
        Tour tour(*movie, clock, host);
        tour.play();
        const auto& shots = tour.shots();
        const int32_t columns = 10, cellW = 250, cellH = 350;
        const int32_t rows = static_cast<int32_t>((shots.size() + columns - 1) / columns);
        cairo_surface_t* sheet =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cellW, rows * cellH);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.2, 0.22, 0.26);
        cairo_paint(cr);
        for (size_t i = 0; i < shots.size(); ++i) {
            const Shot& s = shots[i];
            const double x = static_cast<double>(i % columns) * cellW + 5;
            const double y = static_cast<double>(i / columns) * cellH + 5;
            cairo_set_source_surface(cr, s.image, x, y);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 12);
            cairo_move_to(cr, x, y + cairo_image_surface_get_height(s.image) + 15);
            cairo_show_text(cr, (std::to_string(s.frame) + "  " + s.caption).c_str());
            if (argc > 3) {
                const int32_t w = cairo_image_surface_get_width(s.image);
                const int32_t h = cairo_image_surface_get_height(s.image);
                cairo_surface_t* big = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * w, 2 * h);
                cairo_t* bc = cairo_create(big);
                cairo_scale(bc, 2, 2);
                cairo_set_source_surface(bc, s.image, 0, 0);
                cairo_pattern_set_filter(cairo_get_source(bc), CAIRO_FILTER_NEAREST);
                cairo_paint(bc);
                cairo_destroy(bc);
                char file[64];
                std::snprintf(file, sizeof file, "/%02zu-", i + 1);
                std::string path = std::string(argv[3]) + file + s.caption + ".png";
                for (size_t c = std::string(argv[3]).size() + 1; c < path.size(); ++c)
                    if (path[c] == ' ') path[c] = '-';
                written = cairo_surface_write_to_png(big, path.c_str()) == CAIRO_STATUS_SUCCESS &&
                          written;
                cairo_surface_destroy(big);
            }
        }
        cairo_destroy(cr);
        written = cairo_surface_write_to_png(sheet, argv[2]) == CAIRO_STATUS_SUCCESS && written;
        cairo_surface_destroy(sheet);
    }
    movie->destroy(kDestroyFree);
    hostSystem = nullptr;
    if (!written) {
        std::fprintf(stderr, "movie_contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
