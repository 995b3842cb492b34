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

// Makes the record found by `normal_key` first in the learning order of `table`. A record that
// is not there is an index inconsistency and ends the program.
void learn_record(Table* table, const std::vector<FieldValue>& normal_key) {
  set_index(table, "Normal");
  seek_equal(table, normal_key);
  Record learned;
  if (!retrieve(table, learned)) {
    report_search_failure();
    throw FatalEnd{};
  }
  const std::string learned_key = content_key(learned);

  // The learning order as it stands.
  set_index(table, "LEARN");
  std::vector<std::string> order;
  order.reserve(static_cast<std::size_t>(record_count(table)));
  Record record;
  for (move_first(table); !end_of_table(table); move_next(table)) {
    retrieve(table, record);
    order.push_back(content_key(record));
  }
  if (!order.empty() && order.front() == learned_key && ln_of(learned) == 1) return;

  // New numbers by content: the learned record 1, the others 2, 3, ... in their order.
  std::map<std::string, std::deque<std::int32_t>> new_numbers;
  new_numbers[learned_key].push_back(1);
  bool learned_seen = false;
  std::int32_t next = 2;
  for (const std::string& key : order) {
    if (!learned_seen && key == learned_key) {
      learned_seen = true;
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
  if (!scope.commit() || !written) report_data_file_write_failure(24);
  set_index(table, "LEARN");
}

}  // namespace

void learn_account(std::string_view side, std::string_view account_name) {
  if (!settings.kamoku_learn.on() || data_files.account_table == nullptr) return;
  learn_record(data_files.account_table, {FieldValue{std::string(side)}, FieldValue{std::string(account_name)}});
}

void learn_description(std::string_view side, std::int32_t account_code, std::string_view description) {
  if (!settings.tekiyou_learn.on() || data_files.description_table == nullptr) return;
  learn_record(data_files.description_table,
               {FieldValue{std::string(side)}, FieldValue{account_code}, FieldValue{std::string(description)}});
}

}  // namespace zumoka
