// The lines of the two forms (marks and names given in UTF-8 here, held in CP932). Keeps true: every sum names only lines of its own form that stand
// before it or are filled without a sum, so the figures can be made in one pass in line order
// after the accounts and typed figures are in; every form has one 雑費 line and the line
// unplaced income goes to.
#include "yearend/statement_forms.h"

#include "ui/platform/cp932.h"

namespace zumoka {

namespace {

// A line filled from account totals keeps two texts: `name` is the label shown on the form, `line`
// the key an account carries in the account-to-line table. They may differ: purchases are labelled
// 仕入金額(製品製造原価) but found under 仕入金額, so a label can change without touching the user's file while
// a key cannot.
FormLine accounts(std::string_view id, const char* mark, const std::string& name, const std::string& line) {
  return FormLine{id, cp932_literal(mark), name, LineFill::accounts, line};
}
// Label and key are one text here, so rewording such a line also changes the key;
// account_line_names and the built-in table must then change with it, or accounts still carrying
// the old key no longer match this line.
FormLine same_name(std::string_view id, const char* mark, const std::string& name) {
  return accounts(id, mark, name, name);
}
// The name stays empty because the expense account placed here brings its own, the user's line
// name from the table.
FormLine blank(std::string_view id, const char* mark) { return FormLine{id, cp932_literal(mark), "", LineFill::blank}; }
// `capped_by` is the id of the line whose figure limits this one; empty means no limit. The empty
// braces stand for the list of sum terms, so that the cap lands in the field after it.
FormLine typed(std::string_view id, const char* mark, const std::string& name, std::string_view capped_by = "") {
  return FormLine{id, cp932_literal(mark), name, LineFill::typed, "", {}, capped_by};
}
// Each term is the id of another line and the factor its figure is taken with, 1 to add and -1 to
// subtract.
FormLine sum(std::string_view id, const char* mark, const std::string& name, std::vector<SumTerm> terms) {
  return FormLine{id, cp932_literal(mark), name, LineFill::sum, "", std::move(terms)};
}
// Takes no accounts, typed figure or sum; it only holds its mark, and a name if it has one, in the
// form's order.
FormLine none(std::string_view id, const char* mark, const std::string& name) {
  return FormLine{id, cp932_literal(mark), name, LineFill::none};
}

// The key both forms and account_line_names share for purchases; the forms show a longer label.
const std::string& purchases_line() { return "仕入金額"_sj; }

// The 収支内訳書 (一般用): income ①-④, cost of sales ⑤-⑨, ⑩, expenses ⑪-⑯ and the other
// expenses of ⑰ (イ-タ, with three lines left blank), ⑱-㉑.
std::vector<FormLine> white_lines() {
  // Opening stock 100, purchases 500 and closing stock 80 give subtotal 600 and cost 520; income
  // 1000 then gives gross 480, and expenses 300 leave 180 before the deduction. Lines イ to ヨ reach
  // 経費計 only through other_subtotal, so naming one of them there as well would count it twice. A
  // new expense line has to be added to one of the two sums or it is left out of the result.
  return {
      accounts("sales", "1", sales_line(), sales_line()),
      typed("KAJISYOUHI", "2", "家事消費"_sj),
      accounts("other", "3", other_income_line(), other_income_line()),
      sum("income", "4", "計"_sj, {{"sales", 1}, {"KAJISYOUHI", 1}, {"other", 1}}),
      typed("KISYU_TANAOROSHI", "5", "期首商品(製品)棚卸高"_sj),
      accounts("purchases", "6", "仕入金額(製品製造原価)"_sj, purchases_line()),
      sum("subtotal", "7", "小計"_sj, {{"KISYU_TANAOROSHI", 1}, {"purchases", 1}}),
      typed("KIMATSU_TANAOROSHI", "8", "期末商品(製品)棚卸高"_sj),
      sum("cost", "9", "差引原価"_sj, {{"subtotal", 1}, {"KIMATSU_TANAOROSHI", -1}}),
      sum("gross", "10", "差引金額"_sj, {{"income", 1}, {"cost", -1}}),
      same_name("wages", "11", "給料賃金"_sj),
      same_name("outsourcing", "12", "外注工賃"_sj),
      same_name("depreciation", "13", "減価償却費"_sj),
      same_name("bad_debts", "14", "貸倒金"_sj),
      same_name("rent", "15", "地代家賃"_sj),
      same_name("interest", "16", "利子割引料"_sj),
      none("other_expenses", "17", "その他の経費"_sj),
      same_name("taxes", "イ", "租税公課"_sj),
      same_name("packing", "ロ", "荷造運賃"_sj),
      same_name("utilities", "ハ", "水道光熱費"_sj),
      same_name("travel", "ニ", "旅費交通費"_sj),
      same_name("communication", "ホ", "通信費"_sj),
      same_name("advertising", "ヘ", "広告宣伝費"_sj),
      same_name("entertainment", "ト", "接待交際費"_sj),
      same_name("insurance", "チ", "損害保険料"_sj),
      same_name("repairs", "リ", "修繕費"_sj),
      same_name("supplies", "ヌ", "消耗品費"_sj),
      same_name("welfare", "ル", "福利厚生費"_sj),
      blank("blank_wo", "ヲ"),
      blank("blank_wa", "ワ"),
      blank("blank_ka", "カ"),
      accounts("miscellaneous", "ヨ", miscellaneous_line(), miscellaneous_line()),
      sum("other_subtotal", "タ", "小計"_sj,
          {{"taxes", 1}, {"packing", 1}, {"utilities", 1}, {"travel", 1}, {"communication", 1},
           {"advertising", 1}, {"entertainment", 1}, {"insurance", 1}, {"repairs", 1}, {"supplies", 1},
           {"welfare", 1}, {"blank_wo", 1}, {"blank_wa", 1}, {"blank_ka", 1}, {"miscellaneous", 1}}),
      sum("expenses", "18", "経費計"_sj,
          {{"wages", 1}, {"outsourcing", 1}, {"depreciation", 1}, {"bad_debts", 1}, {"rent", 1}, {"interest", 1},
           {"other_subtotal", 1}}),
      sum("before_deduction", "19", "専従者控除前の所得金額"_sj, {{"gross", 1}, {"expenses", -1}}),
      typed("SENJYUSYA_KOUJYO", "20", "専従者控除"_sj, "before_deduction"),
      sum("result", "21", "所得金額"_sj, {{"before_deduction", 1}, {"SENJYUSYA_KOUJYO", -1}}),
  };
}

// The 損益計算書 of the 青色申告決算書 (一般用): ① (with the figures it is made of under it),
// the cost of sales ②-⑥, ⑦, the expenses ⑧-㉜ (six lines left blank), ㉝, the reserves
// ㉞-㊵ and ㊶-㊸.
std::vector<FormLine> blue_lines() {
  // The id "sales" is the sum here, while on the white form it is the account line; the account
  // line here is sales_accounts. That sum may stand above its three parts because none of them is
  // a sum. Family wages stay out of the expenses of 32 and are subtracted through reserves_in: net
  // 180, reserves back 20, family wages 60 and a new reserve of 30 give 180 + 20 - 90 = 110 before
  // the deduction.
  return {
      sum("sales", "1", "売上(収入)金額(雑収入を含む)"_sj, {{"sales_accounts", 1}, {"KAJISYOUHI", 1}, {"other", 1}}),
      accounts("sales_accounts", "", "(うち売上)"_sj, sales_line()),
      typed("KAJISYOUHI", "", "(うち家事消費)"_sj),
      accounts("other", "", "(うち雑収入)"_sj, other_income_line()),
      typed("KISYU_TANAOROSHI", "2", "期首商品(製品)棚卸高"_sj),
      accounts("purchases", "3", "仕入金額(製品製造原価)"_sj, purchases_line()),
      sum("subtotal", "4", "小計"_sj, {{"KISYU_TANAOROSHI", 1}, {"purchases", 1}}),
      typed("KIMATSU_TANAOROSHI", "5", "期末商品(製品)棚卸高"_sj),
      sum("cost", "6", "差引原価"_sj, {{"subtotal", 1}, {"KIMATSU_TANAOROSHI", -1}}),
      sum("gross", "7", "差引金額"_sj, {{"sales", 1}, {"cost", -1}}),
      same_name("taxes", "8", "租税公課"_sj),
      same_name("packing", "9", "荷造運賃"_sj),
      same_name("utilities", "10", "水道光熱費"_sj),
      same_name("travel", "11", "旅費交通費"_sj),
      same_name("communication", "12", "通信費"_sj),
      same_name("advertising", "13", "広告宣伝費"_sj),
      same_name("entertainment", "14", "接待交際費"_sj),
      same_name("insurance", "15", "損害保険料"_sj),
      same_name("repairs", "16", "修繕費"_sj),
      same_name("supplies", "17", "消耗品費"_sj),
      same_name("depreciation", "18", "減価償却費"_sj),
      same_name("welfare", "19", "福利厚生費"_sj),
      same_name("wages", "20", "給料賃金"_sj),
      same_name("outsourcing", "21", "外注工賃"_sj),
      same_name("interest", "22", "利子割引料"_sj),
      same_name("rent", "23", "地代家賃"_sj),
      same_name("bad_debts", "24", "貸倒金"_sj),
      blank("blank_25", "25"),
      blank("blank_26", "26"),
      blank("blank_27", "27"),
      blank("blank_28", "28"),
      blank("blank_29", "29"),
      blank("blank_30", "30"),
      accounts("miscellaneous", "31", miscellaneous_line(), miscellaneous_line()),
      sum("expenses", "32", "計"_sj,
          {{"taxes", 1}, {"packing", 1}, {"utilities", 1}, {"travel", 1}, {"communication", 1}, {"advertising", 1},
           {"entertainment", 1}, {"insurance", 1}, {"repairs", 1}, {"supplies", 1}, {"depreciation", 1},
           {"welfare", 1}, {"wages", 1}, {"outsourcing", 1}, {"interest", 1}, {"rent", 1}, {"bad_debts", 1},
           {"blank_25", 1}, {"blank_26", 1}, {"blank_27", 1}, {"blank_28", 1}, {"blank_29", 1}, {"blank_30", 1},
           {"miscellaneous", 1}}),
      sum("net", "33", "差引金額"_sj, {{"gross", 1}, {"expenses", -1}}),
      typed("KASHIDAORE_MODOSHI", "34", "貸倒引当金"_sj),
      none("reserve_back_other", "35", ""),
      sum("reserves_back", "36", "計"_sj, {{"KASHIDAORE_MODOSHI", 1}}),
      same_name("family_wages", "37", "専従者給与"_sj),
      typed("KASHIDAORE_KURIIRE", "38", "貸倒引当金"_sj),
      none("reserve_in_other", "39", ""),
      sum("reserves_in", "40", "計"_sj, {{"family_wages", 1}, {"KASHIDAORE_KURIIRE", 1}}),
      sum("before_deduction", "41", "青色申告特別控除前の所得金額"_sj,
          {{"net", 1}, {"reserves_back", 1}, {"reserves_in", -1}}),
      typed("AOIRO_KOUJYO", "42", "青色申告特別控除額"_sj, "before_deduction"),
      sum("result", "43", "所得金額"_sj, {{"before_deduction", 1}, {"AOIRO_KOUJYO", -1}}),
  };
}

}  // namespace

// Both lists are built on the first call, whichever form is asked for, and stay unchanged
// afterwards, so callers may keep the reference. Any value other than white gives the blue form.
const std::vector<FormLine>& form_lines(StatementForm form) {
  static const std::vector<FormLine> white = white_lines();
  static const std::vector<FormLine> blue = blue_lines();
  return form == StatementForm::white ? white : blue;
}

const std::string& form_title(StatementForm form) {
  return form == StatementForm::white ? "収支内訳書(一般用)"_sj : "青色申告決算書(一般用)"_sj;
}

// One list serves both forms, though 専従者給与 has a line only on the blue one. The table reader takes
// an account's side from here and treats a name it does not find as an expense line. Were その他の収入
// missing, a file line "印税 = その他の収入" would be looked up as an expense account and refused.
const std::vector<AccountLineName>& account_line_names() {
  static const std::vector<AccountLineName> names = [] {
    // Only the first two names take income. The names are keys, not labels, and must equal the
    // forms' keys byte for byte in CP932; 雑費 is spelled out below and has to match
    // miscellaneous_line().
    std::vector<AccountLineName> lines = {{sales_line(), "I"}, {other_income_line(), "I"}, {purchases_line(), "O"}};
    for (const char* name : {"給料賃金", "外注工賃", "減価償却費", "貸倒金", "地代家賃", "利子割引料", "租税公課",
                             "荷造運賃", "水道光熱費", "旅費交通費", "通信費", "広告宣伝費", "接待交際費",
                             "損害保険料", "修繕費", "消耗品費", "福利厚生費", "雑費", "専従者給与"})
      lines.push_back({cp932_literal(name), "O"});
    return lines;
  }();
  return names;
}

// Users write this key in their table file, so changing it would make existing files name an
// unknown line.
const std::string& sales_line() { return "売上(収入)金額"_sj; }
// The built-in table gathers four income accounts under this key.
const std::string& other_income_line() { return "その他の収入"_sj; }
const std::string& miscellaneous_line() { return "雑費"_sj; }

}  // namespace zumoka
