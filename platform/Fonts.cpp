#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// Leak checking comes with AddressSanitizer: g++ says so with
// __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_LEAK_CHECKS 1
#endif
#endif
#if defined(ORVEL_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// Folders of faces that fontconfig's own configuration leaves out. Debian's
// fonts-wine keeps tahoma.ttf and tahomabd.ttf here.
constexpr const char* kExtraFontFolders[] = {"/usr/share/wine/fonts"};

// The face that stands in for one we cannot find.
constexpr const char* kFallbackFamily = "DejaVu Sans";

// Fonts kept for reuse, and glyph bytes kept per font.
constexpr std::size_t kFontCacheSize = 32;
constexpr std::size_t kGlyphCacheBytes = std::size_t{1} << 20;

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// One face file as fontconfig chose it.
struct FaceChoice {
    std::string file;
    int index = 0;
    std::string family;
    bool familyMatches = false;  // one of the face's family names is the one asked for
};

std::optional<FaceChoice> matchFace(FcConfig* config, const std::string& family, bool bold,
                                    bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return std::nullopt;

    std::optional<FaceChoice> choice;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        choice.emplace();
        choice->file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &choice->index);
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
            if (n == 0) choice->family = reinterpret_cast<const char*>(name);
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
                choice->familyMatches = true;
        }
    }
    FcPatternDestroy(match);
    return choice;
}

// Design metrics of a scalable face, in font units.
struct DesignMetrics {
    int32_t unitsPerEm = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

DesignMetrics designMetrics(FT_Face face) {
    DesignMetrics m;
    m.unitsPerEm = face->units_per_EM;
    // GDI measures the cell of a TrueType face by the Windows ascent and
    // descent of its OS/2 table; faces without them use the hhea figures.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
    } else {
        m.ascent = std::max<int32_t>(face->ascender, 0);
        m.descent = std::max<int32_t>(-face->descender, 0);
    }
    if (m.ascent + m.descent <= 0) {
        m.ascent = m.unitsPerEm;
        m.descent = 0;
    }
    return m;
}

// The face's own style says bold.
bool faceClaimsBold(FT_Face face) {
    if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0) return true;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600;
}

// The width of the face's lower-case l (capital I when it has none), a
// share of the em: how heavy its stems are.
double stemWidth(FT_Face face) {
    for (FT_ULong c : {FT_ULong{'l'}, FT_ULong{'I'}}) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return face->units_per_EM > 0 ? double(box.xMax - box.xMin) / face->units_per_EM : 0.0;
    }
    return 0.0;
}

// How a font makes up for a face that lacks the weight or slant asked for.
struct Synthesis {
    bool embolden = false;      // thicken the stems
    bool widenAdvance = false;  // and add the thickening to the advance
    bool slant = false;         // shear the outlines
};

class FreeTypeFont final : public Font {
  public:
    FreeTypeFont(FT_Face face, const FaceChoice& choice, const Synthesis& synthesis, bool bold)
        : face_(face),
          family_(choice.family),
          path_(choice.file),
          synthesis_(synthesis),
          bold_(bold) {}
    ~FreeTypeFont() override { FT_Done_Face(face_); }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    // Sizes the face to the cell height; false when FreeType refuses.
    bool setCellHeight(int32_t cellHeight) {
        const DesignMetrics design = designMetrics(face_);
        const double em =
            emPixelsForCellHeight(cellHeight, design.unitsPerEm, design.ascent, design.descent);
        const auto em26 = static_cast<FT_F26Dot6>(std::lround(em * 64.0));
        if (FT_Set_Char_Size(face_, 0, std::max<FT_F26Dot6>(em26, 1), 72, 72) != 0) return false;

        metrics_.cellHeight = cellHeight;
        const double total = double(design.ascent) + design.descent;
        metrics_.ascent =
            static_cast<int32_t>(std::lround(double(design.ascent) * cellHeight / total));
        metrics_.descent = cellHeight - metrics_.ascent;
        const double scale = design.unitsPerEm > 0 ? em / design.unitsPerEm : 0.0;
        const double thickness = std::max<double>(face_->underline_thickness * scale, 1.0);
        metrics_.underlineThickness = static_cast<int32_t>(std::lround(thickness));
        const double below = -face_->underline_position * scale - thickness / 2;
        // The underline stays inside the cell, below the baseline.
        const int32_t room = std::max(metrics_.descent - metrics_.underlineThickness, 0);
        metrics_.underlineOffset =
            std::clamp(static_cast<int32_t>(std::lround(below)), int32_t{0}, room);
        // Synthetic bold thickens stems by whole pixels, about an em / 24, as
        // GDI smears a glyph sideways by a pixel.
        emboldenStrength_ = std::max<FT_Pos>(std::lround(em / 24.0), 1) * 64;
        return true;
    }

    const FontMetrics& metrics() const override { return metrics_; }
    const std::string& familyName() const override { return family_; }
    const std::string& filePath() const override { return path_; }
    bool bold() const override { return bold_; }

    int32_t advance(char32_t codePoint) override {
        if (auto it = advances_.find(codePoint); it != advances_.end()) return it->second;
        const int32_t a = loadGlyph(codePoint) ? slotAdvance() : 0;
        advances_.emplace(codePoint, a);
        return a;
    }

    const GlyphImage& glyph(char32_t codePoint) override {
        if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second.image;
        if (glyphBytes_ > kGlyphCacheBytes) {
            glyphs_.clear();
            glyphBytes_ = 0;
        }
        CachedGlyph& cached = glyphs_[codePoint];
        render(codePoint, cached);
        glyphBytes_ += cached.bytes.size() + sizeof(CachedGlyph);
        return cached.image;
    }

  private:
    struct CachedGlyph {
        GlyphImage image;
        std::vector<uint8_t> bytes;
    };

    bool loadGlyph(char32_t codePoint) {
        const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
        FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
        if (synthesis_.embolden) {
            FT_Outline_EmboldenXY(&slot->outline, emboldenStrength_, 0);
            if (synthesis_.widenAdvance) slot->advance.x += emboldenStrength_;
        }
        if (synthesis_.slant) {
            // About 12 degrees, the slant of a synthetic italic.
            FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        return true;
    }

    int32_t slotAdvance() const {
        return static_cast<int32_t>((face_->glyph->advance.x + 32) >> 6);
    }

    void render(char32_t codePoint, CachedGlyph& out) {
        out.image = GlyphImage{};
        if (!loadGlyph(codePoint)) return;
        out.image.advance = slotAdvance();
        FT_GlyphSlot slot = face_->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return;
        const auto width = static_cast<int32_t>(bitmap.width);
        const auto height = static_cast<int32_t>(bitmap.rows);
        out.bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Gray bitmaps hold 256 levels; a negative pitch stores the rows bottom-up.
        const int levels = std::max<int>(bitmap.num_grays, 2) - 1;
        for (int32_t y = 0; y < height; ++y) {
            const int32_t fromRow = bitmap.pitch >= 0 ? y : height - 1 - y;
            const uint8_t* from =
                bitmap.buffer + static_cast<std::ptrdiff_t>(fromRow) * std::abs(bitmap.pitch);
            uint8_t* to = out.bytes.data() + static_cast<std::size_t>(y) * width;
            for (int32_t x = 0; x < width; ++x)
                to[x] = static_cast<uint8_t>(std::min(from[x] * 255 / levels, 255));
        }
        out.image.left = slot->bitmap_left;
        out.image.top = slot->bitmap_top;
        out.image.width = width;
        out.image.height = height;
        out.image.coverage = out.bytes.data();
    }

    FT_Face face_;
    std::string family_;
    std::string path_;
    FontMetrics metrics_;
    Synthesis synthesis_;
    bool bold_ = false;
    FT_Pos emboldenStrength_ = 64;
    std::unordered_map<char32_t, int32_t> advances_;
    std::unordered_map<char32_t, CachedGlyph> glyphs_;
    std::size_t glyphBytes_ = 0;
};

// Leak checking is paused while the libraries set themselves up.
struct LeakCheckPause {
#if defined(ORVEL_LEAK_CHECKS)
    LeakCheckPause() {
        __lsan_disable();
    }
    ~LeakCheckPause() {
        __lsan_enable();
    }
#else
    LeakCheckPause() {}
    ~LeakCheckPause() {}
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// The libraries and the fonts made so far. Made on first use and never
// destroyed, so that no font outlives the library at exit.
class FontSystem {
  public:
    FontSystem() {
        // fontconfig keeps a few bytes of its configuration parse unreachable
        // for the life of the process; they are not ours to free.
        const LeakCheckPause pause;
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        config_ = FcInitLoadConfigAndFonts();
        if (config_ != nullptr) {
            for (const char* folder : kExtraFontFolders)
                FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(folder));
        }
    }

    std::shared_ptr<Font> open(const FontRequest& request) {
        const std::lock_guard lock(mutex_);
        if (library_ == nullptr || config_ == nullptr) return nullptr;
        const std::string key = lowerAscii(request.faceName) + '\n' +
                                std::to_string(request.cellHeight) + (request.bold ? "b" : "") +
                                (request.italic ? "i" : "");
        ++clock_;
        for (Entry& entry : cache_) {
            if (entry.key == key) {
                entry.lastUse = clock_;
                return entry.font;
            }
        }
        std::shared_ptr<Font> font = make(request);
        if (font == nullptr) return nullptr;
        if (cache_.size() >= kFontCacheSize) {
            auto oldest = std::min_element(
                cache_.begin(), cache_.end(),
                [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            cache_.erase(oldest);
        }
        cache_.push_back(Entry{key, font, clock_});
        return font;
    }

  private:
    struct Entry {
        std::string key;
        std::shared_ptr<Font> font;
        uint64_t lastUse = 0;
    };

    // The face itself when fontconfig has it, else the fallback face, else
    // whatever fontconfig answered for the request.
    std::shared_ptr<Font> make(const FontRequest& request) {
        std::vector<FaceChoice> candidates;
        std::optional<FaceChoice> asked;
        if (!request.faceName.empty()) {
            asked = matchFace(config_, request.faceName, request.bold, request.italic);
            if (asked && asked->familyMatches) candidates.push_back(*asked);
        }
        if (auto fallback = matchFace(config_, kFallbackFamily, request.bold, request.italic))
            candidates.push_back(*fallback);
        if (asked && !asked->familyMatches) candidates.push_back(*asked);
        for (const FaceChoice& choice : candidates) {
            if (auto font = load(choice, request)) return font;
        }
        return nullptr;
    }

    FT_Face openFace(const FaceChoice& choice) {
        FT_Face face = nullptr;
        if (FT_New_Face(library_, choice.file.c_str(), choice.index, &face) != 0) return nullptr;
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            return nullptr;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        return face;
    }

    // A face that calls itself bold but whose stems are no heavier than its
    // family's regular face (the wine Tahoma Bold: bold spacing around
    // regular outlines) is only bold in name.
    bool boldOnlyInName(FT_Face face, const FaceChoice& choice, bool italic) {
        const auto regular = matchFace(config_, choice.family, false, italic);
        if (!regular || regular->file == choice.file) return false;
        FT_Face regularFace = openFace(*regular);
        if (regularFace == nullptr) return false;
        const double regularStem = stemWidth(regularFace);
        FT_Done_Face(regularFace);
        return stemWidth(face) <= regularStem * 1.1;
    }

    std::shared_ptr<Font> load(const FaceChoice& choice, const FontRequest& request) {
        FT_Face face = openFace(choice);
        if (face == nullptr) return nullptr;
        Synthesis synthesis;
        const bool claimsBold = faceClaimsBold(face);
        if (request.bold && !claimsBold) {
            synthesis.embolden = true;
            synthesis.widenAdvance = true;
        } else if (request.bold && boldOnlyInName(face, choice, request.italic)) {
            synthesis.embolden = true;
        }
        synthesis.slant = request.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
        auto font = std::make_shared<FreeTypeFont>(face, choice, synthesis,
                                                   claimsBold || synthesis.embolden);
        if (!font->setCellHeight(request.cellHeight)) return nullptr;
        return font;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    std::vector<Entry> cache_;
    uint64_t clock_ = 0;
};

FontSystem& fontSystem() {
    static FontSystem* system = new FontSystem();
    return *system;
}

}  // namespace

double emPixelsForCellHeight(int32_t cellHeight, int32_t unitsPerEm, int32_t ascentUnits,
                             int32_t descentUnits) {
    const double cellUnits = double(ascentUnits) + double(descentUnits);
    if (cellUnits <= 0 || unitsPerEm <= 0) return cellHeight;
    return double(cellHeight) * unitsPerEm / cellUnits;
}

std::shared_ptr<Font> openFont(const FontRequest& request) {
    FontRequest bounded = request;
    bounded.cellHeight = std::clamp(request.cellHeight, int32_t{1}, kMaxCellHeight);
    return fontSystem().open(bounded);
}

}  // namespace platform
