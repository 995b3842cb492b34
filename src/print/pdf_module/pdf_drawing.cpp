// The PDF drawing module (zumoka-pdf.so): cairo's PDF surface, with pango finding the font
// through fontconfig. Each sheet is drawn with one glyph run at the places the program gave;
// a character the font cannot show is left out. Built as its own shared object, loaded by the
// program only when a PDF is written.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "print/pdf_drawing.h"

namespace {

struct Deleter {
  void operator()(PangoFontMap* map) const { g_object_unref(map); }
  void operator()(PangoContext* context) const { g_object_unref(context); }
  void operator()(PangoFont* font) const { g_object_unref(font); }
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
template <typename T>
using Owned = std::unique_ptr<T, Deleter>;

// The font at `size` points, with the glyph of every character looked up once.
class GlyphSource {
 public:
  GlyphSource(const char* family, double size)
      : map_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(map_.get())),
        description_(pango_font_description_from_string(family)) {
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_.get()), 72.0);
    pango_font_description_set_absolute_size(description_.get(), size * PANGO_SCALE);
    font_.reset(pango_font_map_load_font(map_.get(), context_.get(), description_.get()));
    if (font_ != nullptr) scaled_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_.get()));
  }
  cairo_scaled_font_t* scaled_font() const { return scaled_; }

  // The glyph of one character; false for a character the font cannot show. The program
  // hands every glyph of a character the same text, so the text's address finds the glyph
  // without reading the text; a new address is looked up by the text itself.
  bool glyph_of(const ZumokaPdfGlyph& character, unsigned long& index) {
    auto at = by_address_.find(character.utf8);
    if (at == by_address_.end() || at->second.length != character.utf8_length)
      at = by_address_.insert_or_assign(character.utf8, Known{character.utf8_length, by_text(character)}).first;
    if (at->second.glyph < 0) return false;
    index = static_cast<unsigned long>(at->second.glyph);
    return true;
  }

 private:
  struct Known {
    std::uint32_t length;
    long glyph;  // -1: the font has none
  };

  long by_text(const ZumokaPdfGlyph& character) {
    const std::string key(character.utf8, character.utf8_length);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      long glyph = -1;
      if (cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, key.data(), static_cast<int>(key.size()), &glyphs, &count,
                                           nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
          count >= 1)
        glyph = static_cast<long>(glyphs[0].index);
      cairo_glyph_free(glyphs);
      found = cache_.emplace(key, glyph).first;
    }
    return found->second;
  }

  Owned<PangoFontMap> map_;
  Owned<PangoContext> context_;
  Owned<PangoFontDescription> description_;
  Owned<PangoFont> font_;
  cairo_scaled_font_t* scaled_ = nullptr;  // belongs to font_
  std::unordered_map<std::string, long> cache_;
  // Valid for one document only: the texts are the program's, alive while it is drawn.
  std::unordered_map<const char*, Known> by_address_;
};

struct Appender {
  ZumokaPdfAppend append;
  void* closure;
};

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  const Appender* to = static_cast<const Appender*>(closure);
  return to->append(to->closure, data, length) == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

int draw(const ZumokaPdfDocument& document) {
  Appender appender{document.append, document.closure};
  Owned<cairo_surface_t> surface(
      cairo_pdf_surface_create_for_stream(append_bytes, &appender, document.width, document.height));
  Owned<cairo_t> cr(cairo_create(surface.get()));
  GlyphSource font(document.font_family, document.font_size);
  if (font.scaled_font() == nullptr) return zumoka::pdf_font_missing;
  cairo_set_scaled_font(cr.get(), font.scaled_font());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  std::vector<cairo_glyph_t> run;
  for (std::size_t s = 0; s < document.sheet_count; ++s) {
    const ZumokaPdfSheet& sheet = document.sheets[s];
    run.clear();
    for (std::size_t g = 0; g < sheet.glyph_count; ++g) {
      unsigned long glyph = 0;
      if (font.glyph_of(sheet.glyphs[g], glyph)) run.push_back({glyph, sheet.glyphs[g].x, sheet.glyphs[g].baseline});
    }
    if (!run.empty()) cairo_show_glyphs(cr.get(), run.data(), static_cast<int>(run.size()));
    cairo_show_page(cr.get());
  }
  cairo_surface_finish(surface.get());
  return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS ? zumoka::pdf_drawn : zumoka::pdf_not_drawn;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int zumoka_pdf_draw_v1(const ZumokaPdfDocument* document) {
  if (document == nullptr) return zumoka::pdf_not_drawn;
  try {
    return draw(*document);
  } catch (...) {  // nothing may cross into the program
    return zumoka::pdf_not_drawn;
  }
}

static_assert(std::string_view(zumoka::pdf_draw_symbol) == "zumoka_pdf_draw_v1");
static_assert(std::is_same_v<decltype(&zumoka_pdf_draw_v1), ZumokaPdfDraw>);
