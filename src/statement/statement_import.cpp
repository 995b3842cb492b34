// Preparing and storing a statement import. Keeps true: an import stores every row it takes or
// none, in one transaction with the accounts and descriptions it registers, the learning orders
// it moves and the digests that keep a row from coming in twice; the view, the record count
// and new_rows_flag follow only what the store committed.
#include "statement/statement_import.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "book/data_files.h"
#include "book/learning.h"
#include "book/new_rows.h"
#include "book/record_store.h"
#include "core/entry_write.h"
#include "core/pickers.h"
#include "core/program_state.h"
#include "core/view_builder.h"
#include "settings/settings.h"
#include "statement/rule_matching.h"
#include "statement/statement_digests.h"
#include "statement/statement_rules.h"
#include "ui/date_number.h"
#include "ui/file_helpers.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"
#include "ui/screen_rows.h"

namespace zumoka {

namespace {

constexpr int message_width = 70;

int ledger_year_number() {
  int year = 0;
  for (char c : data_files.ledger_year)
    if (c >= '0' && c <= '9') year = year * 10 + (c - '0');
  return year;
}

std::optional<std::string> read_named_file(std::string_view name, const std::string& kind, std::string& message) {
  const std::string file = trim_both(name);
  if (!is_regular_file(file)) {
    message = kind + "「"_sj + name_for_message(file, message_width - 20) + "」がありません."_sj;
    return std::nullopt;
  }
  std::optional<std::string> bytes = read_file_bytes(file);
  if (!bytes) message = unreadable_file_message(file);
  return bytes;
}

// Registers what the rows name and is not registered yet, as entry does: an unknown account
// with the next free code, an unknown description (while its account has fewer than 200) with
// no amount and the row's rate; then each account and description used moves to the front of
// its learning order, the last row's first. The account codes of the rows, in their order;
// nullopt when an account could not be registered (every code in use) or a write failed.
std::optional<std::vector<std::int32_t>> register_names(const std::vector<const ImportLine*>& lines, std::string& message) {
  std::map<std::pair<std::string, std::string>, std::int32_t> codes;
  std::vector<std::int32_t> row_codes;
  for (const ImportLine* line : lines) {
    const auto key = std::make_pair(line->row.side, line->account);
    auto found = codes.find(key);
    if (found == codes.end()) {
      std::optional<AccountRecord> account = find_account(line->row.side, line->account);
      if (!account) {
        register_account(line->row.side, line->account);
        if (!(account = find_account(line->row.side, line->account))) {
          message = "科目「"_sj + line->account + "」を登録できません."_sj;
          return std::nullopt;
        }
      }
      found = codes.emplace(key, account->cd).first;
    }
    row_codes.push_back(found->second);
  }
  std::set<std::tuple<std::string, std::int32_t, std::string>> described;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ImportLine& line = *lines[i];
    if (!described.emplace(line.row.side, row_codes[i], line.description).second) continue;
    if (find_description(line.row.side, row_codes[i], line.description)) continue;
    if (build_description_list(line.row.side, row_codes[i], PickListKind::entry) >= descriptions_per_account) continue;
    DescriptionRecord description;
    description.kcd = row_codes[i];
    description.io = line.row.side;
    description.tname = align_left(line.description, 30);
    description.kingaku = 0;
    description.wariai = line.rate;
    if (!insert(data_files.description_table, to_record(description))) return std::nullopt;
  }
  // The learning orders: what the import used last comes first, as if each row had been
  // entered in its turn. Names are given most recent first, each once.
  std::vector<std::pair<std::string, std::string>> accounts;
  std::vector<std::tuple<std::string, std::int32_t, std::string>> descriptions;
  std::set<std::pair<std::string, std::string>> seen_accounts;
  std::set<std::tuple<std::string, std::int32_t, std::string>> seen_descriptions;
  for (std::size_t i = lines.size(); i-- > 0;) {
    const ImportLine& line = *lines[i];
    if (seen_accounts.emplace(line.row.side, line.account).second)
      accounts.emplace_back(line.row.side, align_left(line.account, 10));
    if (seen_descriptions.emplace(line.row.side, row_codes[i], line.description).second &&
        find_description(line.row.side, row_codes[i], line.description))
      descriptions.emplace_back(line.row.side, row_codes[i], align_left(line.description, 30));
  }
  learn_accounts(accounts);
  learn_descriptions(descriptions);
  return row_codes;
}

// The ledger row a line becomes, its amount from the principal and rate as entry computes it;
// an income row without MOTOIN "ON" takes its sum as the amount at the full rate.
LedgerRow ledger_row_of(const ImportLine& line) {
  LedgerRow row;
  row.hizuke = line.row.hizuke;
  row.io = line.row.side;
  row.kamoku = align_left(line.account, 10);
  row.tekiyou = align_left(line.description, 30);
  row.bikou = align_left(line.remark, 30);
  const bool principal_and_rate = line.row.side == "O" || income_rows_take_principal();
  row.motokin = line.row.amount;
  row.wariai = principal_and_rate ? line.rate : 10;
  row.kingaku = amount_from_principal(row.motokin, row.wariai).value_or(row.motokin);
  return row;
}

}  // namespace

bool is_stored(const ImportLine& line) {
  return !line.skipped && !line.already_there && !line.account.empty() && !line.description.empty();
}

PreparedImport prepare_statement_lines(std::string_view statement_bytes, std::string_view rules_bytes) {
  PreparedImport prepared;
  const RulesRead rules = read_rules(rules_bytes);
  if (!rules.ok) {
    prepared.message = rules.message;
    return prepared;
  }
  StatementRead read = read_statement(statement_bytes, rules.rules, ledger_year_number(), data_files.row_limit);
  if (!read.ok) {
    prepared.message = read.line > 0 ? "明細の"_sj + read.message : read.message;
    return prepared;
  }
  const std::vector<bool> taken = taken_before(data_files.ledger_table, read.rows);
  prepared.lines.reserve(read.rows.size());
  for (std::size_t i = 0; i < read.rows.size(); ++i) {
    ImportLine line;
    line.row = std::move(read.rows[i]);
    line.already_there = taken[i];
    const int rule = matching_rule(rules.rules.rules, line.row);
    if (rule != no_rule) {
      const MatchRule& matched = rules.rules.rules[static_cast<std::size_t>(rule)];
      line.rule_line = matched.line;
      line.account = matched.account;
      line.description = matched.description;
      line.rate = matched.rate;
      line.remark = matched.remark;
    }
    prepared.lines.push_back(std::move(line));
  }
  std::stable_sort(prepared.lines.begin(), prepared.lines.end(),
                   [](const ImportLine& a, const ImportLine& b) { return a.row.hizuke < b.row.hizuke; });
  prepared.other_year = read.other_year;
  prepared.without_money = read.without_money;
  prepared.ok = true;
  return prepared;
}

PreparedImport prepare_statement_import(std::string_view statement_file, std::string_view rules_file) {
  PreparedImport prepared;
  const std::optional<std::string> rules = read_named_file(rules_file, "ﾙｰﾙﾌｧｲﾙ"_sj, prepared.message);
  if (!rules) return prepared;
  const std::optional<std::string> statement = read_named_file(statement_file, "明細ﾌｧｲﾙ"_sj, prepared.message);
  if (!statement) return prepared;
  return prepare_statement_lines(*statement, *rules);
}

StoredImport store_statement_lines(const std::vector<ImportLine>& lines) {
  StoredImport result;
  std::vector<const ImportLine*> taken;
  for (const ImportLine& line : lines)
    if (is_stored(line)) taken.push_back(&line);
  if (taken.empty()) {
    result.ok = true;
    return result;
  }
  Table* ledger = data_files.ledger_table;
  if (ledger == nullptr || data_files.account_table == nullptr || data_files.description_table == nullptr) {
    result.message = "ﾃﾞｰﾀﾌｧｲﾙへの書き込みに失敗しました."_sj;
    return result;
  }
  // Every row fits, or none is written: the ledger's row limit and the highest NUMBER.
  const int room = data_files.row_limit - record_count(ledger);
  if (static_cast<int>(taken.size()) > room) {
    const int line = taken[static_cast<std::size_t>(std::max(room, 0))]->row.line;
    result.message = "明細の"_sj + std::to_string(line) + "行目で出納帳の行数の上限("_sj +
                     std::to_string(data_files.row_limit) + "行)を超えます."_sj;
    return result;
  }
  if (highest_ledger_row().number + static_cast<std::int64_t>(taken.size()) > highest_row_number) {
    result.message = "番号が9999を超えます. HOME/CLRで番号を整理してください."_sj;
    return result;
  }

  std::vector<LedgerRow> rows;
  rows.reserve(taken.size());
  for (const ImportLine* line : taken) rows.push_back(ledger_row_of(*line));
  std::vector<const StatementRow*> digests;
  digests.reserve(taken.size());
  for (const ImportLine* line : taken) digests.push_back(&line->row);

  bool written = false;
  {
    StoreScope scope;
    bool ok = register_names(taken, result.message).has_value();
    NewRowPolicy policy;
    policy.year = policy.balance = NewRowPolicy::From::highest_row;
    ok = ok && append_ledger_rows(rows, policy).taken == static_cast<int>(taken.size());
    ok = ok && record_taken(ledger, digests);
    if (ok) {
      written = scope.commit();
    } else {
      scope.abandon();
    }
  }
  if (!written) {
    // The view may have taken rows the store then gave back: it is built again from the table.
    build_view(screen_row::message);
    if (result.message.empty()) result.message = "ﾃﾞｰﾀﾌｧｲﾙへの書き込みに失敗しました."_sj;
    return result;
  }
  state.new_rows_flag = 1;
  result.ok = true;
  result.stored = static_cast<int>(taken.size());
  return result;
}

}  // namespace zumoka
