// Turns a manual page source into the roff the man pages are installed as. Japanese text has
// no blanks between words: a break point (\:) goes between two wide characters, except before
// a character that may not start a line (、。」 small kana, ー ...) and after one that may not
// end it (「（ ...), so that the formatter fills and breaks the lines there; and a text line
// that ends in a wide character runs on into a next one that starts with one (\c), where a
// line end would have put a blank. English text passes unchanged; comment lines too.
//   zumoka-man-page SOURCE OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The code points of a UTF-8 line, each with its bytes.
std::vector<std::pair<char32_t, std::string>> characters(const std::string& line) {
  std::vector<std::pair<char32_t, std::string>> out;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
      code = code << 6 | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    out.emplace_back(code, line.substr(i, length));
    i += length;
  }
  return out;
}

bool wide(char32_t c) { return c >= 0x2E80 && c < 0xFFF0 && !(c >= 0xFF61 && c <= 0xFF9F); }

bool in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

constexpr std::u32string_view no_line_start = U"、。，．・：；？！ー〜）」』】〕］｝ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々),.:;!?]";
constexpr std::u32string_view no_line_end = U"（「『【〔［｛([";

// Between two wide characters, or a wide character and a word beside it without a blank
// (never after a backslash, which starts an escape).
bool breakable(char32_t a, char32_t b) {
  return (wide(a) || wide(b)) && a != ' ' && b != ' ' && a != '\\' && !in(b, no_line_start) && !in(a, no_line_end);
}

bool is_text_line(const std::string& line) { return !line.empty() && line[0] != '.' && line[0] != '\''; }

// The font macros, whose text runs on into the next line as a text line's does.
bool is_font_macro_line(const std::string& line) {
  for (const char* macro : {".B ", ".I ", ".BR ", ".IR ", ".BI ", ".IB ", ".RB ", ".RI "})
    if (line.rfind(macro, 0) == 0) return true;
  return false;
}

std::string with_break_points(const std::string& line) {
  if (line.rfind(".\\\"", 0) == 0 || line.rfind(".TH", 0) == 0) return line;
  const auto chars = characters(line);
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    out += chars[i].second;
    if (i + 1 < chars.size() && breakable(chars[i].first, chars[i + 1].first)) out += "\\:";
  }
  return out;
}

// The ending that joins a text line to the next one without a blank, "" where they stay apart.
std::string run_on(const std::string& line, const std::string& next) {
  if (!(is_text_line(line) || is_font_macro_line(line)) || !is_text_line(next)) return "";
  const auto last = characters(line).back().first, first = characters(next).front().first;
  if (!wide(last) || !wide(first)) return "";
  return breakable(last, first) ? "\\:\\c" : "\\c";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zumoka-man-page SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << "zumoka-man-page: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(source, line);) lines.push_back(line);
  std::ostringstream roff;
  for (std::size_t i = 0; i < lines.size(); ++i)
    roff << with_break_points(lines[i]) << (i + 1 < lines.size() ? run_on(lines[i], lines[i + 1]) : "") << '\n';
  std::ofstream output(argv[2]);
  output << roff.str();
  return output.good() ? 0 : 1;
}
