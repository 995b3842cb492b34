// A setting as the program reads it: a value (a bool, an enum, a number, a list) beside the text
// the configuration file gave.
//
// The value is what the text means by the setting's table: the value of the word the text
// equals exactly, or the table's `otherwise` for any other text, so that a hand-edited value
// the program does not know means what it always meant; for a table of letters, the values of
// the text's letters in order; for a range of numbers (the settings' SettingRange), the text's
// number brought into it. The text is kept as it was read and written back unchanged; setting a value writes
// that value's first word (a value that has no word of its own, which only other texts mean,
// leaves the text as it is).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zumoka {

template <typename Value>
struct SettingWord {
  std::string_view text;
  Value value;
};

// A setting's words: what each means, the first word of a value being the one written for it,
// and what any other text means.
template <typename Value, std::size_t N>
struct SettingWords {
  std::array<SettingWord<Value>, N> words;
  Value otherwise;

  constexpr Value meaning(std::string_view text) const {
    for (const SettingWord<Value>& word : words)
      if (word.text == text) return word.value;
    return otherwise;
  }
  // The first word of `value`; nullptr when it has none (a value only other texts mean).
  constexpr const std::string_view* word_for(Value value) const {
    for (const SettingWord<Value>& word : words)
      if (word.value == value) return &word.text;
    return nullptr;
  }
};

template <typename Value>
struct SettingLetter {
  char letter;
  Value value;
};

// A setting of letters, each choosing one value: a letter outside the table means nothing, a
// repeated letter its value again.
template <typename Value, std::size_t N>
struct SettingLetters {
  std::array<SettingLetter<Value>, N> letters;

  std::vector<Value> meaning(std::string_view text) const {
    std::vector<Value> values;
    for (char letter : text)
      for (const SettingLetter<Value>& entry : letters)
        if (entry.letter == letter) {
          values.push_back(entry.value);
          break;
        }
    return values;
  }
};

template <const auto& words>
class SettingValue {
 public:
  using Value = std::remove_cvref_t<decltype(words.meaning(std::string_view{}))>;

  explicit SettingValue(std::string_view text) { *this = text; }

  // The text as the file or the settings screen gives it.
  SettingValue& operator=(std::string_view text) {
    text_ = text;
    value_ = words.meaning(text);
    return *this;
  }

  const Value& value() const { return value_; }
  // For the settings of two values: whether it is on (ON, YES).
  bool on() const requires std::is_same_v<Value, bool> { return value_; }
  void set(Value value) requires requires(Value v) { words.word_for(v); }
  {
    if (const std::string_view* word = words.word_for(value)) *this = *word;
  }

  // The text the file holds for the setting; a setting handed on as a text is that text. The
  // program decides by value() or on(); comparing the text is for what the file says (the
  // settings pages, the tests).
  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }
  bool operator==(std::string_view text) const { return text_ == text; }
  bool operator==(const SettingValue& other) const { return text_ == other.text_; }

 private:
  std::string text_;
  Value value_{};
};

}  // namespace zumoka
