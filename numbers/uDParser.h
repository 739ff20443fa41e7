// The tokenizer and expression parser. Whatever the user types into a numeric field is read
// as an expression (arithmetic, comparisons, calls such as sin(1) or avg(2;4;9), 1:30, 15%,
// $FF, #101), turned into a tree of nodes and evaluated through the function namespace.
// Problems become line-and-column messages in a TParserMessages list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/uCharTable.h"
#include "numbers/uInputFormat.h"
#include "numbers/uParserMsg.h"
#include "numbers/uVector.h"

struct TFunction;
struct TOperatorName;

// Token kinds.
enum TInput : uint8_t {
  itUnknown,
  itEmpty,
  itEOI,
  itReturn,
  itSpaceTab,
  itDollar,
  itPercent,
  itIdent,
  itInteger,
  itReal,
  itChar,
  itString,
  itPlus,
  itMinus,
  itMul,
  itDiv,
  itPower,
  itPower2,
  itLeftParenthesis,
  itRightParenthesis,
  itLeftSquareBracket,
  itRightSquareBracket,
  itLeftCurlyBracket,
  itRightCurlyBracket,
  itLess,
  itGreater,
  itEqual,
  itComma,
  itSemicolon,
  itPeriod,
  itColon,
  itExclamation,
  itQuote,
  itNotSign,
  itAssign
};

inline constexpr std::array<std::string_view, 35> InputNames = {
    "Unknown",          "Empty",             "EOI",
    "Return",           "SpaceTab",          "Dollar",
    "Percent",          "Ident",             "Integer",
    "Real",             "Char",              "String",
    "Plus",             "Minus",             "Mul",
    "Div",              "Power",             "Power2",
    "LeftParenthesis",  "RightParenthesis",  "LeftSquareBracket",
    "RightSquareBracket", "LeftCurlyBracket", "RightCurlyBracket",
    "Less",             "Greater",           "Equal",
    "Comma",            "Semicolon",         "Period",
    "Colon",            "Exclamation",       "Quote",
    "NotSign",          "Assign"};
static_assert(InputNames.size() == itAssign + 1);

// Comment or string in progress.
enum TCommentMark : uint8_t { maNone, maString, maLocal, maGlobalP, maGlobalA };

// One node of an expression tree: a number ("Number") or an operation with its arguments.
// A parser keeps its nodes in one list in post-order (every argument before its operation).
struct TNode {
  static constexpr size_t MaxNameLength = 15;
  std::array<char, MaxNameLength + 1> Operation{};  // NUL-terminated
  const TFunction* Function = nullptr;  // the namespace entry of the operation
  bool IsNumber = false;
  long double Num = 0;
  int32_t ArgCount = 0;
  int32_t FirstArg = 0;  // index of the first argument in the parser's argument list
  int32_t First = 0;     // index of the subtree's first node

  std::string_view OperationName() const { return Operation.data(); }
};

// Bracket nesting (brackets, "¬" and calls) at which parsing stops with a message.
inline constexpr int32_t MaxNestingDepth = 200;

class TDParser {
 public:
  // Parser over Size bytes of UTF-8 at Buffer (not copied; it must outlive the parser).
  TDParser(const char* Buffer, size_t Size);
  // Parser over a copy of Line.
  explicit TDParser(std::string Line);
  // Parser over the whole text of a file (an unreadable file reads as empty text).
  static std::unique_ptr<TDParser> CreateFromFile(const std::string& FileName);
  // The end checks (messages 42, 43, 41), then the parser is gone.
  virtual ~TDParser();
  TDParser(const TDParser&) = delete;
  TDParser& operator=(const TDParser&) = delete;

  // --- Tokens ---
  // Reads the next token into InputType, Id, InReal and InInteger.
  void ReadInput();
  // ReadInput, then Id.
  const std::string& NextToken();
  // Replaces the character table by the reduced one of LetterCharTable.
  void UseLetterCharTable() { LetterCharTable(CharTable); }

  // --- Expressions ---
  // Parses an expression from the current token; its root or nullptr. The nodes stay valid
  // until the next NodeE or ReadFA of this parser.
  const TNode* NodeE();
  // Argument Index of an operation node; nullptr when that argument is missing.
  const TNode* Arg(const TNode& Node, int32_t Index) const;
  // Evaluates a tree of this parser: numbers are one-element vectors, operations call the
  // namespace (a missing argument is an empty vector, a missing function gives an empty one).
  void Evaluate(const TNode& Node, TVector& Result);

  // Reads and evaluates one expression within MinVal..MaxVal ("MIN", "MAX", DefVal when
  // nothing is read, the range message and the nearer limit outside it).
  long double ReadFA(long double MinVal, long double DefVal, long double MaxVal);
  // ReadFA rounded (halves to even) and limited to 32 bits.
  int32_t ReadSG(int32_t MinVal, int32_t DefVal, int32_t MaxVal);
  // A plain integer (blanks, signs, digits) read straight from the read position and limited
  // to MinVal..MaxVal; no token is read. DefVal is not used.
  int32_t ReadSGFast(int32_t MinVal, int32_t DefVal, int32_t MaxVal);
  // A duration in milliseconds: numbers separated by ":" tokens (at most 32).
  uint32_t ReadMs(uint32_t MinVal, uint32_t DefVal, uint32_t MaxVal);
  long double TokenFloat();
  int32_t TokenInt();

  // --- Token helpers ---
  int32_t GetInt();
  int32_t GetIntE();
  std::string GetStr();
  double GetDate();
  bool ReadInputType(TInput I);
  bool ReadConstS();
  bool ReadSemicolon();
  bool ReadCommaSemicolon();
  bool ReadPeriod();
  bool ReadColon();
  void NextLine();
  void ReadToNewLine();

  // --- Raw movements of the read position ---
  // Moves past the next line end and counts the line.
  void SkipLine();
  // Moves past blanks.
  void SkipBlanks();
  // Moves CharCount code points forward (not beyond the end; a request beyond it is
  // remembered for the end check).
  void Skip(int32_t CharCount);
  // Moves to the next C (or the end) and collects the text passed over in Id.
  void ReadToChar(char32_t C);
  // Moves to the next occurrence of S (or the end).
  void ReadToString(std::string_view S);
  // True when S stands at the read position; then the position moves onto S's last
  // character (the start of its last code point).
  bool Compare(std::string_view S);
  int32_t SourcePos() const { return BufRI; }
  // Hook for tokenizers with reserved symbols; this parser has none.
  virtual bool TokenSymbolIs(std::string_view) const { return false; }

  // Records message Index with "%1" and "%2" replaced by Values (placeholders without a value
  // stay as they are) at the current line and token columns.
  void AddMes(int32_t Index, std::initializer_list<std::string_view> Values = {});

  int32_t BufferIndex() const { return BufRI; }
  int32_t BufferSize() const { return BufRC; }
  int32_t LineIndex() const { return LinesL; }
  bool Terminated() const { return FTerminated; }

  // --- State, as read by callers and tests ---
  std::string BufString;  // the text of parsers made from a text or a file
  const char* BufR = nullptr;
  int32_t BufRI = 0;
  int32_t BufRC = 0;
  int32_t StartBufRI = 0;
  TCommentMark Marks = maNone;
  int32_t LineStart = 0;
  int32_t LinesL = 0;
  bool LineBegin = true;
  int32_t BracketDepth = 0;
  uint32_t ProblemCount = 0;
  TInputFormat InputFormat = ifIO;
  TParserMessages* Messages = nullptr;
  TCharTable CharTable = StandardCharTable();
  TInput InputType = itUnknown;
  std::string Id;
  long double InReal = 0;
  int32_t InInteger = 0;
  bool EnableMarks = false;
  bool EnableString = false;
  bool EnableReturn = false;
  bool FloatNumber = true;
  int32_t EnableSpace = 0;
  std::string StringSep = "'";
  std::string LineMark = "//";
  std::string GlobalMarkS0 = "{";
  std::string GlobalMarkF0 = "}";
  std::string GlobalMarkS1 = "(*";
  std::string GlobalMarkF1 = "*)";
  int32_t MaxIdentSize = 2147483647;
  std::string DecimalSep;
  std::string ThousandSep;

 private:
  bool FTerminated = false;
  bool FPastEnd = false;     // a read went beyond the end of the input
  bool FCutInput = false;    // the input was longer than the positions can address
  bool FAborted = false;     // parsing stopped at the nesting limit
  int32_t FDepth = 0;
  int32_t FMarkLine = 0;     // line where the open comment or string began
  int32_t FLastEnd = 0;      // end of the token before the current one
  // The node, argument and value lists of a parse. The last parser of a thread leaves its
  // lists to the next one, so that parsing a short text allocates nothing; a parser made
  // while another one holds them has lists of its own.
  struct TParseLists {
    std::vector<TNode> Nodes;
    std::vector<int32_t> Args;     // argument node indexes of all operations (-1 missing)
    std::vector<int32_t> Pending;  // arguments of the calls being parsed
    std::vector<TVector> Stack;
    bool InUse = false;
  };
  // The thread's kept lists when they are free, else new ones held in Own.
  static TParseLists& AcquireLists(std::unique_ptr<TParseLists>& Own);
  std::unique_ptr<TParseLists> FOwnLists;
  TParseLists& FLists;
  std::vector<TNode>& FNodes = FLists.Nodes;
  std::vector<int32_t>& FArgs = FLists.Args;
  std::vector<int32_t>& FPending = FLists.Pending;
  std::vector<TVector>& FStack = FLists.Stack;

  void Init(size_t Size);
  void EndChecks();
  std::string_view Text() const { return {BufR, static_cast<size_t>(BufRC)}; }
  // The code point at Pos and its byte count; ASCII inline, the rest through DecodeAt.
  char32_t CodeAt(int32_t Pos, int32_t& Length) const {
    const auto b = static_cast<unsigned char>(BufR[Pos]);
    if (b >= 0x80) return DecodeAt(Pos, Length);
    Length = 1;
    return b;
  }
  char32_t DecodeAt(int32_t Pos, int32_t& Length) const;
  // Id := the N bytes at P. Tokens are short: up to the string's own inline room they are
  // copied byte by byte without the library's general replace.
  void SetId(const char* P, size_t N) {
    if (N > ShortToken) {
      Id.assign(P, N);
      return;
    }
    Id.clear();
    for (size_t i = 0; i < N; ++i) Id.push_back(P[i]);
  }
  static constexpr size_t ShortToken = 15;
  bool At(int32_t Pos, std::string_view S) const {
    return !S.empty() && Pos >= 0 && Pos <= BufRC && static_cast<size_t>(BufRC - Pos) >= S.size() &&
           Text().compare(static_cast<size_t>(Pos), S.size(), S) == 0;
  }
  void NewLine(int32_t Pos);
  int32_t LineEndLength(int32_t Pos) const;
  uint32_t Column(int32_t Pos) const;
  void AddMessage(int32_t Index, std::initializer_list<std::string_view> Values,
                  std::string_view Suffix);
  // The same over the columns of the positions From to To.
  void AddMessageAt(int32_t From, int32_t To, int32_t Index,
                    std::initializer_list<std::string_view> Values, std::string_view Suffix);
  std::string TokenText() const;
  // Reads past the current token when Found, else reports Message with the token's text;
  // gives Found.
  bool ReadExpected(bool Found, int32_t Message);

  bool ReadNumber();
  void ReadString();
  bool SkipComment(std::string_view Finish, TCommentMark Mark);
  void ReadIdent(int32_t Pos);
  void SingleCharToken(char32_t Code, int32_t Length);

  int32_t Expression(bool AllowEmpty);
  int32_t Term();
  int32_t Factor();
  int32_t Primary();
  int32_t Call();
  int32_t AddNumber(long double Value);
  // An operator node over Args, its function looked up by the operator's name and key.
  int32_t AddOperation(const TOperatorName& Op, std::initializer_list<int32_t> Args);
  int32_t AddOperation(std::string_view Name, const TFunction* Function, size_t ArgStart);
  void ClearTree();
};
