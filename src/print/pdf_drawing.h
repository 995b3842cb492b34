// What passes between the program and its PDF drawing module (zumoka-pdf.so), a shared object
// beside the program that holds the PDF stack (cairo's PDF surface, pango, fontconfig and the
// libraries they need). The program loads it only when it writes a PDF, so that the dozens of
// libraries it brings are not loaded and linked at every start.
//
// Plain C types only: the two sides share no C++ object, allocator or exception. The program
// places every glyph; the module finds the font, turns each character into its glyph, draws
// the sheets and hands the file's bytes back.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// One character to draw: its UTF-8 bytes, and the point where its glyph starts on the sheet
// (x from the left edge, y of its baseline from the top).
struct ZumokaPdfGlyph {
  const char* utf8;
  std::uint32_t utf8_length;
  double x, baseline;
};

struct ZumokaPdfSheet {
  const ZumokaPdfGlyph* glyphs;
  std::size_t glyph_count;
};

// Takes the next bytes of the file; returns 0 when they were kept.
typedef int (*ZumokaPdfAppend)(void* closure, const unsigned char* data, unsigned length);

struct ZumokaPdfDocument {
  const char* font_family;
  double font_size;             // in points
  double width, height;         // of every sheet, in points
  const ZumokaPdfSheet* sheets;
  std::size_t sheet_count;
  ZumokaPdfAppend append;
  void* closure;
};

// The module's one entry point, under the name zumoka_pdf_draw_symbol.
typedef int (*ZumokaPdfDraw)(const ZumokaPdfDocument* document);
}

namespace zumoka {

// What the entry point returns.
enum PdfDrawResult : int {
  pdf_drawn = 0,          // every byte of the file went to append
  pdf_font_missing = 1,   // the font family is not installed
  pdf_not_drawn = 2,      // cairo could not make the file
};

// The entry point's name; a changed interface takes a new name, so that a module of another
// build is never called with the wrong structures.
inline constexpr const char* pdf_draw_symbol = "zumoka_pdf_draw_v1";
inline constexpr const char* pdf_module_file = "zumoka-pdf.so";

}  // namespace zumoka
