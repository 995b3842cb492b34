// PDF pages: the program lays every page out (type size, line pitch, the column of each
// character) and hands the glyphs to the PDF drawing module, loaded with dlopen at the first
// PDF and kept for the rest of the run.
#include "print/pdf_pages.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "print/pdf_drawing.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/platform/program_location.h"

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

bool has_text(const std::vector<std::string_view>& page) {
  return std::any_of(page.begin(), page.end(),
                     [](std::string_view line) { return line.find_first_not_of(' ') != std::string_view::npos; });
}

// One number for each CP932 character: its byte, or its lead and trail bytes.
std::uint16_t character_code(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  return character.size() == 2 ? static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(character[1]))
                               : first;
}

bool is_blank(std::string_view character) {
  return character == " " || character == "\x81\x40" || static_cast<unsigned char>(character[0]) < 0x20;
}

// The drawing module as loaded: the folder it is looked for in ("" for the program's own
// places) and its entry point once found. A loaded module stays loaded: the font libraries
// keep their state for the whole process.
struct DrawingModule {
  std::string folder;
  ZumokaPdfDraw draw = nullptr;
};
DrawingModule drawing_module;

std::vector<std::string> module_places() {
  if (!drawing_module.folder.empty()) return {drawing_module.folder + "/" + pdf_module_file};
  const std::string here = executable_directory();
  if (here.empty()) return {};
  return {here + "/" + pdf_module_file, here + "/../lib/zumoka/" + pdf_module_file};
}

ZumokaPdfDraw loaded_draw() {
  if (drawing_module.draw != nullptr) return drawing_module.draw;
  for (const std::string& place : module_places()) {
    if (!is_regular_file(utf8_to_cp932(place).value_or(place))) continue;
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) continue;
    if (void* entry = ::dlsym(module, pdf_draw_symbol)) {
      drawing_module.draw = reinterpret_cast<ZumokaPdfDraw>(entry);
      return drawing_module.draw;
    }
    ::dlclose(module);
  }
  return nullptr;
}

int append_to_string(void* closure, const unsigned char* data, unsigned length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return 0;
}

}  // namespace

bool pdf_drawing_available() { return loaded_draw() != nullptr; }

void use_pdf_module_from(std::string folder) {
  drawing_module.folder = std::move(folder);
  drawing_module.draw = nullptr;
}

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
  const ZumokaPdfDraw draw = loaded_draw();
  if (draw == nullptr) return false;
  // The lines are looked at where they are, never copied.
  std::vector<std::vector<std::string_view>> pages(pages_.size());
  for (std::size_t p = 0; p < pages_.size(); ++p) pages[p].assign(pages_[p].begin(), pages_[p].end());
  if (!line_.empty()) pages.back().push_back(line_);
  while (pages.size() > 1 && !has_text(pages.back())) pages.pop_back();

  std::size_t lines = static_cast<std::size_t>(std::max(paper.page_lines, 1));
  std::size_t columns = least_columns;
  for (const auto& page : pages) {
    lines = std::max(lines, page.size());
    for (std::string_view line : page) columns = std::max(columns, line.size());
  }
  const double usable_width = paper.width_points - 2 * sheet_margin;
  const double usable_height = paper.height_points - 2 * sheet_margin;
  const double pitch = usable_height / static_cast<double>(lines);
  const double cell = std::min(pitch / 2, usable_width / static_cast<double>(columns));
  const double size = 2 * cell;

  // Each character's UTF-8 text, converted once; the glyphs point into the map's strings,
  // which stay where they are while the map grows. Every glyph of a character points at the
  // same string.
  std::unordered_map<std::uint16_t, std::string> utf8_of;
  std::vector<std::vector<ZumokaPdfGlyph>> glyphs(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::vector<std::string_view>& page = pages[p];
    std::size_t page_bytes = 0;
    for (std::string_view line : page) page_bytes += line.size();
    glyphs[p].reserve(page_bytes);
    for (std::size_t row = 0; row < page.size(); ++row) {
      const std::string_view line = page[row];
      const double baseline = sheet_margin + static_cast<double>(row) * pitch + ascent_share * size;
      for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = character_length(line, at);
        const std::string_view character = line.substr(at, length);
        if (!is_blank(character)) {
          const std::uint16_t code = character_code(character);
          auto found = utf8_of.find(code);
          if (found == utf8_of.end()) found = utf8_of.emplace(code, cp932_to_utf8(character)).first;
          if (!found->second.empty())
            glyphs[p].push_back({found->second.data(), static_cast<std::uint32_t>(found->second.size()),
                                 sheet_margin + static_cast<double>(at) * cell, baseline});
        }
        at += length;
      }
    }
  }
  std::vector<ZumokaPdfSheet> sheets;
  sheets.reserve(glyphs.size());
  for (const auto& sheet : glyphs) sheets.push_back({sheet.data(), sheet.size()});

  std::string bytes;
  const std::string family(pdf_font_family);
  const ZumokaPdfDocument document{family.c_str(), size, paper.width_points, paper.height_points, sheets.data(),
                                   sheets.size(), append_to_string, &bytes};
  if (draw(&document) != pdf_drawn) return false;
  // As a print file: put in place whole, a link under the name replaced, never written through.
  return replace_file_bytes(file_name, bytes);
}

}  // namespace zumoka
