// The learning order of accounts and descriptions: the one just used becomes LN 1 and every
// other record of the table keeps its relative order, numbered 1, 2, 3, ... without gaps.
//
// Keeps true: the renumbering is one transaction, and it never depends on the LN values it is
// rewriting. Records are visited in "Normal" order, whose key an LN change never moves, and
// each is told apart by its whole content: records alike in every field stand in the same
// relative order (insertion order) in both indexes, so the k-th of them in one is the k-th in
// the other.
#include "book/learning.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "book/data_files.h"
#include "book/data_model.h"
#include "book/record_store.h"
#include "settings/settings.h"
#include "ui/message_box.h"
#include "ui/platform/cp932.h"
#include "ui/platform/fatal_end.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr std::size_t ln_field = 0;  // LN is the first field of both tables

// Every field of a record in one byte string, so that equal records give equal keys.
std::string content_key(const Record& record) {
  std::string key;
  auto append_number = [&key](std::int32_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    key.append(bytes, sizeof value);
  };
  for (const FieldValue& value : record) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      append_number(static_cast<std::int32_t>(text->size()));
      key += *text;
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
      append_number(*number);
    } else {
      for (std::int32_t month : std::get<MonthGroup>(value)) append_number(month);
    }
  }
  return key;
}

std::int32_t ln_of(const Record& record) { return std::get<std::int32_t>(record[ln_field]); }

// Makes the records found by `normal_keys` first in the learning order of `table`, in the
// order given (the first becomes 1). A record that is not there is an index inconsistency and
// ends the program.
void learn_records(Table* table, const std::vector<std::vector<FieldValue>>& normal_keys) {
  if (normal_keys.empty()) return;
  set_index(table, "Normal");
  std::vector<std::string> learned_keys;
  learned_keys.reserve(normal_keys.size());
  Record learned;
  for (const std::vector<FieldValue>& normal_key : normal_keys) {
    seek_equal(table, normal_key);
    if (!retrieve(table, learned)) {
      report_search_failure();
      throw FatalEnd{};
    }
    learned_keys.push_back(content_key(learned));
  }

  // The learning order as it stands.
  set_index(table, "LEARN");
  std::vector<std::string> order;
  order.reserve(static_cast<std::size_t>(record_count(table)));
  Record record;
  for (move_first(table); !end_of_table(table); move_next(table)) {
    retrieve(table, record);
    order.push_back(content_key(record));
  }
  if (learned_keys.size() == 1 && !order.empty() && order.front() == learned_keys.front() && ln_of(learned) == 1) return;

  // New numbers by content: the learned records 1, 2, ... in the order given, the others after
  // them in their order.
  std::map<std::string, std::deque<std::int32_t>> new_numbers;
  std::map<std::string, int> learned_left;
  std::int32_t next = 1;
  for (const std::string& key : learned_keys) {
    new_numbers[key].push_back(next++);
    ++learned_left[key];
  }
  for (const std::string& key : order) {
    auto left = learned_left.find(key);
    if (left != learned_left.end() && left->second > 0) {
      --left->second;
      continue;
    }
    new_numbers[key].push_back(next++);
  }

  StoreScope scope;
  set_index(table, "Normal");
  bool written = true;
  for (move_first(table); !end_of_table(table) && written; move_next(table)) {
    retrieve(table, record);
    std::deque<std::int32_t>& numbers = new_numbers[content_key(record)];
    if (numbers.empty()) continue;  // cannot happen: both walks see the same records
    const std::int32_t number = numbers.front();
    numbers.pop_front();
    if (ln_of(record) == number) continue;
    record[ln_field] = number;
    written = update(table, record);
  }
  if (!scope.commit() || !written) report_data_file_write_failure(screen_row::message);
  set_index(table, "LEARN");
}

}  // namespace

void learn_account(std::string_view side, std::string_view account_name) {
  if (!settings.kamoku_learn.on() || data_files.account_table == nullptr) return;
  learn_records(data_files.account_table, {{FieldValue{std::string(side)}, FieldValue{std::string(account_name)}}});
}

void learn_description(std::string_view side, std::int32_t account_code, std::string_view description) {
  if (!settings.tekiyou_learn.on() || data_files.description_table == nullptr) return;
  learn_records(data_files.description_table,
                {{FieldValue{std::string(side)}, FieldValue{account_code}, FieldValue{std::string(description)}}});
}

void learn_accounts(const std::vector<std::pair<std::string, std::string>>& used) {
  if (!settings.kamoku_learn.on() || data_files.account_table == nullptr) return;
  std::vector<std::vector<FieldValue>> keys;
  for (const auto& [side, name] : used) keys.push_back({FieldValue{side}, FieldValue{name}});
  learn_records(data_files.account_table, keys);
}

void learn_descriptions(const std::vector<std::tuple<std::string, std::int32_t, std::string>>& used) {
  if (!settings.tekiyou_learn.on() || data_files.description_table == nullptr) return;
  std::vector<std::vector<FieldValue>> keys;
  for (const auto& [side, code, name] : used) keys.push_back({FieldValue{side}, FieldValue{code}, FieldValue{name}});
  learn_records(data_files.description_table, keys);
}

}  // namespace zumoka
