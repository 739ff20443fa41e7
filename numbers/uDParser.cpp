/*
 * Implements a tokenizer and recursive-descent expression parser over a byte buffer that the
 * parser either borrows or owns. ReadInput turns the buffer into tokens (InputType, Id, InReal,
 * InInteger), handling comments, strings, numbers in several bases and separators on the way.
 * Expression, Term, Factor, Primary and Call build a flat node list in which arguments come before
 * the node that uses them, and Evaluate runs a subtree over a value stack. The Read and Get
 * helpers combine both for callers reading values, and every problem goes through AddMessageAt,
 * which counts it and stops reporting after a limit.
 */
#include "numbers/uDParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "files/uFiles.h"
#include "foundation/uMath.h"
#include "foundation/uTranslate.h"
#include "numbers/uNamespace.h"

namespace {

// Value of a digit character in bases up to 16; 99 for any other byte.
constexpr std::array<uint8_t, 256> BuildDigitValues() {
  std::array<uint8_t, 256> t{};
  // 99 is above every base, so the test Digit < Base rejects a non-digit in any base.
  for (auto& v : t) v = 99;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<uint8_t>(c - 'a' + 10);
  return t;
}
constexpr std::array<uint8_t, 256> DigitValues = BuildDigitValues();

// Powers of ten that long double holds exactly.
constexpr std::array<long double, 28> BuildExactPowers() {
  // Entry k holds 10^k for k from 0 to 27; 10^27 is 5^27 times 2^27, and 5^27 is below 2^64, so
  // every entry fits a 64-bit significand exactly.
  std::array<long double, 28> t{};
  long double p = 1;
  for (auto& v : t) {
    v = p;
    p *= 10;
  }
  return t;
}
constexpr std::array<long double, 28> ExactPowers = BuildExactPowers();

// M × Base^Exp for the powers that ExactPowers does not hold.
[[gnu::noinline]] long double ScaleByPower(long double M, int64_t Exp, int Base) {
  // Base 10 goes through pow; bases 16 and 8 shift the binary exponent by 4 and 3 bits per digit,
  // and any other base by 1.
  if (Base == 10) return M * std::pow(10.0L, static_cast<long double>(Exp));
  const int Bits = Base == 16 ? 4 : Base == 8 ? 3 : 1;
  // The clamp keeps the shift inside int; the bound is far beyond long double's exponent range, so
  // results still go to 0 or to infinity.
  const int64_t e = std::clamp<int64_t>(Exp * Bits, -100000, 100000);
  return std::ldexp(M, static_cast<int>(e));
}

// Mant × Base^Exp, rounded once where the power is exact. The common cases stay inline.
inline long double ScaleMantissa(uint64_t Mant, int64_t Exp, int Base) {
  const auto m = static_cast<long double>(Mant);
  // A zero mantissa or zero exponent needs no scaling.
  if (Mant == 0 || Exp == 0) return m;
  constexpr auto Exact = static_cast<int64_t>(ExactPowers.size());
  if (Base == 10 && Exp > 0 && Exp < Exact) return m * ExactPowers[static_cast<size_t>(Exp)];
  // Example: Mant 15 and Exp -1 in base 10 give 15 / 10 = 1.5, rounded once.
  if (Base == 10 && Exp < 0 && -Exp < Exact) return m / ExactPowers[static_cast<size_t>(-Exp)];
  return ScaleByPower(m, Exp, Base);
}

constexpr long double ValueLimit = 1.1e4932L;
constexpr int32_t ExponentLimit = 4932;

// Case-insensitive comparison of ASCII words.
bool SameWord(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i];
    char b = B[i];
    // Only ASCII letters are uppercased; every other byte compares as it is.
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

bool IsOpening(TInput I) {
  return I == itLeftParenthesis || I == itLeftSquareBracket || I == itLeftCurlyBracket;
}
bool IsClosing(TInput I) {
  return I == itRightParenthesis || I == itRightSquareBracket || I == itRightCurlyBracket;
}
bool IsSeparator(TInput I) { return I == itComma || I == itSemicolon; }

// A name cut to the node's length on a code-point boundary.
std::string_view CutName(std::string_view Name) {
  if (Name.size() <= TNode::MaxNameLength) return Name;
  size_t n = TNode::MaxNameLength;
  while (n > 0 && (static_cast<unsigned char>(Name[n]) & 0xC0) == 0x80) --n;
  return Name.substr(0, n);
}

// The default float text of messages: up to 15 significant digits with the given decimal
// separator, "E" exponents, "NAN" and "INF".
std::string FloatText(long double Value, std::string_view DecimalSep) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  char Buf[64];
  // General format with 15 significant digits; the loop then swaps '.' for DecimalSep, uppercases
  // the exponent mark and drops '+', so 1.5e+20 becomes 1.5E20.
  const auto r = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::general, 15);
  std::string s;
  for (const char* p = Buf; p < r.ptr; ++p) {
    if (*p == '.') {
      s += DecimalSep.empty() ? "." : DecimalSep;
    } else if (*p == 'e') {
      s += 'E';
    } else if (*p == '+') {
      continue;
    } else {
      s += *p;
    }
  }
  return s;
}

// The text of a token kind in messages.
std::string_view InputText(TInput I) {
  switch (I) {
    case itPlus: return "+";
    case itMinus: return "-";
    case itMul: return "*";
    case itDiv: return "/";
    case itPower: return "^";
    case itPower2: return "**";
    case itLeftParenthesis: return "(";
    case itRightParenthesis: return ")";
    case itLeftSquareBracket: return "[";
    case itRightSquareBracket: return "]";
    case itLeftCurlyBracket: return "{";
    case itRightCurlyBracket: return "}";
    case itLess: return "<";
    case itGreater: return ">";
    case itEqual: return "=";
    case itComma: return ",";
    case itSemicolon: return ";";
    case itPeriod: return ".";
    case itColon: return ":";
    case itExclamation: return "!";
    case itQuote: return "\"";
    case itNotSign: return "\xC2\xAC";
    case itAssign: return ":=";
    case itReturn: return "end of line";
    case itEOI: return "end of file";
    case itInteger: return "Integer";
    case itIdent: return "Identifier";
    // Other kinds use their name from InputNames.
    default: return InputNames[I];
  }
}

constexpr std::string_view CallListExpected = ")', ',' or expression";

// The operators of the grammar as namespace names, their keys computed at compile time.
constexpr TOperatorName OpPlus{"Plus"};
constexpr TOperatorName OpMinus{"Minus"};
constexpr TOperatorName OpLess{"Less"};
constexpr TOperatorName OpGreater{"Greater"};
constexpr TOperatorName OpEqual{"Equal"};
constexpr TOperatorName OpLessOrEqual{"LessOrEqual"};
constexpr TOperatorName OpGreaterOrEqual{"GreaterOrEqual"};
constexpr TOperatorName OpMul{"Mul"};
constexpr TOperatorName OpDiv{"Div"};
constexpr TOperatorName OpPower{"Power"};
constexpr TOperatorName OpNot{"not"};
constexpr TOperatorName OpFact{"fact"};

// Rounds halves to even (the processor's rounding mode) and limits to 32 bits. In range,
// adding and taking away 1.5 * 2^63 leaves no fraction bits in the sum's 64-bit significand,
// so the processor rounds exactly as llrint does, without a library call; the whole number
// then passes through double (exact below 2^53), whose conversion needs no switch of the
// x87 rounding mode.
int32_t RoundHalfEven(long double v) {
  // The negated comparison is also true for NaN, which goes to RoundClamped with every value
  // outside the 32-bit range.
  if (!(std::fabs(v) < 2147483647.0L)) return RoundClamped(v);
  static_assert(std::numeric_limits<long double>::digits == 64);
  constexpr long double Shift = 0x1.8p63L;
  // Example: 2.5 rounds to 2 and 3.5 to 4 under round-half-even.
  return static_cast<int32_t>(static_cast<double>((v + Shift) - Shift));
}

// Kept lists above this capacity (the lists of huge texts) are released.
constexpr size_t KeptListLimit = 4096;

// A value outside its range: the value, the lowest and the highest value; an exponent or a
// value beyond what a number can hold.
constexpr std::string_view ValueRangeText = "Value %1 out of range %2..%3";
constexpr std::string_view ExponentLimitText = "Exponent out of range.";
constexpr std::string_view ValueLimitText = "Value out of range.";

}  // namespace

// --- Creation and end checks ---

TDParser::TDParser(const char* Buffer, size_t Size) : FLists(AcquireLists(FOwnLists)) {
  // Only the pointer is stored, so Buffer must outlive the parser.
  BufR = Buffer;
  Init(Size);
}

TDParser::TDParser(std::string Line)
    : BufString(std::move(Line)), FLists(AcquireLists(FOwnLists)) {
  // BufR points into BufString, which the parser owns.
  BufR = BufString.data();
  Init(BufString.size());
}

TDParser::TParseLists& TDParser::AcquireLists(std::unique_ptr<TParseLists>& Own) {
  // One list set per thread is reused so its capacity carries over; a second parser alive on the
  // same thread gets a set of its own through Own.
  static thread_local TParseLists Kept;
  if (!Kept.InUse) {
    Kept.InUse = true;
    return Kept;
  }
  Own = std::make_unique<TParseLists>();
  return *Own;
}

void TDParser::Init(size_t Size) {
  constexpr auto Limit = static_cast<size_t>(std::numeric_limits<int32_t>::max() - 16);
  // Input past the limit is cut, and EndChecks reports the unread rest.
  FCutInput = Size > Limit;
  BufRC = static_cast<int32_t>(std::min(Size, Limit));
  // An empty input points BufR at a literal, so BufR is never null.
  if (BufRC == 0) BufR = "";
}

std::unique_ptr<TDParser> TDParser::CreateFromFile(const std::string& FileName) {
  std::string Text;
  // An unreadable file parses as empty text.
  if (!ReadFileText(FileName, Text)) Text.clear();
  return std::make_unique<TDParser>(std::move(Text));
}

TDParser::~TDParser() {
  // The end checks run in the destructor, so their messages come after every other one.
  EndChecks();
  // A parser's own lists are freed with it; the kept set is cleared and its lists are released
  // only when grown past KeptListLimit, then marked free for the next parser on this thread.
  if (FOwnLists) return;  // own lists go with the parser
  ClearTree();
  if (FNodes.capacity() > KeptListLimit || FArgs.capacity() > KeptListLimit ||
      FPending.capacity() > KeptListLimit) {
    FNodes = {};
    FArgs = {};
    FPending = {};
  }
  // The value stack is released sooner, at a sixteenth of that limit.
  if (FStack.size() > KeptListLimit / 16) FStack = {};
  FLists.InUse = false;
}

void TDParser::EndChecks() {
  // FPastEnd is set by a second read at the end of input or by Skip running out of input.
  if (FPastEnd) AddMes(pmEndOfFile);
  const bool Unread = BufRI < BufRC || FCutInput;
  // Any unread byte, a cut input or a pending token other than the end counts as unused
  // characters.
  if (Unread || (InputType != itEOI && InputType != itUnknown)) AddMes(pmUnusedChars);
  // A comment or string is still open; FMarkLine counts from 0, hence the +1.
  if (Marks != maNone) AddMes(pmOpenComment, {std::to_string(FMarkLine + 1)});
}

// --- Messages ---

uint32_t TDParser::Column(int32_t Pos) const {
  // Columns count code points from the line start, capped at BufRC: after "ab" and one two-byte
  // letter, byte position 4 gives column 3.
  if (Pos <= LineStart) return 0;
  return static_cast<uint32_t>(
      CodePointCount(Text().substr(static_cast<size_t>(LineStart),
                                   static_cast<size_t>(std::min(Pos, BufRC) - LineStart))));
}

void TDParser::AddMes(int32_t Index, std::initializer_list<std::string_view> Values) {
  AddMessage(Index, Values, {});
}

void TDParser::AddMessage(int32_t Index, std::initializer_list<std::string_view> Values,
                          std::string_view Suffix) {
  AddMessageAt(StartBufRI, BufRI, Index, Values, Suffix);
}

void TDParser::AddMessageAt(int32_t From, int32_t To, int32_t Index,
                            std::initializer_list<std::string_view> Values,
                            std::string_view Suffix) {
  // A bad index throws before the problem is counted.
  if (Index < 0 || Index >= static_cast<int32_t>(ParserMessageTexts.size()))
    throw EFramework("Invalid parser message index.");
  // ProblemCount grows even with no message list or after termination, so callers can test for
  // problems with messages off.
  ++ProblemCount;
  if (Messages == nullptr || FTerminated) return;
  std::string Text = TranslateFormat(std::string(ParserMessageTexts[static_cast<size_t>(Index)]), Values);
  Text += Suffix;
  const uint32_t X0 = Column(From);
  // X1 never lies before X0.
  const uint32_t X1 = std::max(X0, Column(To));
  const auto Line = static_cast<uint32_t>(LinesL);
  Messages->Add(0, Line, X0, X1, Text, mlError);
  // At the limit a fatal message is added, and FTerminated makes ReadInput return only end of
  // input from then on.
  if (Messages->Count() >= ParserMessageLimit) {
    Messages->Add(0, Line, X0, X1, TranslateText(std::string(ParserMessageTexts[pmTerminated])), mlFatalError);
    FTerminated = true;
  }
}

std::string TDParser::TokenText() const {
  // End of input, line ends and an empty Id show the kind's translated text; any other token shows
  // as written.
  if (InputType == itEOI || InputType == itReturn || Id.empty()) return TranslateText(std::string(InputText(InputType)));
  return Id;
}

// --- Tokenizer ---

char32_t TDParser::DecodeAt(int32_t Pos, int32_t& Length) const {
  size_t n;
  const char32_t c = DecodeCodePoint(Text(), static_cast<size_t>(Pos), n);
  Length = static_cast<int32_t>(n);
  return c;
}

int32_t TDParser::LineEndLength(int32_t Pos) const {
  // CR LF is one line end of two bytes; a lone CR or LF is one byte.
  return (BufR[Pos] == '\r' && Pos + 1 < BufRC && BufR[Pos + 1] == '\n') ? 2 : 1;
}

void TDParser::NewLine(int32_t Pos) {
  ++LinesL;
  LineStart = Pos;
  LineBegin = true;
}

const std::string& TDParser::NextToken() {
  ReadInput();
  return Id;
}

void TDParser::ReadInput() {
  // Remembered so that a read at the end right after an earlier end sets FPastEnd.
  const bool WasEOI = InputType == itEOI;
  // FLastEnd keeps the end of the previous token for messages that cover a whole value.
  FLastEnd = BufRI;
  Id.clear();
  InReal = 0;
  InInteger = 0;
  InputType = itEmpty;
  if (FTerminated) {
    StartBufRI = BufRI;
    InputType = itEOI;
    return;
  }
  // Loops over skipped input (blanks, line ends, comments, illegal characters) until a token is
  // set; StartBufRI is reset each round, so a token's span starts after what was skipped.
  for (;;) {
    StartBufRI = BufRI;
    if (FTerminated) {
      InputType = itEOI;
      return;
    }
    if (BufRI >= BufRC) {
      if (WasEOI) FPastEnd = true;
      InputType = itEOI;
      return;
    }
    // Strings and comment marks are checked before character classes, so a mark made of operator
    // characters wins over the operators.
    if (EnableString && At(BufRI, StringSep)) {
      ReadString();
      LineBegin = false;
      return;
    }
    if (EnableMarks) {
      // A line comment stops before the line end, which the next round reads as a return.
      if (At(BufRI, LineMark)) {
        Marks = maLocal;
        while (BufRI < BufRC && BufR[BufRI] != '\r' && BufR[BufRI] != '\n') ++BufRI;
        Marks = maNone;
        continue;
      }
      if (At(BufRI, GlobalMarkS0)) {
        BufRI += static_cast<int32_t>(GlobalMarkS0.size());
        // An unterminated block comment leaves Marks set, and EndChecks reports it.
        SkipComment(GlobalMarkF0, maGlobalP);
        continue;
      }
      if (At(BufRI, GlobalMarkS1)) {
        BufRI += static_cast<int32_t>(GlobalMarkS1.size());
        SkipComment(GlobalMarkF1, maGlobalA);
        continue;
      }
    }
    int32_t Length;
    const char32_t Code = CodeAt(BufRI, Length);
    // CharTypeOf makes every code above 255 illegal, so such characters reach SingleCharToken and
    // are skipped there with a message.
    switch (CharTypeOf(CharTable, Code)) {
      case ctBlank: {
        // Takes the whole run of blanks, so EnableSpace yields one token per run.
        int32_t p = BufRI + Length;
        while (p < BufRC) {
          int32_t n;
          if (CharTypeOf(CharTable, CodeAt(p, n)) != ctBlank) break;
          p += n;
        }
        if (EnableSpace > 0) {
          SetId(BufR + BufRI, static_cast<size_t>(p - BufRI));
          BufRI = p;
          InputType = itSpaceTab;
          LineBegin = false;
          return;
        }
        BufRI = p;
        continue;
      }
      case ctReturn: {
        // A CR or LF takes LineEndLength; another character classed as a return keeps its decoded
        // length.
        const int32_t n = Code == '\r' || Code == '\n' ? LineEndLength(BufRI) : Length;
        SetId(BufR + BufRI, static_cast<size_t>(n));
        BufRI += n;
        NewLine(BufRI);
        if (EnableReturn) {
          InputType = itReturn;
          return;
        }
        Id.clear();
        // With EnableSpace 1 a line end returns as itEmpty with Id cleared; otherwise scanning
        // goes on.
        if (EnableSpace == 1) return;  // itEmpty
        continue;
      }
      case ctNumber:
      case ctNumberPrefix:
        // ReadNumber refuses when no digit of the base follows a prefix, as with '#' alone or
        // '$g'; the character then becomes a single-character token.
        if (ReadNumber()) {
          LineBegin = false;
          return;
        }
        break;
      case ctLetter:
      case ctLastLetter:
        ReadIdent(BufRI);
        LineBegin = false;
        return;
      default:
        break;
    }
    SingleCharToken(Code, Length);
    // itEmpty remains only when the character was skipped with a message, and the loop reads on.
    if (InputType != itEmpty) {
      LineBegin = false;
      return;
    }
  }
}

void TDParser::SingleCharToken(char32_t Code, int32_t Length) {
  TInput t = itEmpty;
  int32_t n = 1;
  // Next is a raw byte, so only the ASCII pairs '**' and ':=' combine.
  const char Next = BufRI + 1 < BufRC ? BufR[BufRI + 1] : '\0';
  switch (Code) {
    case '!': t = itExclamation; break;
    case '"': t = itQuote; break;
    case '$': t = itDollar; break;
    case '%': t = itPercent; break;
    case '(': t = itLeftParenthesis; break;
    case ')': t = itRightParenthesis; break;
    case '[': t = itLeftSquareBracket; break;
    case ']': t = itRightSquareBracket; break;
    case '{': t = itLeftCurlyBracket; break;
    case '}': t = itRightCurlyBracket; break;
    case '*':
      t = Next == '*' ? itPower2 : itMul;
      n = Next == '*' ? 2 : 1;
      break;
    case '+': t = itPlus; break;
    case ',': t = itComma; break;
    case '-': t = itMinus; break;
    case '.': t = itPeriod; break;
    case '/': t = itDiv; break;
    case ':':
      t = Next == '=' ? itAssign : itColon;
      n = Next == '=' ? 2 : 1;
      break;
    case ';': t = itSemicolon; break;
    case '<': t = itLess; break;
    case '=': t = itEqual; break;
    case '>': t = itGreater; break;
    case '^': t = itPower; break;
    case 0xAC:
      t = itNotSign;
      // Takes the whole decoded length rather than one byte.
      n = Length;
      break;
    default: {
      // Skipped with a message; scanning goes on.
      BufRI += Length;
      static constexpr char Hex[] = "0123456789ABCDEF";
      std::string Code16;
      // Uppercase hex with at least two digits: code 7 gives "07" and code 0x3A9 gives "3A9".
      for (char32_t v = Code; v != 0 || Code16.size() < 2; v >>= 4) Code16.insert(Code16.begin(), Hex[v & 15]);
      AddMessage(pmIllegalChar, {EncodeCodePoint(Code)}, " ($" + Code16 + ")");
      return;
    }
  }
  SetId(BufR + BufRI, static_cast<size_t>(n));
  BufRI += n;
  InputType = t;
}

void TDParser::ReadIdent(int32_t Pos) {
  int32_t p = Pos;
  int32_t Count = 0;
  while (p < BufRC) {
    int32_t n;
    const TCharType t = CharTypeOf(CharTable, CodeAt(p, n));
    if (t != ctLetter && t != ctNumber && t != ctLastLetter) break;
    // At most MaxIdentSize characters; Count > 0 lets the first character through even when the
    // limit is 0 or less, so the token is never empty.
    if (Count >= MaxIdentSize && Count > 0) break;
    p += n;
    ++Count;
    // A last-letter character is taken and then ends the identifier.
    if (t == ctLastLetter) break;
  }
  SetId(BufR + Pos, static_cast<size_t>(p - Pos));
  BufRI = p;
  InputType = itIdent;
}

void TDParser::ReadString() {
  Marks = maString;
  // FMarkLine keeps the opening line for EndChecks' open-string message.
  FMarkLine = LinesL;
  const auto SepLen = static_cast<int32_t>(StringSep.size());
  int32_t p = BufRI + SepLen;
  InputType = itString;
  for (;;) {
    if (p >= BufRC) {
      // Marks stays maString, so EndChecks reports the open string.
      BufRI = p;  // the string stays open for the end check
      break;
    }
    const char c = BufR[p];
    // A line end inside the string ends it with a message and is left for the next read.
    if (c == '\r' || c == '\n') {
      BufRI = p;
      Marks = maNone;
      AddMes(pmUnterminatedString);
      break;
    }
    if (At(p, StringSep)) {
      // A doubled separator stands for one separator in the text.
      if (At(p + SepLen, StringSep)) {
        Id += StringSep;
        p += 2 * SepLen;
        continue;
      }
      BufRI = p + SepLen;
      Marks = maNone;
      break;
    }
    // Bytes are copied one by one, so multibyte characters pass through unchanged.
    Id += c;
    ++p;
  }
  // A single code point makes a character constant; an empty string stays itString.
  if (CodePointCount(Id) == 1) InputType = itChar;
}

bool TDParser::SkipComment(std::string_view Finish, TCommentMark Mark) {
  Marks = Mark;
  FMarkLine = LinesL;
  while (BufRI < BufRC) {
    // An unterminated comment runs to the end of input and returns false with Marks still set;
    // line ends inside it still count lines.
    if (At(BufRI, Finish)) {
      BufRI += static_cast<int32_t>(Finish.size());
      Marks = maNone;
      return true;
    }
    const char c = BufR[BufRI];
    if (c == '\r' || c == '\n') {
      BufRI += LineEndLength(BufRI);
      NewLine(BufRI);
    } else {
      ++BufRI;
    }
  }
  return false;
}

bool TDParser::ReadNumber() {
  // Reads past the end as 0, which is no digit in any base, so the look-ahead needs no bounds
  // checks.
  const auto Ch = [this](int32_t i) -> unsigned char {
    return i < BufRC ? static_cast<unsigned char>(BufR[i]) : 0;
  };
  const auto Digit = [&](int32_t i) -> int { return DigitValues[Ch(i)]; };
  int32_t p = BufRI;
  int Base = 10;
  bool Negative = false;
  const unsigned char c0 = Ch(p);
  if (c0 == '#' || c0 == '$') {
    Base = c0 == '#' ? 2 : 16;
    ++p;
    // A sign after '#' or '$' counts only when a digit follows it: "$-1F" is negative 0x1F.
    if ((Ch(p) == '+' || Ch(p) == '-') && Digit(p + 1) < Base) {
      Negative = Ch(p) == '-';
      ++p;
    }
  } else if (c0 == '0' && (Ch(p + 1) | 0x20) == 'x' && Digit(p + 2) < 16) {
    Base = 16;
    p += 2;
  } else if (c0 == '0' && (Ch(p + 1) | 0x20) == 'o' && Digit(p + 2) < 8) {
    Base = 8;
    p += 2;
  }
  if (Digit(p) >= Base) return false;

  // A separator counts only when a digit of the base follows it, so "1, 2" is two numbers.
  const bool PointIsDecimal = FloatNumber && !(ThousandSep.size() == 1 && ThousandSep[0] == '.');
  const auto DecimalAt = [&](int32_t i) -> int32_t {
    int32_t n = 0;
    if (At(i, DecimalSep)) {
      n = static_cast<int32_t>(DecimalSep.size());
    } else if (PointIsDecimal && Ch(i) == '.') {
      n = 1;
    }
    return n > 0 && Digit(i + n) < Base ? n : 0;
  };
  const auto ThousandAt = [&](int32_t i) -> int32_t {
    const auto n = static_cast<int32_t>(ThousandSep.size());
    return At(i, ThousandSep) && Digit(i + n) < Base ? n : 0;
  };

  // Keeps Mant * Base + d within 64 bits for bases up to 16; further integer digits only raise
  // Exp, and further fraction digits are dropped.
  constexpr uint64_t MantLimit = std::numeric_limits<uint64_t>::max() / 16 - 16;
  long double Total = 0;
  uint64_t Mant = 0;
  int64_t Exp = 0;
  bool MultiPart = false;
  // Each round reads one part, and a ':' multiplies the total so far by 60: "1:30" gives 90 and
  // "1:00:00" gives 3600.
  for (;;) {
    Mant = 0;
    Exp = 0;
    for (;;) {
      const int d = Digit(p);
      if (d < Base) {
        if (Mant <= MantLimit) {
          Mant = Mant * static_cast<uint64_t>(Base) + static_cast<uint64_t>(d);
        } else {
          ++Exp;
        }
        ++p;
      } else if (const int32_t n = ThousandAt(p)) {
        p += n;
      } else {
        break;
      }
    }
    if (const int32_t n = DecimalAt(p)) {
      p += n;
      for (int d = Digit(p); d < Base; d = Digit(++p)) {
        if (Mant <= MantLimit) {
          Mant = Mant * static_cast<uint64_t>(Base) + static_cast<uint64_t>(d);
          --Exp;
        }
      }
    }
    if (Ch(p) == ':' && Digit(p + 1) < Base) {
      Total = (Total + ScaleMantissa(Mant, Exp, Base)) * 60;
      MultiPart = true;
      ++p;
      continue;
    }
    break;
  }

  // Moved now, so an exponent message spans the digits read so far.
  BufRI = p;  // message columns cover the number read so far
  // 'e' starts an exponent only in base 10 and only with a digit after it or after its sign;
  // otherwise the 'e' is left for the next token.
  const bool HasExponent =
      Base == 10 && (Ch(p) | 0x20) == 'e' &&
      (Digit(p + 1) < 10 || ((Ch(p + 1) == '+' || Ch(p + 1) == '-') && Digit(p + 2) < 10));
  int64_t e = 0;
  if (HasExponent) {
    ++p;
    bool ExpNegative = false;
    if (Ch(p) == '+' || Ch(p) == '-') {
      ExpNegative = Ch(p) == '-';
      ++p;
    }
    // Digits saturate at 1000000 so the exponent cannot overflow; anything over ExponentLimit is
    // reported and clamped.
    for (int d = Digit(p); d < 10; d = Digit(++p)) e = std::min<int64_t>(e * 10 + d, 1000000);
    BufRI = p;
    if (e > ExponentLimit) {
      AddMes(pmOverflow, {TranslateText(std::string(ExponentLimitText))});
      e = ExponentLimit;
    }
    if (ExpNegative) e = -e;
  }
  // A trailing '%' belongs to the number's text and divides the value by 100: "50%" gives 0.5.
  const bool Percent = Ch(p) == '%';
  const int32_t End = p + (Percent ? 1 : 0);
  // The text first, so that no extended value is live across the call.
  SetId(BufR + StartBufRI, static_cast<size_t>(End - StartBufRI));

  long double Value;
  if (HasExponent) {
    const long double Mantissa = Total + ScaleMantissa(Mant, Exp, Base);
    // The logarithms are taken only where the bound can be reached: below 1e4000 with an
    // exponent below 900 the sum stays under 4900.
    const bool MayOverflow = !(std::fabs(Mantissa) < 1e4000L) || e >= 900;
    if (MayOverflow && Mantissa != 0 && std::isfinite(Mantissa) &&
        std::log10(std::fabs(Mantissa)) + static_cast<long double>(e) >= std::log10(ValueLimit)) {
      AddMes(pmOverflow, {TranslateText(std::string(ValueLimitText))});
      Value = Mantissa;
    } else if (MultiPart) {
      Value = Mantissa * std::pow(10.0L, static_cast<long double>(e));
    } else {
      // A single part folds e into Exp so the exact-power path can round once: "15e-1" gives Mant
      // 15 and Exp -1.
      Value = ScaleMantissa(Mant, Exp + e, Base);
    }
  } else {
    Value = Total + ScaleMantissa(Mant, Exp, Base);
  }
  if (!std::isfinite(Value) || Value >= ValueLimit) {
    AddMes(pmOverflow, {TranslateText(std::string(ValueLimitText))});
    // A non-finite or too large value becomes the largest long double after the message.
    Value = std::numeric_limits<long double>::max();
  }
  if (Percent) Value /= 100;
  // Only a prefix sign negates here; a leading '-' is otherwise a separate minus token.
  if (Negative) Value = -Value;
  BufRI = End;
  // Every number, with or without a fraction, is an itInteger token; InReal holds the value and
  // InInteger its rounding.
  InputType = itInteger;
  InReal = Value;
  // Example: "2.5" gives InReal 2.5 and InInteger 2.
  InInteger = RoundHalfEven(Value);
  return true;
}

// --- Expressions ---

void TDParser::ClearTree() {
  // Capacity is kept; FAborted and FDepth reset with the lists for the next expression.
  FNodes.clear();
  FArgs.clear();
  FPending.clear();
  FAborted = false;
  FDepth = 0;
}

int32_t TDParser::AddNumber(long double Value) {
  TNode& n = FNodes.emplace_back();
  // Copies the name with its terminating zero.
  std::memcpy(n.Operation.data(), "Number", 7);
  n.IsNumber = true;
  n.Num = Value;
  // A number is its own subtree, so First is its own index.
  n.First = static_cast<int32_t>(FNodes.size() - 1);
  return n.First;
}

int32_t TDParser::AddOperation(std::string_view Name, const TFunction* Function,
                               size_t ArgStart) {
  // First is the earliest node of the subtree: the First of the first present argument, or this
  // node when every argument is absent (-1).
  int32_t First = static_cast<int32_t>(FNodes.size());
  for (size_t i = ArgStart; i < FArgs.size(); ++i) {
    if (FArgs[i] >= 0) {
      First = FNodes[static_cast<size_t>(FArgs[i])].First;
      break;
    }
  }
  TNode& n = FNodes.emplace_back();
  const std::string_view Cut = CutName(Name);
  std::memcpy(n.Operation.data(), Cut.data(), Cut.size());
  n.Function = Function;
  // The arguments are the FArgs slots from ArgStart to the end, so they must be pushed just before
  // this call.
  n.ArgCount = static_cast<int32_t>(FArgs.size() - ArgStart);
  n.FirstArg = static_cast<int32_t>(ArgStart);
  n.First = First;
  return static_cast<int32_t>(FNodes.size() - 1);
}

int32_t TDParser::AddOperation(const TOperatorName& Op, std::initializer_list<int32_t> Args) {
  const size_t ArgStart = FArgs.size();
  for (const int32_t a : Args) FArgs.push_back(a);
  // FindFunction may return null; the node is still added, and Evaluate gives an empty result for
  // it.
  return AddOperation(Op.Name, FindFunction(Op.Name, Op.Key, static_cast<int32_t>(Args.size())),
                      ArgStart);
}

const TNode* TDParser::NodeE() {
  ClearTree();
  const int32_t Root = Expression(true);
  // Null for empty input or a parse aborted by nesting depth.
  return Root >= 0 && !FAborted ? &FNodes[static_cast<size_t>(Root)] : nullptr;
}

const TNode* TDParser::Arg(const TNode& Node, int32_t Index) const {
  // Numbers, absent arguments (stored as -1) and indexes out of range all give nullptr.
  if (Node.IsNumber || Index < 0 || Index >= Node.ArgCount) return nullptr;
  const int32_t a = FArgs[static_cast<size_t>(Node.FirstArg + Index)];
  return a >= 0 ? &FNodes[static_cast<size_t>(a)] : nullptr;
}

int32_t TDParser::Expression(bool AllowEmpty) {
  // Only the top-level call may find no expression at all.
  if (AllowEmpty && InputType == itEOI) return -1;
  int32_t Left;
  if (InputType == itPlus || InputType == itMinus) {
    const TOperatorName& Op = InputType == itPlus ? OpPlus : OpMinus;
    ReadInput();
    const int32_t Right = Term();
    // A leading sign builds a two-argument node with an absent left operand: "-3" is Minus(-1, 3).
    Left = AddOperation(Op, {-1, Right});
  } else {
    Left = Term();
  }
  while (!FAborted) {
    const TOperatorName* Op;
    switch (InputType) {
      case itPlus: Op = &OpPlus; break;
      case itMinus: Op = &OpMinus; break;
      case itLess: Op = &OpLess; break;
      case itGreater: Op = &OpGreater; break;
      case itEqual: Op = &OpEqual; break;
      default: return Left;
    }
    ReadInput();
    // '<' or '>' followed by an '=' token combine into LessOrEqual or GreaterOrEqual.
    if (InputType == itEqual && (Op == &OpLess || Op == &OpGreater)) {
      Op = Op == &OpLess ? &OpLessOrEqual : &OpGreaterOrEqual;
      ReadInput();
    }
    const int32_t Right = Term();
    // Comparisons and additive operators share one level and group from the left: "a < b + c" is
    // Plus(Less(a, b), c).
    Left = AddOperation(*Op, {Left, Right});
  }
  return Left;
}

int32_t TDParser::Term() {
  int32_t Left = Factor();
  while (!FAborted) {
    if (InputType == itMul || InputType == itDiv) {
      const TOperatorName& Op = InputType == itMul ? OpMul : OpDiv;
      ReadInput();
      const int32_t Right = Factor();
      Left = AddOperation(Op, {Left, Right});
      continue;
    }
    // Only an identifier naming a two-argument function continues the term, as "a f b" when f
    // takes two arguments.
    if (InputType != itIdent) break;
    // An identifier between two factors that names a two-argument function is an operator.
    std::array<char, TNode::MaxNameLength> Name;
    const std::string_view Cut = CutName(Id);
    const TFunction* Function = FindFunction(Cut, 2);
    if (Function == nullptr) break;
    // The name is copied because ReadInput overwrites Id before the node is added.
    std::memcpy(Name.data(), Cut.data(), Cut.size());
    const size_t NameLength = Cut.size();
    ReadInput();
    const int32_t Right = Factor();
    const size_t ArgStart = FArgs.size();
    FArgs.push_back(Left);
    FArgs.push_back(Right);
    Left = AddOperation({Name.data(), NameLength}, Function, ArgStart);
  }
  return Left;
}

int32_t TDParser::Factor() {
  int32_t Left = Primary();
  // The exponent is a Primary, and only one '^' or '**' is taken per factor.
  if (!FAborted && (InputType == itPower || InputType == itPower2)) {
    ReadInput();
    const int32_t Right = Primary();
    Left = AddOperation(OpPower, {Left, Right});
  }
  return Left;
}

int32_t TDParser::Primary() {
  struct TDepth {
    int32_t& Depth;
    // Every return below, the early ones included, restores FDepth.
    explicit TDepth(int32_t& D) : Depth(D) { ++Depth; }
    ~TDepth() { --Depth; }
  } Guard(FDepth);
  if (FDepth > MaxNestingDepth) {
    // The message is added once; FAborted makes every enclosing loop stop.
    if (!FAborted) AddMes(pmNestedTooDeeply, {std::to_string(MaxNestingDepth)});
    FAborted = true;
    return -1;
  }
  int32_t Node;
  switch (InputType) {
    case itInteger:
      Node = AddNumber(InReal);
      ReadInput();
      break;
    case itLeftParenthesis:
    case itLeftSquareBracket:
    case itLeftCurlyBracket:
      // Bracket kinds are interchangeable: '(' may close with ']'.
      ++BracketDepth;
      ReadInput();
      if (IsClosing(InputType)) {
        AddMes(pmExpressionExpected, {TokenText()});
        Node = -1;
      } else {
        Node = Expression(false);
        // After an abort the closing bracket is not looked for.
        if (FAborted) return Node;
      }
      if (IsClosing(InputType)) {
        --BracketDepth;
        ReadInput();
      } else {
        // A missing close adds a message but keeps the node, and BracketDepth stays raised.
        AddMes(pmExpected, {")", TokenText()});
      }
      break;
    case itNotSign: {
      ReadInput();
      const int32_t Arg = Primary();
      // Prefix not takes a single Primary, so it binds tighter than every binary operator.
      Node = AddOperation(OpNot, {Arg});
      break;
    }
    case itIdent:
      Node = Call();
      break;
    default:
      AddMes(pmExpressionExpected, {TokenText()});
      return -1;
  }
  if (!FAborted && InputType == itExclamation) {
    ReadInput();
    // Postfix '!' wraps the whole primary, a bracketed one or a not included.
    Node = AddOperation(OpFact, {Node});
  }
  return Node;
}

int32_t TDParser::Call() {
  std::array<char, TNode::MaxNameLength> NameBuf;
  const std::string_view Cut = CutName(Id);
  std::memcpy(NameBuf.data(), Cut.data(), Cut.size());
  const std::string_view Name(NameBuf.data(), Cut.size());
  // Looks the name up whatever its argument count; the count is checked once the list is read.
  const TFunction* Any = FindFunction(Name, AnyArgCount);
  if (Any == nullptr) AddMes(pmUndeclared, {Id});
  ReadInput();
  // The marks let a failed call drop everything its argument list built.
  const size_t NodeMark = FNodes.size();
  const size_t ArgMark = FArgs.size();
  const size_t PendingMark = FPending.size();
  if (IsOpening(InputType)) {
    ++BracketDepth;
    ReadInput();
    while (!FAborted) {
      while (IsSeparator(InputType)) ReadInput();
      if (IsClosing(InputType)) {
        --BracketDepth;
        ReadInput();
        break;
      }
      if (InputType == itEOI) {
        AddMes(pmExpected, {TranslateText(std::string(CallListExpected)), TokenText()});
        break;
      }
      // Arguments wait in FPending because each Expression appends its own FArgs slots; copying
      // them afterwards keeps a call's arguments contiguous.
      FPending.push_back(Expression(false));
      if (FAborted || IsSeparator(InputType) || IsClosing(InputType) || InputType == itEOI)
        continue;
      AddMes(pmExpected, {TranslateText(std::string(CallListExpected)), TokenText()});
      break;
    }
  }
  const auto Count = static_cast<int32_t>(FPending.size() - PendingMark);
  // The name's one entry, when it takes this number of arguments.
  const TFunction* Function = Any != nullptr && TakesArgCount(*Any, Count) ? Any : nullptr;
  // A known name with the wrong count gets a message with the count; an unknown name was reported
  // before its list.
  if (Any != nullptr && Function == nullptr) AddMes(pmParamCount, {std::to_string(Count)});
  if (Function == nullptr) {
    // The whole call, argument nodes included, is removed, and -1 stands for it.
    FNodes.resize(NodeMark);
    FArgs.resize(ArgMark);
    FPending.resize(PendingMark);
    return -1;
  }
  const size_t ArgStart = FArgs.size();
  for (size_t i = PendingMark; i < FPending.size(); ++i) FArgs.push_back(FPending[i]);
  FPending.resize(PendingMark);
  return AddOperation(Name, Function, ArgStart);
}

void TDParser::Evaluate(const TNode& Node, TVector& Result) {
  // Node must lie in FNodes; its subtree is the range from Node.First to Node itself.
  const ptrdiff_t Root = &Node - FNodes.data();
  if (Root < 0 || Root >= static_cast<ptrdiff_t>(FNodes.size()))
    throw EFramework("Node of another parser.");
  size_t Top = 0;
  // Nodes are in postfix order, so each operation finds its present arguments as the top entries
  // of FStack.
  for (auto i = static_cast<size_t>(Node.First); i <= static_cast<size_t>(Root); ++i) {
    const TNode& n = FNodes[i];
    if (Top >= FStack.size()) FStack.resize(Top + 1);
    if (n.IsNumber) {
      FStack[Top++].SetScalar(n.Num);
      continue;
    }
    const auto Count = static_cast<size_t>(n.ArgCount);
    const int32_t* Args = FArgs.data() + n.FirstArg;
    size_t Present = 0;
    for (size_t k = 0; k < Count; ++k) Present += Args[k] >= 0 ? 1 : 0;
    TVector R;
    if (n.Function != nullptr) {
      if (Present == Count) {
        // With every argument present, the function reads them straight from the stack.
        CallFunction(*n.Function, std::span<const TVector>(FStack.data() + (Top - Count), Count), R);
      } else {
        // Absent arguments stay empty in Full at their own slots: for Minus(-1, 3) the left is
        // empty and the right is 3.
        std::vector<TVector> Full(Count);
        size_t j = Top - Present;
        for (size_t k = 0; k < Count; ++k) {
          if (Args[k] >= 0) Full[k] = std::move(FStack[j++]);
        }
        CallFunction(*n.Function, Full, R);
      }
    }
    // Only present arguments were pushed, so only they are popped; the result takes their place,
    // empty for a node without a function.
    Top -= Present;
    if (Top >= FStack.size()) FStack.resize(Top + 1);
    FStack[Top++] = std::move(R);
  }
  // The subtree leaves one value on top of the stack.
  Result = std::move(FStack[Top - 1]);
}

// --- Reading values ---

long double TDParser::ReadFA(long double MinVal, long double DefVal, long double MaxVal) {
  ReadInput();
  ClearTree();
  // MIN and MAX, in any letter case, stand for the bounds and skip evaluation.
  if (InputType == itIdent && SameWord(Id, "MIN")) {
    ReadInput();
    return MinVal;
  }
  if (InputType == itIdent && SameWord(Id, "MAX")) {
    ReadInput();
    return MaxVal;
  }
  long double Value = DefVal;
  const int32_t From = StartBufRI;
  const int32_t Root = Expression(true);
  if (Root >= 0 && !FAborted) {
    TVector r;
    Evaluate(FNodes[static_cast<size_t>(Root)], r);
    // An empty result keeps DefVal; otherwise the first element is the value.
    if (!r.Empty()) Value = r[0];
  }
  // NaN fails every comparison, so it is tested on its own and ends up as MaxVal.
  if (Value < MinVal || Value > MaxVal || std::isnan(Value)) {
    // The message spans from the value's first token to the end of its last, through FLastEnd.
    AddMessageAt(From, FLastEnd, pmValue,
                 {TranslateFormat(std::string(ValueRangeText), {FloatText(Value, DecimalSep), FloatText(MinVal, DecimalSep),
                                               FloatText(MaxVal, DecimalSep)})},
                 {});
    Value = Value < MinVal ? MinVal : MaxVal;
  }
  return Value;
}

int32_t TDParser::ReadSG(int32_t MinVal, int32_t DefVal, int32_t MaxVal) {
  // std::max keeps clamp's bounds ordered; when MaxVal is below MinVal the result is MinVal.
  return std::clamp(RoundHalfEven(ReadFA(MinVal, DefVal, MaxVal)), MinVal, std::max(MinVal, MaxVal));
}

int32_t TDParser::ReadSGFast(int32_t MinVal, int32_t, int32_t MaxVal) {
  while (BufRI < BufRC && CharTable[static_cast<unsigned char>(BufR[BufRI])] == ctBlank) ++BufRI;
  bool Negative = false;
  while (BufRI < BufRC && (BufR[BufRI] == '+' || BufR[BufRI] == '-')) {
    Negative = Negative != (BufR[BufRI] == '-');
    ++BufRI;
  }
  int64_t v = 0;
  while (BufRI < BufRC && BufR[BufRI] >= '0' && BufR[BufRI] <= '9') {
    v = std::min<int64_t>(v * 10 + (BufR[BufRI] - '0'), int64_t{1} << 40);
    ++BufRI;
  }
  if (Negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, MinVal, std::max(MinVal, MaxVal)));
}

uint32_t TDParser::ReadMs(uint32_t MinVal, uint32_t DefVal, uint32_t MaxVal) {
  constexpr size_t MaxParts = 32;
  // Parts are weighted from the right as seconds, minutes, hours and days: "1:30" gives 90000 ms
  // and "2" gives 2000.
  constexpr std::array<long double, 4> Weights = {1000, 60000, 3600000, 86400000};
  ReadInput();
  if (InputType == itEOI) return DefVal;
  const int32_t From = StartBufRI;
  std::array<long double, MaxParts> Parts{};
  size_t Count = 0;
  // At most MaxParts numbers; parts left of the fourth from the right are read but get no weight.
  while (Count < MaxParts) {
    if (InputType != itInteger) {
      AddMes(pmExpressionExpected, {TokenText()});
      break;
    }
    Parts[Count++] = InReal;
    ReadInput();
    if (InputType != itColon) break;
    ReadInput();
  }
  if (Count == 0) return DefVal;
  long double Ms = 0;
  for (size_t k = 0; k < Weights.size() && k < Count; ++k) Ms += Parts[Count - 1 - k] * Weights[k];
  Ms = std::nearbyint(Ms);
  constexpr auto Max32 = static_cast<long double>(std::numeric_limits<uint32_t>::max());
  // NaN and values at or below zero give 0; values at or above the uint32 maximum saturate.
  const uint32_t Value = std::isnan(Ms) ? 0 : Ms <= 0 ? 0 : Ms >= Max32 ? std::numeric_limits<uint32_t>::max()
                                                                       : static_cast<uint32_t>(Ms);
  if (Value < MinVal || Value > MaxVal) {
    AddMessageAt(From, FLastEnd, pmValue,
                 {TranslateFormat(std::string(ValueRangeText), {std::to_string(Value), std::to_string(MinVal), std::to_string(MaxVal)})},
                 {});
    return Value < MinVal ? MinVal : MaxVal;
  }
  return Value;
}

long double TDParser::TokenFloat() {
  // The full long double range, so only NaN or infinity triggers the range message.
  constexpr long double Max = std::numeric_limits<long double>::max();
  return ReadFA(-Max, 0, Max);
}

int32_t TDParser::TokenInt() {
  return ReadSG(std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max());
}

// --- Token helpers ---

int32_t TDParser::GetInt() {
  int32_t Value = 0;
  if (InputType == itInteger) {
    Value = InInteger;
  } else {
    // A non-integer gives 0 with a message; the token is consumed either way.
    AddMes(pmExpected, {TranslateText("Integer"), TokenText()});
  }
  ReadInput();
  return Value;
}

int32_t TDParser::GetIntE() {
  // A pending itEmpty token reads as 0 without a message.
  if (InputType == itEmpty) {
    ReadInput();
    return 0;
  }
  return GetInt();
}

std::string TDParser::GetStr() {
  std::string s = Id;
  ReadInput();
  return s;
}

double TDParser::GetDate() {
  // ParseDate gets the current token text as it is; the token is consumed whatever the result.
  const double d = ParseDate(Id, InputFormat, nullptr);
  ReadInput();
  return d;
}

bool TDParser::ReadInputType(TInput I) {
  // The token is consumed only when it matches.
  if (InputType == I) {
    ReadInput();
    return true;
  }
  AddMes(pmExpected, {TranslateText(std::string(InputText(I))), TokenText()});
  return false;
}

bool TDParser::ReadExpected(bool Found, int32_t Message) {
  if (Found) {
    ReadInput();
    return true;
  }
  AddMes(Message, {TokenText()});
  return false;
}

bool TDParser::ReadConstS() { return ReadExpected(InputType == itString || InputType == itChar, pmStringExpected); }
bool TDParser::ReadSemicolon() { return ReadExpected(InputType == itSemicolon, pmSemicolonExpected); }
bool TDParser::ReadCommaSemicolon() { return ReadExpected(IsSeparator(InputType), pmCommaSemicolonExpected); }
bool TDParser::ReadPeriod() { return ReadExpected(InputType == itPeriod, pmPeriodExpected); }
bool TDParser::ReadColon() { return ReadExpected(InputType == itColon, pmColonExpected); }

void TDParser::NextLine() {
  if (InputType != itReturn) AddMes(pmExpected, {TranslateText("end of line"), TokenText()});
  ReadInput();
}

void TDParser::ReadToNewLine() {
  // Skips raw bytes to the next line start, then reads that line's first token.
  SkipLine();
  ReadInput();
}

// --- Raw movements ---

void TDParser::SkipLine() {
  while (BufRI < BufRC && BufR[BufRI] != '\r' && BufR[BufRI] != '\n') ++BufRI;
  if (BufRI < BufRC) {
    // Passes the line end and counts the new line.
    BufRI += LineEndLength(BufRI);
    NewLine(BufRI);
  }
}

void TDParser::SkipBlanks() {
  while (BufRI < BufRC && CharTable[static_cast<unsigned char>(BufR[BufRI])] == ctBlank) ++BufRI;
}

void TDParser::Skip(int32_t CharCount) {
  // Counts code points, not bytes; running out of input sets FPastEnd.
  for (int32_t k = 0; k < CharCount; ++k) {
    if (BufRI >= BufRC) {
      FPastEnd = true;
      return;
    }
    int32_t n;
    CodeAt(BufRI, n);
    BufRI += n;
  }
}

void TDParser::ReadToChar(char32_t C) {
  // Id gets the text up to C, without it, and the position stops on C; without a C the rest of the
  // input is taken.
  const std::string Needle = EncodeCodePoint(C);
  const size_t Found = Text().find(Needle, static_cast<size_t>(BufRI));
  const int32_t End = Found == std::string_view::npos ? BufRC : static_cast<int32_t>(Found);
  Id.assign(BufR + BufRI, static_cast<size_t>(End - BufRI));
  BufRI = End;
}

void TDParser::ReadToString(std::string_view S) {
  const size_t Found = S.empty() ? static_cast<size_t>(BufRI) : Text().find(S, static_cast<size_t>(BufRI));
  // Stops at the start of S, or at the end of input when S is absent; an empty S leaves the
  // position where it is.
  BufRI = Found == std::string_view::npos ? BufRC : static_cast<int32_t>(Found);
}

bool TDParser::Compare(std::string_view S) {
  if (!At(BufRI, S)) return false;  // an empty S never stands anywhere
  // The position moves to the start of S's last code point, not past it.
  size_t Last = S.size() - 1;
  while (Last > 0 && (static_cast<unsigned char>(S[Last]) & 0xC0) == 0x80) --Last;
  // Example: for an ASCII S of two bytes BufRI moves by 1; for S ending in a two-byte character
  // the last two bytes are not passed.
  BufRI += static_cast<int32_t>(Last);
  return true;
}
