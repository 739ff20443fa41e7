// Expression parser: values and messages of whole texts, tokens, raw movements, end checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "numbers/uDParser.h"
#include "numbers/uNamespace.h"

namespace {

// The largest long double serves as both bounds by default, so no range message appears unless a
// test narrows them.
constexpr long double Huge = std::numeric_limits<long double>::max();

struct TRead {
  long double Value;
  std::vector<std::string> Texts;
};

// Reads one value through ReadFA; the messages include the parser's end checks.
TRead ReadValue(const std::string& Text, long double Min = -Huge, long double Def = 0,
                long double Max = Huge, const std::string& Dec = "", const std::string& Thou = "") {
  // M outlives P. The parser is destroyed at the end of the inner block, and its end checks, such
  // as the unused-text message, land in M before the messages are copied.
  TParserMessages M;
  TRead r{};
  {
    TDParser P(Text);
    P.DecimalSep = Dec;
    P.ThousandSep = Thou;
    P.Messages = &M;
    // ReadFA returns Def for an empty text or an undeclared name, and clamps to Min or Max with a
    // message, as the range tests show.
    r.Value = P.ReadFA(Min, Def, Max);
  }
  for (const auto& m : M.Messages()) r.Texts.push_back(m.Text);
  return r;
}

// The tolerance scales with the expected value: 1e-12 relative above magnitude 1 and absolute
// below it. NaN matches only NaN.
void ExpectValue(long double Expected, long double Actual, const std::string& Text) {
  if (std::isnan(Expected)) {
    EXPECT_TRUE(std::isnan(Actual)) << Text;
  } else {
    EXPECT_LE(std::fabs(Expected - Actual), 1e-12L * std::max(1.0L, std::fabs(Expected)))
        << Text << ": " << static_cast<double>(Actual);
  }
}

struct TExprCase {
  std::string Text;
  long double Value;
  std::vector<std::string> Texts;
};

// The message added when text remains after the value has been read.
const std::string Unused = "Line too long, unused chars";

TEST(ParserExpression, ValuesAndMessages) {
  // + - < = share one left-to-right level, so 1<2+1 is (1<2)+1 = 2. Postfix ! binds tighter than
  // ^, giving 2^(3!) = 64, and ^ binds tighter than a leading sign, giving -(2^2). A second ^ is
  // not read, so 2^3^2 stops at 8 with the rest unused. % divides by 100, $ and 0x read hex, # and
  // 0o read binary and octal, and colons count in sixties: 1:02:03 = 3723. An exponent out of
  // range is reported and clamped.
  const std::vector<TExprCase> Cases = {
      // precedence and associativity
      {"1+2*3", 7, {}},
      {"(1+2)*3", 9, {}},
      {"10-2-3", 5, {}},
      {"100/10/5", 2, {}},
      {"2*3/4", 1.5L, {}},
      {"1<2+1", 2, {}},  // one level for + - < =: (1<2)+1
      {"1+1=2", 1, {}},
      {"2=1+1", 1, {}},  // (2=1)+1
      {"1<=1", 1, {}},
      {"2>=3", 0, {}},
      {"3>2", 1, {}},
      {"2<1", 0, {}},
      {"-2^2", -4, {}},
      {"2^3!", 64, {}},
      {"2**10", 1024, {}},
      {"2^3^2", 8, {Unused}},
      {"3!+1", 7, {}},
      {"¬0", -1, {}},
      // signs
      {"-5", -5, {}},
      {"+5", 5, {}},
      {"2*-3", -3, {"Expression expected but '-' found"}},
      {"--5", -5, {"Expression expected but '-' found"}},
      // literals
      {"10%", 0.1L, {}},
      {"15%", 0.15L, {}},
      {"$FF", 255, {}},
      {"$ff", 255, {}},
      {"$-10", -16, {}},
      {"#101", 5, {}},
      {"0x10", 16, {}},
      {"0X1f", 31, {}},
      {"0o17", 15, {}},
      {"007", 7, {}},
      {"1:30", 90, {}},
      {"1:02:03", 3723, {}},
      {"1:30.5", 90.5L, {}},
      {"1.5E3", 1500, {}},
      {"1.5e-3", 0.0015L, {}},
      {"2E+2", 200, {}},
      {"1.5E3/7", 1500.0L / 7, {}},
      {"2*60", 120, {}},
      {"12345678901234567890123", 1.2345678901234567890123e22L, {}},
      {"1e5000", 1e4932L, {"Exponent out of range."}},
      {"2e4932", 2, {"Value out of range."}},
      {"1e-5000", 0, {"Exponent out of range."}},
      // functions and infix names
      {"7 mod 3", 1, {}},
      {"2 power 10", 1024, {}},
      {"3 max 5", 5, {}},
      {"sin(0)", 0, {}},
      {"sin(0.5)+cos(0.5)", std::sin(0.5L) + std::cos(0.5L), {}},
      {"avg(2;4;9)", 5, {}},
      {"AVG(2,4,9)", 5, {}},
      {"avg(2;;4;)", 3, {}},
      {"avg[2;4}", 3, {}},
      {"pi", 3.14159265358979323846L, {}},
      {"PI*2", 2 * 3.14159265358979323846L, {}},
      {"count()", 0, {}},
      // brackets
      {"(1+2]", 3, {}},
      {"[2]*{3}", 6, {}},
      {"((((1))))", 1, {}},
      {"()", 0, {"Expression expected but ')' found"}},
      {"(1+2", 3, {"')' expected but 'end of file' found"}},
      {"2*(3", 6, {"')' expected but 'end of file' found"}},
      {"1)", 1, {Unused}},
      // errors
      {"foo", 0, {"Undeclared identifier 'foo'"}},
      {"foo(1;2)", 0, {"Undeclared identifier 'foo'"}},
      {"2*foo", 0, {"Undeclared identifier 'foo'"}},
      {"sin(1;2)", 0, {"Illegal number of parameters (2)"}},
      {"sin()", 0, {"Illegal number of parameters (0)"}},
      {"sin", 0, {"Illegal number of parameters (0)"}},
      {"avg(1;2", 1.5L, {"')', ',' or expression' expected but 'end of file' found"}},
      {"avg(1 2)", 1, {"')', ',' or expression' expected but '2' found", Unused}},
      {"2 3", 2, {Unused}},
      {"1+", 1, {"Expression expected but 'end of file' found"}},
      {"@", 0, {"Illegal character in input file: '@' ($40)"}},
      {"1@+2", 3, {"Illegal character in input file: '@' ($40)"}},
      {"1+\xff", 1, {"Illegal character in input file: '\xEF\xBF\xBD' ($FFFD)",
                     "Expression expected but 'end of file' found"}},
      {"", 0, {}},
      {"   ", 0, {}},
  };
  // Each text is read with the full range and default 0, and both the value and all messages must
  // match.
  for (const auto& c : Cases) {
    const TRead r = ReadValue(c.Text);
    ExpectValue(c.Value, r.Value, c.Text);
    EXPECT_EQ(c.Texts, r.Texts) << c.Text;
  }
}

// With range 0..255 and default 10: MAX and MIN name the bounds, values outside are clamped to the
// nearer bound with a message, an empty or undeclared text gives the default, and NaN gives Max.
TEST(ParserExpression, RangesAndLimits) {
  struct TCase {
    std::string Text;
    long double Value;
    std::vector<std::string> Texts;
  };
  const std::vector<TCase> Cases = {
      {"MAX", 255, {}},
      {"max", 255, {}},
      {"Min", 0, {}},
      {"MAX 1", 255, {Unused}},
      {"300", 255, {"Value 300 out of range 0..255"}},
      {"-1", 0, {"Value -1 out of range 0..255"}},
      {"0.5", 0.5L, {}},
      {"", 10, {}},
      {"foo", 10, {"Undeclared identifier 'foo'"}},
      {"sqrt(-1)", 255, {"Value NAN out of range 0..255"}},
      {"255", 255, {}},
  };
  for (const auto& c : Cases) {
    const TRead r = ReadValue(c.Text, 0, 10, 255);
    ExpectValue(c.Value, r.Value, c.Text);
    EXPECT_EQ(c.Texts, r.Texts) << c.Text;
  }
}

// The thousand separator joins digit groups only when a digit follows; before a blank or the end
// it stops the number. With "," as the decimal separator, "." groups digits, so "1.5" is 15. With
// a no-break space grouping, "." still starts a fraction. avg(2,4,9) reads one argument, 249.
TEST(ParserExpression, SeparatorsOfTwoLocales) {
  struct TCase {
    std::string Text, Dec, Thou;
    long double Value;
    std::vector<std::string> Texts;
  };
  const std::vector<TCase> Cases = {
      {"1,234.5", ".", ",", 1234.5L, {}},
      {"1, 2", ".", ",", 1, {Unused}},  // a separator before a blank ends the number
      {"1,", ".", ",", 1, {Unused}},
      {"1,000,000", ".", ",", 1000000, {}},
      {"avg(2,4,9)", ".", ",", 249, {}},  // grouped digits, one argument
      {"avg(2, 4, 9)", ".", ",", 5, {}},
      {"1.234,5", ",", ".", 1234.5L, {}},
      {"2,5*2", ",", ".", 5, {}},
      {"1.5", ",", ".", 15, {}},  // "." groups digits here
      {"1\xC2\xA0" "234,5", ",", "\xC2\xA0", 1234.5L, {}},
      {"1,5", ",", "\xC2\xA0", 1.5L, {}},
      {"1.5", ",", "\xC2\xA0", 1.5L, {}},  // "." still starts the fraction
      {"1.5", "", "", 1.5L, {}},
  };
  for (const auto& c : Cases) {
    const TRead r = ReadValue(c.Text, -Huge, 0, Huge, c.Dec, c.Thou);
    ExpectValue(c.Value, r.Value, c.Text);
    EXPECT_EQ(c.Texts, r.Texts) << c.Text;
  }
  // Without FloatNumber only the decimal separator starts a fraction.
  TParserMessages M;
  TDParser P("1.5");
  P.FloatNumber = false;
  P.Messages = &M;
  // "1.5" stops after the 1 here; the collected messages are not checked.
  ExpectValue(1, P.ReadFA(-Huge, 0, Huge), "FloatNumber off");
}

// A leading sign becomes a binary Minus node whose first operand is null, so -2*3 parses as
// Minus(null, 2*3) under the Plus root. Evaluate leaves the single result in the vector.
TEST(ParserExpression, TreeShape) {
  TDParser P("-2*3+sin(1)");
  P.ReadInput();
  const TNode* Root = P.NodeE();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->OperationName(), "Plus");
  ASSERT_EQ(Root->ArgCount, 2);
  const TNode* Left = P.Arg(*Root, 0);
  ASSERT_NE(Left, nullptr);
  EXPECT_EQ(Left->OperationName(), "Minus");
  EXPECT_EQ(P.Arg(*Left, 0), nullptr);  // the missing first operand of a leading sign
  const TNode* Mul = P.Arg(*Left, 1);
  ASSERT_NE(Mul, nullptr);
  EXPECT_EQ(Mul->OperationName(), "Mul");
  EXPECT_EQ(P.Arg(*Mul, 0)->OperationName(), "Number");
  EXPECT_EQ(P.Arg(*Mul, 0)->Num, 2);
  const TNode* Sin = P.Arg(*Root, 1);
  EXPECT_EQ(Sin->OperationName(), "sin");
  EXPECT_EQ(Sin->ArgCount, 1);
  TVector v;
  P.Evaluate(*Root, v);
  ASSERT_EQ(v.Count(), 1);
  EXPECT_NEAR(static_cast<double>(v[0]), -6 + std::sin(1.0), 1e-15);
}

// Parsers alive at the same time keep their trees apart, whichever of them holds the
// thread's kept lists; after a huge text the next parser still works.
TEST(ParserExpression, ParsersAliveTogetherKeepTheirTrees) {
  // The outer parser lives on the heap so it can be destroyed at a chosen point, before another
  // parser is created.
  auto Outer = std::make_unique<TDParser>("(1+2)*3");
  Outer->ReadInput();
  const TNode* OuterRoot = Outer->NodeE();
  ASSERT_NE(OuterRoot, nullptr);
  {
    TDParser Inner("sin(0)+10");
    Inner.ReadInput();
    const TNode* InnerRoot = Inner.NodeE();
    ASSERT_NE(InnerRoot, nullptr);
    TVector v;
    Inner.Evaluate(*InnerRoot, v);
    EXPECT_EQ(v, TVector{10});
    // The outer tree is evaluated after the inner parser built its own, checking that the second
    // parser left the first tree intact.
    Outer->Evaluate(*OuterRoot, v);
    EXPECT_EQ(v, TVector{9});
  }
  Outer.reset();  // the outer parser held the kept lists: they are free again
  {
    TDParser Next("2^10");
    EXPECT_EQ(Next.TokenFloat(), 1024);
  }
  // 20000 open brackets exceed the nesting limit and give the default 0; the next ordinary text
  // still parses.
  EXPECT_EQ(ReadValue(std::string(20000, '(') + "1").Value, 0);  // nested too deeply
  EXPECT_EQ(ReadValue("7 mod 3").Value, 1);
}

TEST(ParserExpression, LongNamesAreCut) {
  TParserMessages M;
  {
    // The whole text is one identifier, so a single message names it and nothing is left unused.
    TDParser P("abcdefghijklmnopqrstuvwxyz");
    P.Messages = &M;
    P.ReadFA(0, 1, 2);
  }
  ASSERT_EQ(M.Count(), 1);
  EXPECT_EQ(M.Messages()[0].Text, "Undeclared identifier 'abcdefghijklmnopqrstuvwxyz'");
}

TEST(ParserBadInput, DeepNestingGivesMessages) {
  // Each text exceeds the 200-level limit, with brackets, not-signs or nested calls. Reading
  // returns the default 7 and reports the nesting first. Because the rest stays unread, the
  // unused-text message comes last. 150 levels stay below the limit.
  const std::vector<std::string> Texts = {
      std::string(100000, '('), std::string(100000, '[') + "1",
      [] {
        std::string s;
        for (int i = 0; i < 50000; ++i) s += "\xC2\xAC";
        return s + "0";
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 30000; ++i) s += "sin(";
        return s;
      }()};
  for (const auto& t : Texts) {
    const TRead r = ReadValue(t, -Huge, 7, Huge);
    EXPECT_EQ(r.Value, 7);
    ASSERT_GE(r.Texts.size(), 2u);
    EXPECT_EQ(r.Texts[0], "Expression nested too deeply (more than 200 levels)");
    EXPECT_EQ(r.Texts.back(), Unused);
  }
  // Nesting below the limit still works.
  const TRead r = ReadValue(std::string(150, '(') + "4" + std::string(150, ')'));
  EXPECT_EQ(r.Value, 4);
  EXPECT_TRUE(r.Texts.empty());
}

TEST(ParserBadInput, LongChainsEvaluateWithoutRecursion) {
  // 200000 additions form one long left-leaning chain; the sum 200001 must come out without any
  // message.
  std::string s = "1";
  for (int i = 0; i < 200000; ++i) s += "+1";
  const TRead r = ReadValue(s);
  EXPECT_EQ(r.Value, 200001);
  EXPECT_TRUE(r.Texts.empty());
}

TEST(ParserBadInput, MessageLimitTerminates) {
  // Every '@' is an error. After ParserMessageLimit of them, one fatal message ends the parse, so
  // the count is the limit plus one and Terminated reports it.
  TParserMessages M;
  {
    TDParser P(std::string(5000, '@') + "1");
    P.Messages = &M;
    P.ReadFA(0, 3, 10);
    EXPECT_TRUE(P.Terminated());
  }
  ASSERT_EQ(M.Count(), ParserMessageLimit + 1);
  EXPECT_EQ(M.Messages()[ParserMessageLimit - 1].MsgType, mlError);
  EXPECT_EQ(M.Messages().back().Text, "Compilation terminated; too many errors");
  EXPECT_EQ(M.Messages().back().MsgType, mlFatalError);
}

// --- Tokenizer ---

struct TToken {
  // A token as its type and text; the defaulted == lets EXPECT_EQ compare whole vectors.
  TInput Type;
  std::string Id;
  friend bool operator==(const TToken&, const TToken&) = default;
};

// Prints a token by its InputNames entry so that failing vector comparisons are readable.
std::ostream& operator<<(std::ostream& os, const TToken& t) {
  return os << InputNames[t.Type] << " '" << t.Id << "'";
}

struct TTokenCase {
  std::string Text;
  // Switches parser options on before any token is read.
  std::function<void(TDParser&)> Setup;
  std::vector<TToken> Tokens;  // up to and without itEOI
  std::vector<std::string> Texts;
};

std::vector<TToken> Tokens(TDParser& P) {
  std::vector<TToken> t;
  // At most 100 tokens are read, so a tokenizer that never reaches itEOI cannot hang the test.
  for (int i = 0; i < 100; ++i) {
    P.ReadInput();
    if (P.InputType == itEOI) break;
    t.push_back({P.InputType, P.Id});
  }
  return t;
}

TEST(ParserTokens, Kinds) {
  const auto None = [](TDParser&) {};
  // Every number is itInteger, fraction or not. 15% and 1:30 are single tokens, while a trailing
  // colon is not, and 2e without digits leaves e an identifier. Quotes need EnableString, a
  // doubled quote embeds one, a one-letter string is itChar, and a newline or the end closes an
  // open string with a message. EnableMarks skips { }, (* *) and // comments; without it, { is a
  // bracket. EnableReturn makes each line end a token, EnableSpace keeps blanks, and EnableSpace 1
  // makes a line end itEmpty.
  const std::vector<TTokenCase> Cases = {
      {"a1 + 2.5", None, {{itIdent, "a1"}, {itPlus, "+"}, {itInteger, "2.5"}}, {}},
      {"_x9*y", None, {{itIdent, "_x9"}, {itMul, "*"}, {itIdent, "y"}}, {}},
      {"** := : ! ^ < = > ; , . / -", None,
       {{itPower2, "**"}, {itAssign, ":="}, {itColon, ":"}, {itExclamation, "!"},
        {itPower, "^"}, {itLess, "<"}, {itEqual, "="}, {itGreater, ">"},
        {itSemicolon, ";"}, {itComma, ","}, {itPeriod, "."}, {itDiv, "/"}, {itMinus, "-"}},
       {}},
      {"( ) [ ] { } \" % \xC2\xAC", None,
       {{itLeftParenthesis, "("}, {itRightParenthesis, ")"}, {itLeftSquareBracket, "["},
        {itRightSquareBracket, "]"}, {itLeftCurlyBracket, "{"}, {itRightCurlyBracket, "}"},
        {itQuote, "\""}, {itPercent, "%"}, {itNotSign, "\xC2\xAC"}},
       {}},
      {"$ $1", None, {{itDollar, "$"}, {itInteger, "$1"}}, {}},
      {"# 2", None, {{itInteger, "2"}}, {"Illegal character in input file: '#' ($23)"}},
      {"2e x", None, {{itInteger, "2"}, {itIdent, "e"}, {itIdent, "x"}}, {}},
      {"15%", None, {{itInteger, "15%"}}, {}},
      {"1:30:", None, {{itInteger, "1:30"}, {itColon, ":"}}, {}},
      {"'a'", None, {{itIdent, "a"}},  // without EnableString "'" is illegal
       {"Illegal character in input file: ''' ($27)", "Illegal character in input file: ''' ($27)"}},
      {"'it''s' 'x' '' 'ab", [](TDParser& P) { P.EnableString = true; },
       {{itString, "it's"}, {itChar, "x"}, {itString, ""}, {itString, "ab"}},
       {"Unexpected end of file in comment started on line 1"}},
      {"<ab>\n<", [](TDParser& P) { P.EnableString = true; P.StringSep = "<"; },
       {{itString, "ab>"}, {itString, ""}},
       {"Unterminated string", "Unexpected end of file in comment started on line 2"}},
      {"'ab\nc", [](TDParser& P) { P.EnableString = true; },
       {{itString, "ab"}, {itIdent, "c"}}, {"Unterminated string"}},
      {"1 {c\n} 2 (* c *) 3 // rest\n4 //", [](TDParser& P) { P.EnableMarks = true; },
       {{itInteger, "1"}, {itInteger, "2"}, {itInteger, "3"}, {itInteger, "4"}}, {}},
      {"{1}", None,
       {{itLeftCurlyBracket, "{"}, {itInteger, "1"}, {itRightCurlyBracket, "}"}}, {}},
      {"1\n2 (* open\n\n", [](TDParser& P) { P.EnableMarks = true; },
       {{itInteger, "1"}, {itInteger, "2"}},
       {"Unexpected end of file in comment started on line 2"}},
      {"a\r\nb\nc\r", [](TDParser& P) { P.EnableReturn = true; },
       {{itIdent, "a"}, {itReturn, "\r\n"}, {itIdent, "b"}, {itReturn, "\n"},
        {itIdent, "c"}, {itReturn, "\r"}},
       {}},
      {"a \t b\nc", [](TDParser& P) { P.EnableSpace = 2; },
       {{itIdent, "a"}, {itSpaceTab, " \t "}, {itIdent, "b"}, {itIdent, "c"}}, {}},
      {"a b\nc", [](TDParser& P) { P.EnableSpace = 1; },
       {{itIdent, "a"}, {itSpaceTab, " "}, {itIdent, "b"}, {itEmpty, ""}, {itIdent, "c"}}, {}},
      {"abcdefg", [](TDParser& P) { P.MaxIdentSize = 3; },
       {{itIdent, "abc"}, {itIdent, "def"}, {itIdent, "g"}}, {}},
      {"a+b 12 x.y", [](TDParser& P) { P.UseLetterCharTable(); },
       {{itIdent, "a+b"}, {itInteger, "12"}, {itIdent, "x.y"}}, {}},
      {"ab:c", [](TDParser& P) { P.CharTable[':'] = ctLastLetter; },
       {{itIdent, "ab:"}, {itIdent, "c"}}, {}},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    {
      // The parser is destroyed before the messages are gathered, so its end checks are included.
      TDParser P(c.Text);
      P.Messages = &M;
      c.Setup(P);
      EXPECT_EQ(c.Tokens, Tokens(P)) << c.Text;
    }
    std::vector<std::string> Texts;
    for (const auto& m : M.Messages()) Texts.push_back(m.Text);
    EXPECT_EQ(c.Texts, Texts) << c.Text;
  }
}

TEST(ParserTokens, NumberFields) {
  // InReal holds the number's value: $10 is 16 and 1:30 is 90 seconds. InInteger holds it rounded,
  // 3.7 to 4.
  TDParser P("$10 1:30 3.7");
  P.ReadInput();
  EXPECT_EQ(P.InputType, itInteger);
  EXPECT_EQ(P.InReal, 16);
  P.ReadInput();
  EXPECT_EQ(P.InReal, 90);
  P.ReadInput();
  EXPECT_NEAR(static_cast<double>(P.InReal), 3.7, 1e-15);
  EXPECT_EQ(P.InInteger, 4);
  P.ReadInput();
  EXPECT_EQ(P.InputType, itEOI);
}

// The integer field rounds halves to even and saturates at the 32-bit limits.
TEST(ParserTokens, IntegerFieldRounding) {
  // Halves go to the even neighbour on both signs: $-A.8 is -10.5 and gives -10, $-B.8 is -11.5
  // and gives -12, and $-B.7 lies below the half. 1e12 and $-80000001 saturate.
  const std::vector<std::pair<std::string, int32_t>> Cases = {
      {"0.5", 0},           {"1.5", 2},           {"2.5", 2},
      {"2.4999", 2},        {"2.5001", 3},        {"$-A.8", -10},
      {"$-B.8", -12},       {"$-B.7", -11},       {"2147483646.5", 2147483646},
      {"2147483647.5", 2147483647},               {"1e12", 2147483647},
      {"$-80000000", -2147483647 - 1},            {"$-80000001", -2147483647 - 1},
  };
  for (const auto& [Text, Expected] : Cases) {
    TDParser P(Text);
    P.ReadInput();
    EXPECT_EQ(P.InInteger, Expected) << Text;
  }
}

TEST(ParserTokens, LinesAndColumnsCountCodePoints) {
  TParserMessages M;
  {
    TDParser P("ab\n'\xC3\xA4\xC3\xB6'@ x");
    P.EnableString = true;
    P.Messages = &M;
    while (P.InputType != itEOI) P.ReadInput();
    EXPECT_EQ(P.LineIndex(), 1);
  }
  ASSERT_EQ(M.Count(), 1);
  const TParserMessage& m = M.Messages()[0];
  EXPECT_EQ(m.Line, 1u);
  EXPECT_EQ(m.X0, 4u);  // after the quoted two-letter string
  EXPECT_EQ(m.X1, 5u);
  EXPECT_EQ(m.MsgType, mlError);
}

TEST(ParserTokens, EndChecks) {
  struct TCase {
    std::string Text;
    std::function<void(TDParser&)> Use;
    std::vector<std::string> Texts;
  };
  // Destroying a parser with tokens left adds the unused-text message even if nothing was read,
  // but an empty text adds none. GetInt at the end reports the missing integer, and moving past
  // the end, as Skip(5) on two characters does, reports the end of file.
  const std::vector<TCase> Cases = {
      {"5", [](TDParser& P) { P.ReadFA(0, 0, 10); }, {}},
      {"5 x", [](TDParser& P) { P.ReadFA(0, 0, 10); }, {Unused}},
      {"abc", [](TDParser&) {}, {Unused}},
      {"", [](TDParser&) {}, {}},
      {"1", [](TDParser& P) { P.ReadInput(); P.GetInt(); P.GetInt(); P.GetInt(); },
       {"'Integer' expected but 'end of file' found", "'Integer' expected but 'end of file' found",
        "Statement expected but end of file found"}},
      {"ab", [](TDParser& P) { P.Skip(5); }, {"Statement expected but end of file found"}},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    {
      TDParser P(c.Text);
      P.Messages = &M;
      c.Use(P);
    }
    std::vector<std::string> Texts;
    for (const auto& m : M.Messages()) Texts.push_back(m.Text);
    EXPECT_EQ(c.Texts, Texts) << c.Text;
  }
}

TEST(ParserTokens, HelpersReportWhatTheyExpected) {
  struct TCase {
    std::string Text;
    std::function<bool(TDParser&)> Read;
    bool Result;
    std::string Message;  // empty: none
  };
  // Each helper returns whether the current token is the one it wants. On a match it moves on,
  // leaving itEOI here; otherwise it adds exactly one message naming what it expected.
  const std::vector<TCase> Cases = {
      {";", [](TDParser& P) { return P.ReadSemicolon(); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadSemicolon(); }, false, "';' expected but 'x' found"},
      {",", [](TDParser& P) { return P.ReadCommaSemicolon(); }, true, ""},
      {";", [](TDParser& P) { return P.ReadCommaSemicolon(); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadCommaSemicolon(); }, false,
       "',' or ';' expected but identifier 'x' found"},
      {".", [](TDParser& P) { return P.ReadPeriod(); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadPeriod(); }, false, "'.' expected but 'x'"},
      {":", [](TDParser& P) { return P.ReadColon(); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadColon(); }, false, "':' expected but 'x' found"},
      {"'s'", [](TDParser& P) { return P.ReadConstS(); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadConstS(); }, false,
       "string constant expected but identifier 'x' found"},
      {"(", [](TDParser& P) { return P.ReadInputType(itLeftParenthesis); }, true, ""},
      {"x", [](TDParser& P) { return P.ReadInputType(itLeftParenthesis); }, false,
       "'(' expected but 'x' found"},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    TDParser P(c.Text);
    P.EnableString = true;
    P.Messages = &M;
    P.ReadInput();
    EXPECT_EQ(c.Read(P), c.Result) << c.Text;
    if (c.Message.empty()) {
      EXPECT_EQ(M.Count(), 0) << c.Text;
      EXPECT_EQ(P.InputType, itEOI) << c.Text;
    } else {
      ASSERT_EQ(M.Count(), 1) << c.Text;
      EXPECT_EQ(M.Messages()[0].Text, c.Message);
      P.ReadInput();  // consume the rest so that only the checked message is there
    }
  }
}

TEST(ParserTokens, LineReading) {
  TParserMessages M;
  {
    TDParser P("12 ab\n-7 rest\nx\n");
    P.EnableReturn = true;
    P.Messages = &M;
    P.ReadInput();
    // GetInt and GetStr return the current token and read the next, so after "ab" the line end is
    // current.
    EXPECT_EQ(P.GetInt(), 12);
    EXPECT_EQ(P.GetStr(), "ab");
    EXPECT_EQ(P.InputType, itReturn);
    EXPECT_EQ(P.LineIndex(), 1);
    EXPECT_EQ(P.ReadSGFast(-5, 0, 100), -5);  // raw read from the line start, clamped
    P.ReadToNewLine();
    EXPECT_EQ(P.LineIndex(), 2);
    EXPECT_EQ(P.GetStr(), "x");
    // NextLine passes the last line end, after which only the end of input remains.
    P.NextLine();
    EXPECT_EQ(P.InputType, itEOI);
  }
  EXPECT_EQ(M.Count(), 0);
}

TEST(ParserTokens, RawMovements) {
  TDParser P("  \xC3\xA4" "bc;def\nghi");
  P.SkipBlanks();
  EXPECT_EQ(P.SourcePos(), 2);
  P.Skip(2);  // two code points, three bytes
  EXPECT_EQ(P.SourcePos(), 5);
  P.ReadToChar(';');
  EXPECT_EQ(P.Id, "c");
  EXPECT_TRUE(P.Compare(";de"));
  EXPECT_FALSE(P.Compare("x"));
  EXPECT_EQ(P.SourcePos(), 8) << "on the compared text's last character";
  P.SkipLine();
  EXPECT_EQ(P.LineIndex(), 1);
  P.ReadToString("i");
  EXPECT_EQ(P.SourcePos(), 13);
  P.ReadInput();
  EXPECT_EQ(P.Id, "i");
}

// Compare leaves the read position on the compared text's last character (the start of its
// last code point; Pos counts from the start position), and where it was when the text does
// not stand there.
TEST(ParserTokens, CompareStopsOnTheLastCharacter) {
  struct TCase {
    std::string Text;
    int32_t From;
    std::string S;
    bool Found;
    int32_t Pos;
  };
  const TCase Cases[] = {
      {"abc", 0, "ab", true, 1},
      {"abc", 1, "bc", true, 1},
      {"abc", 0, "a", true, 0},
      {"abc", 0, "abcd", false, 0},
      {"abc", 0, "b", false, 0},
      {"x\xC3\xA4\xC3\xB6y", 0, "x\xC3\xA4\xC3\xB6", true, 3},  // the last character takes two bytes
      {"x\xE2\x82\xAC!", 0, "x\xE2\x82\xAC", true, 1},
      {"abc", 2, "", false, 0},
  };
  // Skip moves From characters, and the position after Compare is checked against where Compare
  // started.
  for (const TCase& C : Cases) {
    TDParser P(C.Text);
    P.Skip(C.From);
    const int32_t Start = P.SourcePos();
    EXPECT_EQ(P.Compare(C.S), C.Found) << C.Text << " / " << C.S;
    EXPECT_EQ(P.SourcePos(), C.Found ? Start + C.Pos : Start) << C.Text << " / " << C.S;
  }
  // The next token begins with the last compared character.
  TDParser P("x:=5");
  ASSERT_TRUE(P.Compare("x:"));
  P.ReadInput();
  EXPECT_EQ(P.InputType, itAssign);
}

TEST(ParserTokens, GetIntE) {
  // With EnableSpace 1 the line end is an itEmpty token. GetIntE takes it as 0 and moves on, and
  // the next call reads 5.
  TDParser P("a\n5");
  P.EnableSpace = 1;
  P.ReadInput();
  EXPECT_EQ(P.GetStr(), "a");
  EXPECT_EQ(P.InputType, itEmpty);
  EXPECT_EQ(P.GetIntE(), 0);
  EXPECT_EQ(P.GetIntE(), 5);
}

TEST(ParserDuration, ReadMs) {
  struct TCase {
    std::string Text;
    uint32_t Value;
    std::vector<std::string> Texts;
  };
  // ReadMs reads seconds, with colons adding larger units and blanks allowed around them, and
  // returns milliseconds: "90" and "1:30" both give 90000. Empty text gives the default 7. 5000000
  // seconds exceed the 32-bit maximum in milliseconds and are clamped to it.
  const std::vector<TCase> Cases = {
      {"90", 90000, {}},
      {"1:30", 90000, {}},
      {"1: 30", 90000, {}},
      {"1:30:00", 5400000, {}},
      {"1 : 0 : 30 : 0", 88200000, {}},
      {"1.5", 1500, {}},
      {"2:00:00:00", 432000000, {}},
      {"1:30 x", 90000, {Unused}},
      {"", 7, {}},
      {"x", 7, {"Expression expected but 'x' found", Unused}},
      {"1:", 1000, {"Expression expected but 'end of file' found"}},
      {"5000000", 4294967295u, {}},
  };
  for (const auto& c : Cases) {
    TParserMessages M;
    uint32_t v;
    {
      TDParser P(c.Text);
      P.Messages = &M;
      v = P.ReadMs(0, 7, 4294967295u);
    }
    EXPECT_EQ(v, c.Value) << c.Text;
    std::vector<std::string> Texts;
    for (const auto& m : M.Messages()) Texts.push_back(m.Text);
    EXPECT_EQ(c.Texts, Texts) << c.Text;
  }
}

}  // namespace

namespace {

TEST(ParserSources, FileTokenValuesAndDates) {
  const std::string Name = ::testing::TempDir() + "parser_source.txt";
  {
    // The file starts with a byte-order mark. TokenFloat evaluates 2*21 and stops on ';', TokenInt
    // reads 7.6 as 8, GetDate turns the quoted date into day 45360, and 1e3 is read as the integer
    // 1000.
    std::FILE* f = std::fopen(Name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\xEF\xBB\xBF" "2*21;7.6\n'2024-03-09' 1e3", f);
    std::fclose(f);
  }
  TParserMessages M;
  {
    auto P = TDParser::CreateFromFile(Name);
    P->Messages = &M;
    P->EnableString = true;
    EXPECT_EQ(P->TokenFloat(), 42);  // the byte-order mark is not part of the text
    EXPECT_EQ(P->InputType, itSemicolon);  // each value reads its first token itself
    EXPECT_EQ(P->TokenInt(), 8);           // 7.6 rounded
    EXPECT_EQ(P->InputType, itString);
    EXPECT_EQ(P->GetDate(), 45360);
    EXPECT_EQ(P->InputType, itInteger);
    EXPECT_EQ(P->GetInt(), 1000);
  }
  // The file is removed. The messages are checked only after the parser has been destroyed, so its
  // end checks count too.
  std::remove(Name.c_str());
  EXPECT_EQ(M.Count(), 0) << M.ToString();
}

}  // namespace
