// FreeType glyph rendering with a glyph cache per font; faces pinned or found by fontconfig,
// which starts only for a face not pinned.
#include "freetype/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "base/text_encoding.h"
#include "ui/bitmap.h"

namespace freetype {

namespace {

constexpr const char* WineFontDir = "/usr/share/wine/fonts";
constexpr const char* FallbackFamily = "DejaVu Sans";

// The last two fields differ for a bold request served by a regular file, as with MS Sans Serif:
// the face is found, but its strokes must still be thickened when drawn.
struct PinnedFace {
  const char* family;  // lower case
  bool bold;
  const char* file;
  bool boldWeight;  // the file holds a real bold weight
};

// The faces the console names, from Wine's fonts, so that every machine draws the same pixels.
// MS Sans Serif is the bitmap font Windows has (sserife.fon: 8, 10 and 12 points at 96 dots per
// inch), not Wine's TrueType copy of it, which lacks the strikes' internal leading.
constexpr std::array<PinnedFace, 4> PinnedFaces = {{
    {"tahoma", false, "tahoma.ttf", false},
    {"tahoma", true, "tahomabd.ttf", true},
    {"ms sans serif", false, "sserife.fon", false},
    {"ms sans serif", true, "sserife.fon", false},
}};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F can have.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct FaceFile {
  std::string path;
  bool boldWeight = false;  // the file holds a real bold weight
};

// fontconfig, started at the first face the pinned ones do not give: its configuration and
// caches take milliseconds and hundreds of kilobytes that the console's own faces never need.
class Fontconfig {
 public:
  Fontconfig() = default;
  ~Fontconfig() {
    if (started_) FcFini();
  }
  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  std::optional<FaceFile> match(const std::string& family, bool bold) {
    start();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FaceFile> found;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        lowerCase(reinterpret_cast<const char*>(matchedFamily)) == lowerCase(family)) {
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      found = FaceFile{reinterpret_cast<const char*>(file), weight >= FC_WEIGHT_BOLD};
    }
    FcPatternDestroy(match);
    return found;
  }

 private:
  void start() {
    if (std::exchange(started_, true)) return;
    FcInit();
    // Without this, fontconfig does not know Wine's fonts and matches Tahoma with DejaVu.
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(WineFontDir));
  }

  bool started_ = false;
};

FaceFile resolveFace(Fontconfig& fontconfig, const std::string& family, bool bold) {
  const std::string key = lowerCase(family);
  for (const PinnedFace& pinned : PinnedFaces) {
    const std::string path = std::string(WineFontDir) + "/" + pinned.file;
    if (key == pinned.family && bold == pinned.bold && std::filesystem::exists(path)) {
      return {path, pinned.boldWeight};
    }
  }
  if (auto found = fontconfig.match(family, bold)) return *found;
  if (auto fallback = fontconfig.match(FallbackFamily, bold)) return *fallback;
  throw std::runtime_error("no font found for " + family + " nor " + FallbackFamily);
}

struct Glyph {
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;  // 0..255 per pixel, row by row
};

// One fixed size of a font made only of bitmaps (a face of a .fon file, or a strike of a
// bitmap-only sfnt), its metrics in pixels.
struct Strike {
  FT_Long faceIndex = 0;
  int sizeIndex = 0;
  int cell = 0;
  int ascent = 0;
  int characterHeight = 0;  // the cell less the internal leading
};

// As GDI picks a bitmap font's size for a character height: the tallest strike not above the
// height, else the shortest one above it.
bool closerToHeight(const Strike& candidate, const Strike& best, int height) {
  const bool candidateFits = candidate.characterHeight <= height;
  const bool bestFits = best.characterHeight <= height;
  if (candidateFits != bestFits) return candidateFits;
  return candidateFits ? candidate.characterHeight > best.characterHeight
                       : candidate.characterHeight < best.characterHeight;
}

// 26.6 fixed point to whole pixels.
int pixels(FT_Pos value) {
  return static_cast<int>((value + 32) >> 6);
}

// The strike a selected fixed size gives.
Strike strikeOf(FT_Face face, int sizeIndex) {
  const FT_Size_Metrics& metrics = face->size->metrics;
  Strike strike{face->face_index, sizeIndex, pixels(metrics.height), pixels(metrics.ascender), 0};
  // A Windows bitmap font says its internal leading; an sfnt strike's em is its ppem.
  FT_WinFNT_HeaderRec header{};
  const int leading = FT_Get_WinFNT_Header(face, &header) == 0
                          ? header.internal_leading
                          : strike.cell - pixels(face->available_sizes[sizeIndex].y_ppem);
  strike.characterHeight = strike.cell - leading;
  return strike;
}

// One face at one character height: metrics and the glyphs drawn so far.
struct SizedFont {
  FT_Face face = nullptr;
  int height = 0;
  bool bold = false;
  bool boldWeight = false;
  bool hasStrike = false;  // a scalable face's embedded bitmap at this height
  int strike = -1;         // the fixed size of a face made only of bitmaps
  int ascent = 0;
  int cell = 0;
  int underlineOffset = 1;  // below the baseline
  int underlineThickness = 1;
  std::array<std::optional<Glyph>, 256> glyphs;
};

// Converts font units to pixels, rounded to nearest: 1229 units at height 13 with 2048 units per
// em is 7.80, so 8.
int scaled(long units, int height, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(units) * height / unitsPerEm));
}

// Mixes each colour channel by alpha, with 127 added to round to nearest: 200 over 100 at alpha
// 128 is (25600 + 12700 + 127) / 255 = 150. The position is not checked here; draw passes only
// points inside its clipped area.
void blend(ui::Bitmap& target, int x, int y, ui::Color color, std::uint8_t alpha) {
  if (alpha == 255) {
    target.setPixel(x, y, color);
    return;
  }
  const ui::Color under = target.pixel(x, y);
  auto mix = [alpha](int fore, int back) {
    return (fore * alpha + back * (255 - alpha) + 127) / 255;
  };
  target.setPixel(
      x, y,
      ui::rgb(mix(ui::redOf(color), ui::redOf(under)), mix(ui::greenOf(color), ui::greenOf(under)),
              mix(ui::blueOf(color), ui::blueOf(under))));
}

}  // namespace

struct FontEngine::Impl {
  Fontconfig fontconfig;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, FT_Long>, FT_Face> faces;  // by file and face index
  // Keyed by lower-case name, height and bold. Underline is left out because draw adds it
  // separately and the glyphs are the same. A map keeps its elements in place on insertion, so
  // references returned by font() stay valid as more fonts are added.
  std::map<std::tuple<std::string, int, bool>, SizedFont> fonts;

  Impl() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType did not start");
  }

  ~Impl() {
    for (auto& [path, face] : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }

  FT_Face openFace(const std::string& path, FT_Long index = 0) {
    auto it = faces.find({path, index});
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) {
      throw std::runtime_error("cannot open font " + path);
    }
    // A Windows bitmap font has one map, by its code page, which FreeType does not select.
    if (!face->charmap && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
    faces.emplace(std::make_pair(path, index), face);
    return face;
  }

  // Every fixed size of every face in the file, the one GDI would choose for the height.
  Strike nearestStrike(const std::string& path, int height) {
    std::optional<Strike> best;
    const FT_Long count = openFace(path)->num_faces;
    for (FT_Long index = 0; index < count; ++index) {
      const FT_Face face = openFace(path, index);
      for (int size = 0; size < face->num_fixed_sizes; ++size) {
        if (FT_Select_Size(face, size) != 0) continue;
        const Strike candidate = strikeOf(face, size);
        if (!best || closerToHeight(candidate, *best, height)) best = candidate;
      }
    }
    if (!best) throw std::runtime_error("no size in font " + path);
    return *best;
  }

  SizedFont& font(const ui::FontSpec& typeface) {
    const int height = std::max(1, typeface.height);
    const auto key = std::make_tuple(lowerCase(typeface.name), height, typeface.bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const FaceFile file = resolveFace(fontconfig, typeface.name, typeface.bold);
    SizedFont sized;
    sized.face = openFace(file.path);
    sized.height = height;
    sized.bold = typeface.bold;
    sized.boldWeight = file.boldWeight;
    if (FT_IS_SCALABLE(sized.face)) {
      for (int i = 0; i < sized.face->num_fixed_sizes; ++i) {
        if (pixels(sized.face->available_sizes[i].y_ppem) == height) sized.hasStrike = true;
      }
      measureMetrics(sized);
    } else {
      const Strike strike = nearestStrike(file.path, height);
      sized.face = openFace(file.path, strike.faceIndex);
      sized.strike = strike.sizeIndex;
      sized.ascent = strike.ascent;
      sized.cell = strike.cell;
    }
    return fonts.emplace(key, std::move(sized)).first->second;
  }

  static void measureMetrics(SizedFont& font) {
    const FT_Face face = font.face;
    const int em = face->units_per_EM;
    // The face stores its descender as a negative number while usWinDescent is positive, so the
    // sign is turned to give both sources the same meaning.
    long ascender = face->ascender, descender = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      ascender = os2->usWinAscent;
      descender = os2->usWinDescent;
    }
    // The sum is scaled once instead of adding two rounded parts, so the cell can differ by a
    // pixel from ascent and descent rounded separately.
    font.cell = scaled(ascender + descender, font.height, em);
    font.ascent = scaled(ascender, font.height, em);
    const int descent = std::max(1, font.cell - font.ascent);
    // The underline position is negative below the baseline, hence the minus. The clamp keeps the
    // line close under the text: a descent of 3 allows an offset of 1 to 2 and a thickness of 1.
    // The inner max keeps the upper bound from falling below 1, where std::clamp is undefined.
    font.underlineOffset =
        std::clamp(scaled(-face->underline_position, font.height, em), 1, std::max(1, descent - 1));
    font.underlineThickness =
        std::clamp(scaled(face->underline_thickness, font.height, em), 1, std::max(1, descent / 2));
  }

  const Glyph& glyph(SizedFont& font, unsigned char c) {
    std::optional<Glyph>& slot = font.glyphs[c];
    // Each character is rendered at its first use. A failed one is stored as a blank glyph too, so
    // it is not tried again.
    if (!slot) slot = renderGlyph(font, c);
    return *slot;
  }

  static Glyph renderGlyph(SizedFont& font, unsigned char c) {
    const FT_Face face = font.face;
    if (font.strike >= 0) {
      FT_Select_Size(face, font.strike);
    } else {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.height));
    }
    // A map other than Unicode is a Windows bitmap font's code page, Windows-1252 as the text.
    const bool unicode = face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE;
    const FT_UInt index = FT_Get_Char_Index(face, unicode ? base::codePointOf(c) : c);
    const FT_Int32 flags = font.hasStrike || font.strike >= 0
                               ? FT_LOAD_DEFAULT
                               : FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
    Glyph g;
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      return g;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width * g.rows));
    for (int row = 0; row < g.rows; ++row) {
      const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
      for (int col = 0; col < g.width; ++col) {
        const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((line[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0)
                                       : line[col];
        g.coverage[static_cast<std::size_t>(row * g.width + col)] = value;
      }
    }
    if (emboldened(font)) g.advance += 1;
    return g;
  }

  // A bold face of its own is drawn as it is, its bitmaps too.
  static bool emboldened(const SizedFont& font) { return font.bold && !font.boldWeight; }
};

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}

FontEngine::~FontEngine() = default;

// Adds the same advances that move the pen in draw, so the width matches what is painted. An empty
// text has width 0 but still the full cell height.
ui::TextExtent FontEngine::measure(const ui::FontSpec& font, std::string_view text) {
  SizedFont& sized = impl_->font(font);
  int width = 0;
  for (const char c : text) width += impl_->glyph(sized, static_cast<unsigned char>(c)).advance;
  return {width, sized.cell};
}

void FontEngine::draw(ui::Bitmap& target, const ui::Rect& clip, int x, int y,
                      const ui::FontSpec& font, ui::Color color, std::string_view text) {
  SizedFont& sized = impl_->font(font);
  const ui::Rect area = clip.intersect(target.bounds());
  const int baseline = y + sized.ascent;
  int pen = x;
  for (const char c : text) {
    const Glyph& g = impl_->glyph(sized, static_cast<unsigned char>(c));
    const int copies = Impl::emboldened(sized) ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      for (int row = 0; row < g.rows; ++row) {
        const int py = baseline - g.top + row;
        for (int col = 0; col < g.width; ++col) {
          const int px = pen + g.left + col + copy;
          const std::uint8_t alpha = g.coverage[static_cast<std::size_t>(row * g.width + col)];
          if (alpha != 0 && area.contains({px, py})) blend(target, px, py, color, alpha);
        }
      }
    }
    pen += g.advance;
  }
  if (font.underline) {
    target.fill(
        ui::Rect{x, baseline + sized.underlineOffset, pen - x, sized.underlineThickness}.intersect(
            area),
        color);
  }
}

std::string FontEngine::fileFor(const ui::FontSpec& font) {
  return resolveFace(impl_->fontconfig, font.name, font.bold).path;
}

}  // namespace freetype
