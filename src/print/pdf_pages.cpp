// PDF pages with cairo's PDF surface; pango finds the font through fontconfig. Every glyph is
// placed at the column its character starts in, so the columns hold whatever widths the font
// gives its glyphs, and each page is drawn with one glyph run.
#include "print/pdf_pages.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {

namespace {

constexpr double sheet_margin = 28.35;  // 10 mm on every side
constexpr int least_columns = 80;
constexpr double ascent_share = 0.86;   // baseline below the top of a line, in em

// The bytes of the character that starts at `at`: two for a lead byte with its trail byte.
std::size_t character_length(std::string_view line, std::size_t at) {
  const auto b = static_cast<unsigned char>(line[at]);
  if (is_lead_byte_value(b) && at + 1 < line.size() && is_trail_byte_value(static_cast<unsigned char>(line[at + 1]))) return 2;
  return 1;
}

bool has_text(const std::vector<std::string>& page) {
  return std::any_of(page.begin(), page.end(),
                     [](const std::string& line) { return line.find_first_not_of(' ') != std::string::npos; });
}

struct FontDeleter {
  void operator()(PangoFontMap* map) const { g_object_unref(map); }
  void operator()(PangoContext* context) const { g_object_unref(context); }
  void operator()(PangoFont* font) const { g_object_unref(font); }
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
template <typename T>
using Owned = std::unique_ptr<T, FontDeleter>;

// The font at `size` points, with the glyph of every character looked up once.
class GlyphSource {
 public:
  explicit GlyphSource(double size)
      : map_(pango_cairo_font_map_new()), context_(pango_font_map_create_context(map_.get())),
        description_(pango_font_description_from_string(std::string(pdf_font_family).c_str())) {
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_.get()), 72.0);
    pango_font_description_set_absolute_size(description_.get(), size * PANGO_SCALE);
    font_.reset(pango_font_map_load_font(map_.get(), context_.get(), description_.get()));
    if (font_ != nullptr) scaled_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_.get()));
  }
  cairo_scaled_font_t* scaled_font() const { return scaled_; }

  // The glyph of one CP932 character; false for a character the font cannot show.
  bool glyph_of(std::string_view character, unsigned long& index) {
    unsigned key = 0;
    for (char c : character) key = key << 8 | static_cast<unsigned char>(c);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
      const std::string utf8 = cp932_to_utf8(character);
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      long glyph = -1;
      if (cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                           &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
          count >= 1)
        glyph = static_cast<long>(glyphs[0].index);
      cairo_glyph_free(glyphs);
      found = cache_.emplace(key, glyph).first;
    }
    if (found->second < 0) return false;
    index = static_cast<unsigned long>(found->second);
    return true;
  }

 private:
  Owned<PangoFontMap> map_;
  Owned<PangoContext> context_;
  Owned<PangoFontDescription> description_;
  Owned<PangoFont> font_;
  cairo_scaled_font_t* scaled_ = nullptr;  // belongs to font_
  std::unordered_map<unsigned, long> cache_;
};

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfPages::PdfPages() : pages_(1) {}

void PdfPages::add_text(std::string_view cp932) { line_ += cp932; }

void PdfPages::end_line() {
  pages_.back().push_back(std::move(line_));
  line_.clear();
}

void PdfPages::new_page() {
  if (!line_.empty()) end_line();
  pages_.emplace_back();
}

bool PdfPages::write(std::string_view file_name, const PaperSize& paper) const {
  std::vector<std::vector<std::string>> pages = pages_;
  if (!line_.empty()) pages.back().push_back(line_);
  while (pages.size() > 1 && !has_text(pages.back())) pages.pop_back();

  std::size_t lines = static_cast<std::size_t>(std::max(paper.page_lines, 1));
  std::size_t columns = least_columns;
  for (const auto& page : pages) {
    lines = std::max(lines, page.size());
    for (const std::string& line : page) columns = std::max(columns, line.size());
  }
  const double usable_width = paper.width_points - 2 * sheet_margin;
  const double usable_height = paper.height_points - 2 * sheet_margin;
  const double pitch = usable_height / static_cast<double>(lines);
  const double cell = std::min(pitch / 2, usable_width / static_cast<double>(columns));
  const double size = 2 * cell;

  std::string bytes;
  {
    Owned<cairo_surface_t> surface(
        cairo_pdf_surface_create_for_stream(append_to_string, &bytes, paper.width_points, paper.height_points));
    Owned<cairo_t> cr(cairo_create(surface.get()));
    GlyphSource font(size);
    if (font.scaled_font() == nullptr) return false;
    cairo_set_scaled_font(cr.get(), font.scaled_font());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    std::vector<cairo_glyph_t> run;
    for (const auto& page : pages) {
      run.clear();
      for (std::size_t row = 0; row < page.size(); ++row) {
        const std::string_view line = page[row];
        const double baseline = sheet_margin + static_cast<double>(row) * pitch + ascent_share * size;
        for (std::size_t at = 0; at < line.size();) {
          const std::size_t length = character_length(line, at);
          const std::string_view character = line.substr(at, length);
          unsigned long glyph = 0;
          const bool blank = character == " " || character == "\x81\x40" || static_cast<unsigned char>(character[0]) < 0x20;
          if (!blank && font.glyph_of(character, glyph))
            run.push_back({glyph, sheet_margin + static_cast<double>(at) * cell, baseline});
          at += length;
        }
      }
      if (!run.empty()) cairo_show_glyphs(cr.get(), run.data(), static_cast<int>(run.size()));
      cairo_show_page(cr.get());
    }
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  return write_file_bytes(file_name, bytes);
}

}  // namespace zumoka
