// Rules files: a whole file read into its directives, the files refused with their line, the
// rule a row falls under (width, case, order, side, regex, none), and a rule written back for a
// row set by hand reading as the same rule.
#include "statement/statement_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/rule_matching.h"
#include "statement/statement_reader.h"
#include "ui/platform/cp932.h"
#include "ui/platform/file_system.h"

namespace zumoka {
namespace {

// Turns a UTF-8 literal into CP932 bytes; value() fails the test when that is not possible.
std::string sj(std::string_view utf8) { return utf8_to_cp932(utf8).value(); }

// One file uses each directive that can stand together with the others, so a directive that
// disturbs its neighbour shows up as well as one that is misread.
TEST(StatementRules, AWholeFileReadsIntoItsDirectivesAndRules) {
  const std::string file = sj(
      "; 〇〇銀行 普通預金\r\n"
      "' skip the two heading lines\r\n"
      "skip 2\r\n"
      "encoding cp932\r\n"
      "separator tab\r\n"
      "footer 1\r\n"
      "date 1\r\n"
      "out 3\r\n"
      "in ４\r\n"
      "text 2 5\r\n"
      "match ﾄﾞｺﾓ -> 支出 通信費 携帯電話 \r\n"
      "match /^振込 (ヤマダ|タナカ)/ -> I 売上高 \"工事代 振込\" 10 \"月末 締め\"\r\n"
      "  match 電気 -> O 水道光熱費 電気代 5\r\n"
      "match 家賃 -> 支出 地代家賃 事務所家賃 ４月分\r\n");
  const RulesRead read = read_rules(file);
  ASSERT_TRUE(read.ok) << cp932_to_utf8(read.message);
  // This is about the bytes of the rules file itself. The encoding directive below concerns the
  // statement and is kept apart from it.
  EXPECT_FALSE(read.utf8);
  const StatementRules& r = read.rules;
  EXPECT_EQ(r.skip, 2);
  EXPECT_EQ(r.footer, 1);
  EXPECT_EQ(r.encoding, StatementEncoding::cp932);
  EXPECT_EQ(r.separator, '\t');
  EXPECT_EQ(r.date_column, 1);
  // Column 0 means that the directive was not given, as columns count from 1.
  EXPECT_EQ(r.amount_column, 0);
  EXPECT_EQ(r.out_column, 3);
  EXPECT_EQ(r.in_column, 4);
  EXPECT_EQ(r.text_columns, (std::vector<int>{2, 5}));
  // Fatal, because the loop below indexes the expected table by the number of rules read.
  ASSERT_EQ(r.rules.size(), 4u);
  struct Expected {
    int line;
    const char* side;
    const char* account;
    const char* description;
    int rate;
    const char* remark;
    bool regex;
  };
  const Expected expected[] = {
      {11, "O", "通信費", "携帯電話", 10, "", false},
      {12, "I", "売上高", "工事代 振込", 10, "月末 締め", true},
      {13, "O", "水道光熱費", "電気代", 5, "", false},
      {14, "O", "地代家賃", "事務所家賃", 10, "４月分", false},
  };
  for (std::size_t i = 0; i < r.rules.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.rules[i].line, expected[i].line);
    EXPECT_EQ(r.rules[i].side, expected[i].side);
    EXPECT_EQ(cp932_to_utf8(r.rules[i].account), expected[i].account);
    EXPECT_EQ(cp932_to_utf8(r.rules[i].description), expected[i].description);
    EXPECT_EQ(r.rules[i].rate, expected[i].rate);
    EXPECT_EQ(cp932_to_utf8(r.rules[i].remark), expected[i].remark);
    // Only a pattern written between slashes has a compiled regex; the others leave the pointer
    // null.
    EXPECT_EQ(r.rules[i].regex != nullptr, expected[i].regex);
  }
}

TEST(StatementRules, AFileWithAnErrorNamesItsLine) {
  const std::string head = "date 1\namount 2\n";
  struct Case {
    std::string file;  // UTF-8
    int line;
    const char* message;
  };
  // Limits are tried from just outside or well beyond: a rate of 11, and an account of 8
  // full-width characters, 16 bytes where 10 fit. A regex with a back reference too large for any
  // integer must come back as a refusal with its line, not as an exception. The length limit holds
  // for comment lines too.
  const Case cases[] = {
      {"amount 2\ntext 3\n", 0, "ﾙｰﾙﾌｧｲﾙ: date の指定がありません."},
      {"date 1\ntext 3\n", 0, "ﾙｰﾙﾌｧｲﾙ: amount か out / in の指定がありません."},
      {head + "colour red\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 指定の名前が違います."},
      {"date one\n", 1, "ﾙｰﾙﾌｧｲﾙ1行目: 列の番号が読めません."},
      {"date 0\n", 1, "ﾙｰﾙﾌｧｲﾙ1行目: 列の番号は1からです."},
      {"date 1 2\n", 1, "ﾙｰﾙﾌｧｲﾙ1行目: 列の番号を一つ書いてください."},
      {"date 1\namount 2\nout 3\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: amount と out / in は一緒に使えません."},
      {"encoding latin1\n", 1, "ﾙｰﾙﾌｧｲﾙ1行目: encoding は auto, cp932, utf-8 のどれかです."},
      {head + "match ドコモ 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 「->」がありません."},
      {head + "match -> 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: ﾊﾟﾀｰﾝがありません."},
      {head + "match ドコモ -> 経費 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 収支は 収入 か 支出 (I か O) です."},
      {head + "match ドコモ -> 支出 通信費\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 「->」の後に収支, 科目, 摘要を書いてください."},
      {head + "match ドコモ -> 支出 通信費 携帯 11\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 割合は0から10です."},
      {head + "match ドコモ -> 支出 通信費 携帯 10 備考 余分\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 項目が多すぎます."},
      {head + "match ドコモ -> 支出 通信費と携帯電話 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 科目が長すぎます(10ﾊﾞｲﾄまで)."},
      {head + "match ドコモ -> 支出 通信費 \"携帯 電話\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 引用符が閉じていません."},
      {head + "match ドコモ -> 支出 通信費 \"携帯,電話\"\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 摘要に「,」や「\"」は使えません."},
      {head + "match ドコモ -> 支出 通信費 携帯\"電話\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 摘要に「,」や「\"」は使えません."},
      {head + "match /(ドコモ/ -> 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 正規表現が読めません."},
      {head + "match /a{101}/ -> 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 正規表現が読めません."},
      {head + "match /(a)\\888888888888888888888/ -> 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 正規表現が読めません."},
      {head + "match ドコモ -> 支出 通信費 携帯\x01\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 制御文字があります."},
      {head + "match 🍣 -> 支出 通信費 携帯\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: ｼﾌﾄJISにない文字があります."},
      {head + "; " + std::string(2000, 'x') + "\n", 3, "ﾙｰﾙﾌｧｲﾙ3行目: 行が長すぎます."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RulesRead read = read_rules(c.file);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(cp932_to_utf8(read.message), c.message);
  }
}

// The rules are tried in file order and the first whose pattern and side both fit is taken, so a
// special rule has to stand before a general one.
TEST(StatementRules, TheFirstRuleWhosePatternAndSideFitTheRowMatches) {
  const RulesRead read = read_rules(
      "date 1\namount 2\n"
      "match ﾄﾞｺﾓ -> 支出 通信費 携帯\n"              // 0
      "match ntt -> 支出 通信費 固定電話\n"           // 1
      "match 振込 ヤマダ -> 収入 売上高 工事代\n"     // 2
      "match 振込 -> 収入 売上高 振込入金\n"          // 3
      "match /^jr.*(東|西)日本$/ -> 支出 旅費交通費 電車賃\n"  // 4
      "match ショウテン -> 支出 消耗品費 材料\n"      // 5
      "match ｶﾞｽ -> 支出 水道光熱費 ガス代\n");       // 6
  ASSERT_TRUE(read.ok) << cp932_to_utf8(read.message);
  struct Case {
    const char* text;
    const char* side;
    int rule;
  };
  // ＮＴＴドコモ fits rules 0 and 1 and gets 0 because it comes first. 振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ fits 2 and 3 and
  // gets 2, while 振込 タナカ lacks one word of rule 2 and falls through to 3. An empty text matches
  // nothing.
  const Case cases[] = {
      {"ＮＴＴドコモ", "O", 0},          // full-width kana and letters
      {"ﾄﾞｺﾓ ｹｰﾀｲ", "O", 0},            // half-width, voiced marks joined
      {"ドコモ", "I", no_rule},          // a refund goes the other way than the rule
      {"NTT東日本", "O", 1},              // case and width of letters
      {"ｎｔｔ", "O", 1},
      {"振込 ﾔﾏﾀﾞｼﾖｳﾃﾝ", "I", 2},       // words anywhere, in any width
      {"ﾔﾏﾀﾞ 振込", "I", 2},             // in either order
      {"振込 タナカ", "I", 3},           // order of the rules: the more general one comes later
      {"ＪＲ東日本", "O", 4},            // regex on the folded text
      {"JR 西日本 ｷｯﾌﾟ", "O", no_rule},  // the regex is anchored
      {"ﾀﾅｶｼﾖｳﾃﾝ", "O", 5},              // a bank's ﾖ is the small ョ of the word
      {"東京ガス", "O", 6},
      {"ｶﾞ ｽ", "O", no_rule},            // the words of a pattern are not split
      {"セブンイレブン", "O", no_rule},
      {"", "O", no_rule},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only text and side are filled in, the two things a rule is compared with here.
    StatementRow row;
    row.text = sj(c.text);
    row.side = c.side;
    // The result is an index into the rules, counted from 0, or no_rule.
    EXPECT_EQ(matching_rule(read.rules.rules, row), c.rule);
  }
}

// A backtracking regex engine can go one call deeper for every repeated character, so a long text
// could use up the stack. The pattern (a|b)*x provokes this: it can take in every a before it
// finds that there is no x.
TEST(StatementRules, ARegexOnTheLongestTextEndsWithoutRunningTheStackDry) {
  const RulesRead read = read_rules("date 1\namount 2\nmatch /(a|b)*x/ -> O a b\nmatch /^a+$/ -> O a c\n");
  ASSERT_TRUE(read.ok) << cp932_to_utf8(read.message);
  StatementRow row;
  // As long as a statement line may be, and without an x, so the first rule cannot match and the
  // answer has to be index 1.
  row.text = std::string(longest_statement_line, 'a');
  row.side = "O";
  // The regex sees the text's first characters: the second rule finds them all a's.
  EXPECT_EQ(matching_rule(read.rules.rules, row), 1);
}

// Writing and reading must agree: the line made from a row set by hand is read back as a rule, and
// that rule has to take the same row again.
TEST(StatementRules, ARuleMadeForARowReadsBackAndMatchesIt) {
  StatementRow row;
  // The text holds the very arrow that parts a pattern from its target. Written out unchanged, it
  // would split the rule in the wrong place.
  row.text = sj("ｶ)ﾀﾅｶｻﾞｲﾓｸ ->ﾌﾘｺﾐ");
  row.side = "O";
  // The account and the remark are padded as in a ledger record. The padding must go, and a remark
  // of blanks is left out altogether.
  const std::string line = rule_line_for(row.text, "O", sj("外注工賃  "), sj("田中 材木"), 7, sj("    "));
  // The arrow has become one space, which with the space before it makes two. The description is
  // quoted for its inner space, and the rate 7 is written out.
  EXPECT_EQ(cp932_to_utf8(line), "match ｶ)ﾀﾅｶｻﾞｲﾓｸ  ﾌﾘｺﾐ -> 支出 外注工賃 \"田中 材木\" 7");
  // The directives in front are plain ASCII, so the whole text is still valid CP932 like the line
  // itself.
  const RulesRead read = read_rules("date 1\namount 2\n" + line + "\n");
  ASSERT_TRUE(read.ok) << cp932_to_utf8(read.message);
  ASSERT_EQ(read.rules.rules.size(), 1u);
  // The pattern is now two words, and both occur in the row's text although the arrow between them
  // is gone.
  EXPECT_EQ(matching_rule(read.rules.rules, row), 0);
  EXPECT_EQ(cp932_to_utf8(read.rules.rules[0].description), "田中 材木");
  EXPECT_EQ(read.rules.rules[0].rate, 7);
}

// Keeps the documentation in step with the parser: an example a user copies from either readme
// must be accepted as it stands.
TEST(StatementRules, TheExamplesOfTheReadmesRead) {
  for (const char* name : {"README.md", "README.ja.md"}) {
    SCOPED_TRACE(name);
    // An unreadable file becomes an empty text here and is caught below, where no blocks are
    // found.
    const std::string readme = read_file_bytes(std::string(ZUMOKA_SOURCE_DIR) + "/" + name).value_or("");
    // The fenced blocks that hold match lines.
    std::vector<std::string> blocks;
    std::string block;
    bool inside = false;
    for (const std::string& line : split_text_lines(readme)) {
      // A fence line both opens and closes a block, so each one flips the state and empties the
      // buffer. The block is kept only at the closing fence.
      if (line.starts_with("```")) {
        // The newline in the search means that match has to start a line after the first, as it
        // does when directives come before the rules.
        if (inside && block.find("\nmatch ") != std::string::npos) blocks.push_back(block);
        inside = !inside;
        block.clear();
      } else if (inside) {
        // The line splitting took the line end away; it is put back so that the example reads as
        // separate lines.
        block += line + "\n";
      }
    }
    // Without this check a readme that has lost its examples would pass, as the loop below would
    // have nothing to do.
    EXPECT_FALSE(blocks.empty());
    for (const std::string& example : blocks) {
      SCOPED_TRACE(example);
      const RulesRead read = read_rules(example);
      EXPECT_TRUE(read.ok) << cp932_to_utf8(read.message);
      // An example could be read without error and yet yield no rule, so that is checked
      // separately.
      EXPECT_FALSE(read.rules.rules.empty());
    }
  }
}

}  // namespace
}  // namespace zumoka
