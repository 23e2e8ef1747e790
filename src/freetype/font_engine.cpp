// FreeType glyph rendering with a glyph cache per font; faces pinned or found by fontconfig.
#include "freetype/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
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
constexpr std::array<PinnedFace, 4> PinnedFaces = {{
    {"tahoma", false, "tahoma.ttf", false},
    {"tahoma", true, "tahomabd.ttf", true},
    {"ms sans serif", false, "ms_sans_serif.ttf", false},
    {"ms sans serif", true, "ms_sans_serif.ttf", false},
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

// Fontconfig answers with its nearest font even when the family is not installed. The family of
// the match is therefore compared with the one asked for, ignoring case, and a substitute counts
// as not found, which lets resolveFace choose the fallback itself.
std::optional<FaceFile> matchWithFontconfig(const std::string& family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
  // rules first and then the defaults.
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
    // The path is copied into a string here because file points into match, which is destroyed
    // just below. A match that states no weight keeps the regular one and so counts as not bold.
    found = FaceFile{reinterpret_cast<const char*>(file), weight >= FC_WEIGHT_BOLD};
  }
  FcPatternDestroy(match);
  return found;
}

// Tries the pinned file, then fontconfig for the same family, then the fallback family, and throws
// when even that is missing. A pinned entry counts only if its file exists, so a machine without
// Wine's fonts still gets a face.
FaceFile resolveFace(const std::string& family, bool bold) {
  const std::string key = lowerCase(family);
  for (const PinnedFace& pinned : PinnedFaces) {
    const std::string path = std::string(WineFontDir) + "/" + pinned.file;
    if (key == pinned.family && bold == pinned.bold && std::filesystem::exists(path)) {
      return {path, pinned.boldWeight};
    }
  }
  if (auto found = matchWithFontconfig(family, bold)) return *found;
  if (auto fallback = matchWithFontconfig(FallbackFamily, bold)) return *fallback;
  throw std::runtime_error("no font found for " + family + " nor " + FallbackFamily);
}

// The default value is a blank glyph of no width: it draws nothing and leaves the pen where it is.
// It is also what a glyph that cannot be loaded becomes.
struct Glyph {
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;
  bool fromBitmap = false;             // an embedded bitmap rather than an outline
  std::vector<std::uint8_t> coverage;  // 0..255 per pixel, row by row
};

// One face at one character height: metrics and the glyphs drawn so far.
struct SizedFont {
  FT_Face face = nullptr;
  int height = 0;
  bool bold = false;
  bool boldWeight = false;
  bool hasStrike = false;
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
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces;  // by file
  // Keyed by lower-case name, height and bold. Underline is left out because draw adds it
  // separately and the glyphs are the same. A map keeps its elements in place on insertion, so
  // references returned by font() stay valid as more fonts are added.
  std::map<std::tuple<std::string, int, bool>, SizedFont> fonts;

  Impl() {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType did not start");
    FcInit();
    // Without this, fontconfig does not know Wine's fonts and matches Tahoma with DejaVu.
    FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(WineFontDir));
  }

  ~Impl() {
    // Faces go before the library, since FT_Done_FreeType destroys those still open and their
    // handles would then be dangling.
    for (auto& [path, face] : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);
    FcFini();
  }

  // One face per file, however many fonts resolve to it. A file that does not open throws and
  // leaves no entry, so the next request tries again.
  FT_Face openFace(const std::string& path) {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      throw std::runtime_error("cannot open font " + path);
    }
    faces.emplace(path, face);
    return face;
  }

  SizedFont& font(const ui::FontSpec& typeface) {
    // A height of zero or less is drawn as one pixel, which keeps the key and the scaling
    // positive.
    const int height = std::max(1, typeface.height);
    const auto key = std::make_tuple(lowerCase(typeface.name), height, typeface.bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const FaceFile file = resolveFace(typeface.name, typeface.bold);
    SizedFont sized;
    sized.face = openFace(file.path);
    sized.height = height;
    sized.bold = typeface.bold;
    sized.boldWeight = file.boldWeight;
    for (int i = 0; i < sized.face->num_fixed_sizes; ++i) {
      // y_ppem is in 1/64 pixel, and adding 32 rounds it: 832 gives 864 / 64 = 13, so a 13-pixel
      // font has a strike. The result decides in renderGlyph whether embedded bitmaps are allowed.
      if ((sized.face->available_sizes[i].y_ppem + 32) / 64 == height) sized.hasStrike = true;
    }
    measureMetrics(sized);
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
    // Set before each rendering because the face is shared, and another height may have been the
    // last to use it.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.height));
    const FT_UInt index = FT_Get_Char_Index(face, base::codePointOf(c));
    const FT_Int32 flags =
        font.hasStrike ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
    Glyph g;
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    g.fromBitmap = face->glyph->format == FT_GLYPH_FORMAT_BITMAP;
    if (!g.fromBitmap && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    // The advance is in 1/64 pixel; adding 32 before the shift rounds it to whole pixels.
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<std::size_t>(g.width * g.rows));
    for (int row = 0; row < g.rows; ++row) {
      // Rows are stepped by pitch and not by width, as FreeType may pad them and a 1-bit row packs
      // eight pixels into a byte.
      const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
      for (int col = 0; col < g.width; ++col) {
        // In a 1-bit row the highest bit is the leftmost pixel: column 10 is byte 1, shifted right
        // by 5. Set bits become full coverage, so draw needs no separate path for bitmaps.
        const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((line[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0)
                                       : line[col];
        g.coverage[static_cast<std::size_t>(row * g.width + col)] = value;
      }
    }
    // Makes room for the second copy that draw paints one pixel to the right; measure gets the
    // wider advance from here as well.
    if (emboldened(font, g)) g.advance += 1;
    return g;
  }

  // A bold font with a real bold file is thickened only where an embedded bitmap was used; without
  // such a file, every glyph is. renderGlyph and draw both ask here, so width and painting agree.
  static bool emboldened(const SizedFont& font, const Glyph& g) {
    return font.bold && (g.fromBitmap || !font.boldWeight);
  }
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
  // Limiting the clip to the bitmap here is what lets the pixel loop write without further bounds
  // checks.
  const ui::Rect area = clip.intersect(target.bounds());
  // y is the top of the cell, so the baseline lies one ascent below it; glyph tops are counted
  // upwards from there.
  const int baseline = y + sized.ascent;
  int pen = x;
  for (const char c : text) {
    const Glyph& g = impl_->glyph(sized, static_cast<unsigned char>(c));
    const int copies = Impl::emboldened(sized, g) ? 2 : 1;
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
    // The line runs from the start to the final pen position, spaces included, and is clipped like
    // the glyphs.
    target.fill(
        ui::Rect{x, baseline + sized.underlineOffset, pen - x, sized.underlineThickness}.intersect(
            area),
        color);
  }
}

std::string FontEngine::fileFor(const ui::FontSpec& font) {
  return resolveFace(font.name, font.bold).path;
}

}  // namespace freetype
