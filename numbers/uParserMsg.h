// Messages of the tokenizer and expression parser: line, column range, text and level,
// collected in order instead of being raised one by one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/uTypes.h"

struct TParserMessage {
  uint32_t FileNameIndex = 0;
  uint32_t Line = 0;  // from 0
  uint32_t X0 = 0;    // first column of the token, from 0 (columns count code points)
  uint32_t X1 = 0;    // last column plus one
  std::string Text;
  TMessageLevel MsgType = mlError;
  uint8_t Reserve[3] = {};
};

class TParserMessages {
 public:
  void Add(uint32_t FileNameIndex, uint32_t Line, uint32_t X0, uint32_t X1,
           const std::string& Text, TMessageLevel MsgType);
  void Clear() { FMessages.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FMessages.size()); }
  const std::vector<TParserMessage>& Messages() const { return FMessages; }

  // One line per message joined by CR LF: "[Error] (1, 3..5): text", numbers in the
  // locale form.
  std::string ToString() const;
  // Appends the lines of ToString to Lines.
  void ToStrings(std::vector<std::string>& Lines) const;
  // Shows the messages as one warning ("Parsing file %1" with FileName, or "Parsing") and
  // clears the list; shows nothing when the list is empty.
  void ShowAndClear(const std::string& FileName = {});

 private:
  std::vector<TParserMessage> FMessages;
};

// Indexes of the messages the parser produces.
enum TParserMessageIndex : uint8_t {
  pmValue = 11,
  pmParamCount = 14,
  pmOverflow = 15,
  pmUnterminatedString = 16,
  pmIllegalChar = 17,
  pmExpressionExpected = 19,
  pmStringExpected = 20,
  pmCommaSemicolonExpected = 21,
  pmExpected = 23,
  pmUndeclared = 26,
  pmSemicolonExpected = 28,
  pmColonExpected = 31,
  pmPeriodExpected = 40,
  pmOpenComment = 41,
  pmEndOfFile = 42,
  pmUnusedChars = 43,
  pmTerminated = 49,
  pmNestedTooDeeply = 50
};

// The message texts by index; "%1" and "%2" stand for the values.
inline constexpr std::array<std::string_view, 51> ParserMessageTexts = {
    "%1",                                                     // 0
    "Out of memory",                                          // 1
    "Identifier expected but '%1' found",                     // 2
    "Identifier redeclared: '%1'",                            // 3
    "Type identifier expected but '%1' found",                // 4
    "Number expected but '%1' found",                         // 5
    "Constant expression expected",                           // 6
    "Integer constant too large",                             // 7
    "Division by zero",                                       // 8
    "Incompatible types: '%1' and '%2'",                      // 9
    "Invalid file name '%1'",                                 // 10
    "%1",                                                     // 11
    "File not found: '%1'",                                   // 12
    "Missing operator or semicolon",                          // 13
    "Illegal number of parameters (%1)",                      // 14
    "%1",                                                     // 15
    "Unterminated string",                                    // 16
    "Illegal character in input file: '%1'",                  // 17
    "Too many actual parameters",                             // 18
    "Expression expected but '%1' found",                     // 19
    "string constant expected but identifier '%1' found",     // 20
    "',' or ';' expected but identifier '%1' found",          // 21
    "Not enough actual parameters",                           // 22
    "'%1' expected but '%2' found",                           // 23
    "Statement expected but '%1' found",                      // 24
    "Label already defined: '%1'",                            // 25
    "Undeclared identifier '%1'",                             // 26
    "Duplicate case label",                                   // 27
    "';' expected but '%1' found",                            // 28
    "Operator not applicable to this operand type",           // 29
    "Constant or type identifier expected",                   // 30
    "':' expected but '%1' found",                            // 31
    "Ordinal type required",                                  // 32
    "Left side cannot be assigned to",                        // 33
    "Missing parameter type",                                 // 34
    "Low bound exceeds high bound",                           // 35
    "Invalid character in string",                           // 36
    "Unsatisfied forward declaration: '%1'",                  // 37
    "'=' expected but '%1' found",                            // 38
    "'(' expected but '%1' found",                            // 39
    "'.' expected but '%1'",                                  // 40
    "Unexpected end of file in comment started on line %1",   // 41
    "Statement expected but end of file found",               // 42
    "Line too long, unused chars",                            // 43
    "Unknown directive: '%1'",                                // 44
    "Label declared but not used: '%1'",                      // 45
    "Variable '%1' might not have been initialized",          // 46
    "Return value of function '%1' might be undefined",       // 47
    "Value assigned to '%1' never used",                      // 48
    "Compilation terminated; too many errors",                // 49
    "Expression nested too deeply (more than %1 levels)"};    // 50
static_assert(ParserMessageTexts[pmParamCount] == "Illegal number of parameters (%1)");
static_assert(ParserMessageTexts[pmUnusedChars] == "Line too long, unused chars");
static_assert(ParserMessageTexts[pmTerminated] == "Compilation terminated; too many errors");

// Messages a list takes before the parser stops with message 49.
inline constexpr int32_t ParserMessageLimit = 100;
