#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Movie.h"
#include "imaging/IntImage.h"
#include "movie/CompiledMovie.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "values/SymbolTable.h"

// The contact sheet: every screen of the movie and the first question of
// each game, played and rendered by the player's own engine, side by side
// in one PNG, so that the art can be looked at as the player shows it.
//
//   movie_contact_sheet <folder of MyMovie.orv> <sheet.png>

namespace {

struct Shot {
    int32_t frame;
    std::string caption;
};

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <media folder> <sheet.png>\n", argv[0]);
        return 2;
    }
    platform::setProgramFolder(argv[1]);
    platform::ManualClock clock(1000);
    platform::ScopedClock installed(clock);
    CompiledMovie* movie = createMovie();
    if (movie == nullptr || movie->buildMovie() != 1 || movie->closeRequested()) {
        std::fprintf(stderr, "movie_contact_sheet: the movie does not build\n");
        return 1;
    }
    movie->tick();
    std::vector<Shot> shots = {{1, "loading"},     {3, "title"},   {15, "menu"},
                               {20, "test intro"}, {25, "result"}, {30, "high scores"},
                               {35, "name entry"}, {40, "select"}, {45, "end of a game"}};
    const char* games[8] = {"calculation", "blocks",      "jigsaw", "alphabet",
                            "count",       "forked road", "clock",  "balance"};
    for (int32_t g = 1; g <= 8; ++g) {
        shots.push_back({50 * g + 3, std::string(games[g - 1]) + " intro"});
        shots.push_back({50 * g + 10, std::string(games[g - 1]) + " question"});
    }
    const int32_t columns = 9, cellW = 250, cellH = 350;
    const int32_t rows = static_cast<int32_t>((shots.size() + columns - 1) / columns);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * cellW, rows * cellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.26);
    cairo_paint(cr);
    for (size_t i = 0; i < shots.size(); ++i) {
        movie->goToFrame(shots[i].frame);
        movie->tick();
        const IntImage* stage = movie->stage();
        if (stage == nullptr || !stage->hasPixels()) continue;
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
        const double x = static_cast<double>(i % columns) * cellW + 5;
        const double y = static_cast<double>(i / columns) * cellH + 5;
        cairo_set_source_surface(cr, shot, x, y);
        cairo_paint(cr);
        cairo_surface_destroy(shot);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, x, y + stage->height + 15);
        cairo_show_text(cr, (std::to_string(shots[i].frame) + "  " + shots[i].caption).c_str());
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(sheet, argv[2]) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    movie->destroy(kDestroyFree);
    if (!written) {
        std::fprintf(stderr, "movie_contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
