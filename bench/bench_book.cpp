// Making, resuming and removing the benchmarks' books. A book that could not be made says why
// and is never half used: its benchmarks skip with the reason.
#include "bench_book.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "app/program_reset.h"
#include "app/start_up.h"
#include "book/book_configuration.h"
#include "book/data_files.h"
#include "book/ledger_view.h"
#include "book/record_store.h"
#include "settings/configuration.h"
#include "settings/settings.h"
#include "ui/date_number.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"
#include "ui/platform/console.h"
#include "ui/platform/cp932.h"
#include "ui/platform/keyboard.h"

namespace zumoka {
namespace {

// Settings, console and keys as start-up leaves them, with no key waiting.
void start_up_surroundings() {
  // Settings are not part of ProgramSnapshot, so make_book and resume both come through here to
  // drop what an earlier benchmark set, such as its paper or filter options.
  reset_settings();
  reset_console();
  use_scripted_input("");
  init_key_codes("MSB");
  apply_display_mode();
}

// The year's registered descriptions into an open, empty description table, in one transaction.
bool register_descriptions(Table* descriptions, const TradeYear& year) {
  StoreScope scope;
  for (const DescriptionRecord& description : year.descriptions)
    if (!insert(descriptions, to_record(description))) return false;
  return scope.commit();
}

// A new directory under $TMPDIR (else /tmp); empty when none could be made.
std::filesystem::path make_book_directory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zumoka-bench-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern afterwards holds the real
  // path.
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Fills the program state with the book; the reason when it cannot, else "".
std::string make_book(const std::filesystem::path& directory, const BookContents& contents) {
  if (directory.empty()) return "no temporary book directory could be made";
  std::error_code error;
  std::filesystem::current_path(directory, error);
  if (error) return "the book directory could not be made current: " + error.message();

  reset_program();
  start_up_surroundings();
  data_files.ledger_file = "BENCH.95";
  data_files.ledger_year = "1995";
  data_files.account_file = settings.kamokufile;
  data_files.description_file = settings.tekiyoufile;
  if (contents.rows < 0 || contents.rows > data_files.row_limit) return "a ledger holds 0 to 9999 rows";

  data_files.ledger_table = open_table(data_files.ledger_file, ledger_table_layout());
  if (data_files.ledger_table == nullptr) return "the ledger table could not be made: " + last_store_error();
  std::vector<std::int32_t> numbers;
  {
    StoreScope scope;
    for (std::int32_t position = 1; position <= contents.rows; ++position) {
      const LedgerRow row = contents.make_row(position);
      if (!insert(data_files.ledger_table, to_record(row))) return "a ledger row was refused: " + last_store_error();
      numbers.push_back(row.number);
    }
    if (!scope.commit()) return "the ledger rows were not committed: " + last_store_error();
  }
  ledger_view.replace(numbers);

  if (contents.default_accounts) {
    if (create_account_file(data_files.account_file, 25))
      data_files.account_table = open_table(data_files.account_file, account_table_layout());
    if (data_files.account_table == nullptr) return "the account table could not be made: " + last_store_error();
    seed_default_accounts();
    if (create_description_file(data_files.description_file, 25))
      data_files.description_table = open_table(data_files.description_file, description_table_layout());
    if (data_files.description_table == nullptr)
      return "the description table could not be made: " + last_store_error();
    if (!register_descriptions(data_files.description_table, trade_year()))
      return "the descriptions were not registered: " + last_store_error();
    reset_console();  // the wait boxes the files showed while they were made
  }
  return "";
}

}  // namespace

// Both values must lie in 0 to 99. Zero padding makes text order date order: 4 and 15 give "0415".
std::string month_day(int month, int day) {
  return {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
          static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
}

// ---------------------------------------------------------------------------------------
// The working year of a trade.

namespace {

// The same numbers from the same seed on every machine and library (splitmix64; the standard
// distributions are not fixed across libraries).
class SeededNumbers {
 public:
  explicit SeededNumbers(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. bound - 1
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
  // 0 <= x < 1
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  bool chance(double p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

// What a trade's year does with one account: how many of the year's rows fall on it (a weight),
// how many descriptions it has registered, made from its stems with a qualifier, the range of
// its principals (spread evenly on a log scale) and the business rates its rows take.
struct AccountHabit {
  const char* side;
  const char* name;  // as the default accounts have it
  int weight;
  int descriptions;
  std::int32_t principal_low, principal_high;
  std::vector<int> rates;
  std::vector<const char*> stems;
  std::vector<const char*> qualifiers;
};

const std::vector<AccountHabit>& account_habits() {
  static const std::vector<AccountHabit> habits = {
      {"O", "給与賃金", 150, 6, 8000, 25000, {10}, {"日当", "手間賃", "残業代"}, {" ｻﾄｳ", " ﾀﾅｶ", " ｽｽﾞｷ", " 見習い"}},
      {"O", "外注工賃", 250, 24, 10000, 150000, {10},
       {"外注", "左官工事", "電気工事", "塗装工事", "設備工事", "解体"},
       {" 山本組", " ﾏﾙｲ工業", " 大野電設", " ﾀｶﾊｼ塗装", " 北村設備", " 東和"}},
      {"O", "減価償却費", 10, 4, 50000, 400000, {8}, {"軽ﾄﾗ償却", "丸ﾉｺ償却", "ﾊﾟｿｺﾝ償却", "ｺﾝﾌﾟﾚｯｻｰ償却"}, {}},
      {"O", "貸倒金", 2, 1, 30000, 120000, {10}, {"未回収 ﾏﾙｻﾝ"}, {}},
      {"O", "地代家賃", 120, 6, 20000, 90000, {5}, {"家賃", "駐車場代", "資材置場代"}, {" 自宅", " 月極", " 倉庫"}},
      {"O", "利子割引料", 30, 4, 1000, 15000, {10}, {"借入利息", "手形割引料"}, {" 信金", " 国金"}},
      {"O", "租税公課", 100, 12, 200, 60000, {10, 8},
       {"収入印紙", "自動車税", "固定資産税", "事業税", "重量税", "印鑑証明", "住民票"},
       {" 軽ﾄﾗ", " 1期", " 2期", " 市役所", ""}},
      {"O", "荷造運賃", 300, 15, 500, 5000, {10}, {"宅急便", "ゆうﾊﾟｯｸ", "運送料", "梱包材"},
       {" ﾔﾏﾄ", " 佐川", " 郵便局", " 西濃", " 福山"}},
      {"O", "水道光熱費", 200, 10, 2000, 20000, {5}, {"電気代", "ガス代", "水道代", "灯油代"},
       {" 自宅", " 作業場", " 倉庫", ""}},
      {"O", "旅費交通費", 1200, 38, 300, 12000, {8, 10},
       {"ガソリン代", "高速代", "駐車場代", "電車代", "ﾀｸｼｰ代", "軽油代"},
       {" ｺｽﾓ", " ENEOS", " 出光", " ｼｪﾙ", " 厚木IC", " 横浜町田", " 駅前", " 現場", " ﾀｲﾑｽﾞ"}},
      {"O", "通信費", 300, 14, 500, 12000, {8}, {"電話代", "携帯代", "ﾈｯﾄ代", "切手代", "はがき"},
       {" NTT", " ﾄﾞｺﾓ", " au", " ﾌﾟﾛﾊﾞｲﾀﾞ", " 郵便局"}},
      {"O", "広告宣伝費", 100, 12, 3000, 80000, {10}, {"ﾁﾗｼ印刷", "看板", "名刺", "ﾀｳﾝ誌広告", "HP更新"},
       {" 春", " 秋", " ｶﾜｻｷ", " 印刷所"}},
      {"O", "接待交際費", 350, 28, 1000, 30000, {10},
       {"会食", "お中元", "お歳暮", "手土産", "香典", "祝儀", "ゴルフ"},
       {" 山本組", " 施主様", " 大野電設", " 寿司政", " 和民", " 組合"}},
      {"O", "損害保険料", 40, 6, 5000, 80000, {8}, {"自動車保険", "火災保険", "賠償責任保険"}, {" 軽ﾄﾗ", " 作業場", " 年払"}},
      {"O", "修繕費", 200, 20, 2000, 60000, {10, 8}, {"車検", "ﾀｲﾔ交換", "ｵｲﾙ交換", "工具修理", "屋根修理"},
       {" 軽ﾄﾗ", " ﾊﾞﾝ", " ｵｰﾄﾊﾞｯｸｽ", " 丸ﾉｺ", " 作業場"}},
      {"O", "消耗品費", 3500, 70, 100, 15000, {10},
       {"釘", "ビス", "ﾄﾞﾘﾙ刃", "作業手袋", "養生ﾃｰﾌﾟ", "ｺｰｷﾝｸﾞ", "文具", "ｺﾋﾟｰ用紙", "電池", "ﾌﾞﾙｰｼｰﾄ", "墨つぼ",
        "ｻﾝﾄﾞﾍﾟｰﾊﾟｰ", "接着剤", "軍手"},
       {" ｺﾒﾘ", " ｶｲﾝｽﾞ", " ﾓﾉﾀﾛｳ", " ﾎｰﾑｾﾝﾀｰ", " 金物店", " 100均", " ｱｽｸﾙ"}},
      {"O", "福利厚生費", 150, 12, 500, 10000, {10}, {"お茶代", "弁当代", "健康診断", "作業着", "安全靴"},
       {" 現場", " 職人", " 年1回", " ﾜｰｸﾏﾝ"}},
      {"O", "雑費", 1000, 30, 100, 5000, {10}, {"振込手数料", "ｺﾞﾐ処分", "ｸﾘｰﾆﾝｸﾞ", "組合費", "新聞代", "雑品"},
       {" 信金", " 郵貯", " 市", " 組合", " 駅前", ""}},
      {"O", "その他支出", 200, 8, 500, 20000, {10}, {"立替金", "仮払", "預り金返却"}, {" 施主", " 山本組", " 現場"}},
      {"I", "売上高", 800, 34, 10000, 300000, {10},
       {"工事代金", "修繕代", "手間賃", "内装工事", "外壁補修", "屋根工事"},
       {" ｶﾜｻｷﾋﾞﾙ", " 田中邸", " 山本組", " 鈴木様", " ｱｵﾊﾞ不動産", " 北村様", " 市営住宅"}},
      {"I", "アルバイト", 50, 4, 5000, 20000, {10}, {"応援日当", "手伝い"}, {" 山本組", " 大野電設"}},
      {"I", "原稿料", 20, 3, 10000, 50000, {10}, {"原稿料", "寄稿"}, {" 組合報", " 業界誌"}},
      {"I", "印税", 5, 2, 20000, 80000, {10}, {"印税 DIY本", "印税 電子版"}, {}},
      {"I", "その他収入", 50, 5, 100, 30000, {10}, {"預金利息", "作業屑売却", "雑収入"}, {" 信金", " 鉄くず", ""}},
  };
  return habits;
}

// Remarks as a tradesman writes them beside a description.
const std::vector<const char*>& remark_texts() {
  static const std::vector<const char*> remarks = {
      "現場:田中邸", "現場:ｶﾜｻｷﾋﾞﾙ", "領収書なし", "ｶｰﾄﾞ払い", "振込", "現金", "立替", "社用車", "軽ﾄﾗ",
      "ﾚｼｰﾄ", "月末締め", "分割1/3", "分割2/3", "分割3/3", "ｻﾝﾌﾟﾙ", "返品あり", "値引後", "前年分",
      "見積No.128", "請求書待ち", "施主立会い", "雨天中止分", "追加工事", "材料支給",
  };
  return remarks;
}

// The bytes a description may have: short enough to read in the page's column, long enough
// to say what it was.
constexpr std::size_t shortest_description = 6, longest_description = 20;

// The descriptions registered for one account: stem + qualifier combinations of 6 to 20
// bytes, each once, picked in a seeded order.
std::vector<std::string> descriptions_of(const AccountHabit& habit, SeededNumbers& numbers) {
  std::vector<std::string> candidates;
  for (const char* stem : habit.stems) {
    const std::string base = cp932_literal(stem);
    if (habit.qualifiers.empty()) candidates.push_back(base);
    for (const char* qualifier : habit.qualifiers) candidates.push_back(base + cp932_literal(qualifier));
  }
  std::erase_if(candidates, [](const std::string& text) {
    return text.size() < shortest_description || text.size() > longest_description;
  });
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (std::size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[numbers.below(static_cast<std::uint32_t>(i))]);
  if (candidates.size() > static_cast<std::size_t>(habit.descriptions)) candidates.resize(static_cast<std::size_t>(habit.descriptions));
  return candidates;
}

// A principal within the account's range, even on a log scale, rounded as receipts are.
std::int32_t principal_between(std::int32_t low, std::int32_t high, SeededNumbers& numbers) {
  const double value = low * std::pow(static_cast<double>(high) / low, numbers.unit());
  const std::int32_t step = value >= 50000 ? 1000 : value >= 5000 ? 100 : 10;
  return std::max(step, static_cast<std::int32_t>(value) / step * step);
}

// Days of a year of 1995's calendar, as MMDD, for day 0 .. 364.
std::string date_of_day(int day) {
  static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (day >= month_days[month]) day -= month_days[month++];
  return month_day(month + 1, day + 1);
}

}  // namespace

TradeYear make_trade_year(std::uint64_t seed, std::int32_t rows, int years_back) {
  SeededNumbers numbers(seed);
  TradeYear year;
  struct AccountUse {
    const AccountHabit* habit;
    std::int32_t code;
    std::vector<std::size_t> descriptions;  // into year.descriptions
    std::vector<std::int32_t> registered_amounts;
  };
  std::vector<AccountUse> uses;
  int total_weight = 0;
  std::int32_t code = 0;
  for (const AccountHabit& habit : account_habits()) {
    AccountUse use{&habit, ++code, {}, {}};
    for (const std::string& text : descriptions_of(habit, numbers)) {
      DescriptionRecord description;
      description.ln = static_cast<std::int32_t>(year.descriptions.size()) + 1;
      description.kcd = use.code;
      description.io = habit.side;
      description.tname = align_left(text, 30);
      // A fixed charge (rent, a subscription) is registered with its amount; most are names.
      const bool fixed = numbers.chance(0.2);
      description.kingaku = fixed ? principal_between(habit.principal_low, habit.principal_high, numbers) : 0;
      description.wariai = habit.rates[numbers.below(static_cast<std::uint32_t>(habit.rates.size()))];
      use.descriptions.push_back(year.descriptions.size());
      year.descriptions.push_back(description);
    }
    total_weight += habit.weight;
    uses.push_back(std::move(use));
  }

  // Each year its own rows on the same registered descriptions.
  if (years_back != 0) numbers = SeededNumbers(seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(years_back)));

  // The rows' dates in order, a few typed in late: those land among the rows of a later day.
  std::vector<int> days(static_cast<std::size_t>(rows));
  for (int& day : days) day = static_cast<int>(numbers.below(365));
  std::sort(days.begin(), days.end());
  for (std::size_t i = 0; i + 1 < days.size(); ++i) {
    if (numbers.chance(0.02)) std::swap(days[i], days[std::min(days.size() - 1, i + 1 + numbers.below(60))]);
  }

  std::int64_t balance = 1'500'000;
  const std::int32_t marked_new_from = rows - rows / 60;  // typed since the last renumbering
  for (std::int32_t number = 1; number <= rows; ++number) {
    int pick = static_cast<int>(numbers.below(static_cast<std::uint32_t>(total_weight)));
    std::size_t which = 0;
    while (pick >= uses[which].habit->weight) pick -= uses[which++].habit->weight;
    const AccountUse& use = uses[which];
    const AccountHabit& habit = *use.habit;
    // Descriptions are used unevenly: the square of an even pick favours the first ones.
    const double skew = numbers.unit();
    const DescriptionRecord& description =
        year.descriptions[use.descriptions[static_cast<std::size_t>(skew * skew * static_cast<double>(use.descriptions.size()))]];

    LedgerRow row;
    row.number = number;
    row.hizuke = date_of_day(days[static_cast<std::size_t>(number - 1)]);
    row.io = habit.side;
    row.kamoku = align_left(cp932_literal(habit.name), 10);
    row.tekiyou = description.tname;
    row.bikou = align_left(numbers.chance(0.25) ? cp932_literal(remark_texts()[numbers.below(
                                                      static_cast<std::uint32_t>(remark_texts().size()))])
                                                : std::string(),
                           30);
    const bool income = row.io == "I";
    row.motokin = description.kingaku != 0 ? description.kingaku
                                           : principal_between(habit.principal_low, habit.principal_high, numbers);
    row.wariai = income ? 10 : description.wariai;
    row.kingaku = row.motokin * row.wariai / 10;
    if (income && numbers.chance(0.05)) row.mark |= mark_credit_sale;
    if (!income && numbers.chance(0.01)) row.mark |= mark_credit_purchase;
    if (number >= marked_new_from) row.mark |= mark_new;
    if (numbers.chance(0.005)) row.mark |= mark_changed;
    if ((row.mark & (mark_credit_sale | mark_credit_purchase)) == 0) balance += income ? row.kingaku : -row.kingaku;
    row.zankin = static_cast<std::int32_t>(balance);
    row.nendo = "1995";
    year.rows.push_back(std::move(row));
  }
  return year;
}

const TradeYear& trade_year() {
  static const TradeYear year = make_trade_year();
  return year;
}

LedgerRow trade_year_row(std::int32_t position) { return trade_year().rows.at(static_cast<std::size_t>(position - 1)); }

std::string trade_year_journal(const TradeYear& year, std::string_view year_text) {
  std::string journal;
  journal.reserve(year.rows.size() * 96);
  for (const LedgerRow& row : year.rows) {
    const std::string account = cp932_to_utf8(trim_both(row.kamoku));
    const std::string amount = std::to_string(row.kingaku);
    journal += std::string(year_text) + "/" + row.hizuke.substr(0, 2) + "/" + row.hizuke.substr(2, 2) + " " +
               cp932_to_utf8(trim_both(row.tekiyou));
    if (const std::string remark = trim_both(row.bikou); !remark.empty()) journal += "  ; " + cp932_to_utf8(remark);
    journal += '\n';
    if (row.io == "I") {
      journal += "    assets:cash  " + amount + "\n    income:" + account + "\n\n";
    } else {
      journal += "    expenses:" + account + "  " + amount + "\n    assets:cash\n\n";
    }
  }
  return journal;
}

std::string write_trade_year_book(const std::string& folder, const std::string& ledger_name, const TradeYear& year) {
  const ProgramSnapshot before = ProgramSnapshot::take();
  std::error_code error;
  const std::filesystem::path previous_directory = std::filesystem::current_path(error);
  std::filesystem::current_path(folder, error);
  if (error) return folder + ": " + error.message();
  std::string problem;
  auto fail = [&problem](std::string what) {
    if (problem.empty()) problem = std::move(what) + ": " + last_store_error();
  };
  reset_program();
  start_up_surroundings();
  // As a start after the last year's normal end: the earlier years' ledgers, left whole, are
  // recorded again at this end.
  data_files.left_whole = files_left_at_normal_end();
  settings.datafile = ledger_name;
  read_configuration_file();  // the files' names as the program takes them
  if (std::filesystem::exists(ledger_name)) problem = ledger_name + " is there already";
  if (problem.empty()) {
    Table* ledger = open_table(data_files.ledger_file, ledger_table_layout());
    if (ledger == nullptr) fail("the ledger could not be made");
    StoreScope scope;
    for (std::size_t i = 0; ledger != nullptr && problem.empty() && i < year.rows.size(); ++i)
      if (!insert(ledger, to_record(year.rows[i]))) fail("a ledger row was refused");
    if (ledger != nullptr && problem.empty() && !scope.commit()) fail("the ledger rows were not committed");
  }
  if (problem.empty() && !std::filesystem::exists(data_files.account_file)) {
    if (create_account_file(data_files.account_file, 25))
      data_files.account_table = open_table(data_files.account_file, account_table_layout());
    if (data_files.account_table == nullptr) fail("the account table could not be made");
    else seed_default_accounts();
  }
  if (problem.empty() && !std::filesystem::exists(data_files.description_file)) {
    if (create_description_file(data_files.description_file, 25))
      data_files.description_table = open_table(data_files.description_file, description_table_layout());
    if (data_files.description_table == nullptr || !register_descriptions(data_files.description_table, year))
      fail("the descriptions were not registered");
  }
  close_all_tables();
  // The book as a normal end leaves it (run marker "OFF", the files' states beside it), as a
  // user's book is found between runs.
  if (problem.empty()) record_normal_end();
  reset_console();
  before.restore();
  std::filesystem::current_path(previous_directory, error);
  return problem;
}

// The values must follow the member order of ProgramSnapshot. Tables are held as pointers, so a
// snapshot is usable only while they stay open, and restoring it does not undo changes to stored
// rows.
ProgramSnapshot ProgramSnapshot::take() { return {state, data_files, ledger_view, ledger_page, pick_lists}; }

void ProgramSnapshot::restore() const {
  state = session;
  data_files = files;
  ledger_view = view;
  ledger_page = page;
  pick_lists = lists;
}

// The earlier state and directory are captured before make_book replaces them. made_ is taken even
// after a failure, so ledger() always has a snapshot to read.
BenchBook::BenchBook(BookContents contents)
    : previous_state_(std::make_unique<ProgramSnapshot>(ProgramSnapshot::take())) {
  std::error_code ignored;
  previous_directory_ = std::filesystem::current_path(ignored);
  directory_ = make_book_directory();
  problem_ = make_book(directory_, contents);
  made_ = std::make_unique<ProgramSnapshot>(ProgramSnapshot::take());
}

BenchBook::~BenchBook() {
  close_all_tables();
  previous_state_->restore();
  std::error_code ignored;
  // The book directory is left before it is removed. The error_code forms report a failure instead
  // of throwing out of the destructor.
  if (!previous_directory_.empty()) std::filesystem::current_path(previous_directory_, ignored);
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

// SkipWithError does not leave the benchmark function, so the caller must return on false.
bool BenchBook::ready(benchmark::State& bench) const {
  if (!ready()) bench.SkipWithError(problem_.c_str());
  return ready();
}

bool BenchBook::resume(benchmark::State& bench) {
  if (!ready(bench)) return false;
  std::error_code error;
  std::filesystem::current_path(directory_, error);
  if (error) {
    bench.SkipWithError(("the book directory is gone: " + error.message()).c_str());
    return false;
  }
  start_up_surroundings();
  // Restored last, so that anything the start-up calls did to the program state is overwritten. A
  // benchmark's own settings and filters must be set after resume returns.
  made_->restore();
  return true;
}

}  // namespace zumoka
