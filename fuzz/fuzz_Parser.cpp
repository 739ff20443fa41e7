// Any bytes through the tokenizer and the expression parser: a value or messages, never a
// crash, a hang or a broken message list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "numbers/uDParser.h"

namespace {

// Stops the run when a property of the parser does not hold.
void Require(bool Condition) {
  if (!Condition) std::abort();
}

void CheckMessages(const TParserMessages& M) {
  Require(M.Count() <= ParserMessageLimit + 1);
  for (const auto& m : M.Messages()) Require(m.X0 <= m.X1 && !m.Text.empty());
  (void)M.ToString();
}

// The first byte chooses the parser's options, the rest is the text.
void Configure(TDParser& P, uint8_t Options) {
  P.EnableString = (Options & 1) != 0;
  P.EnableMarks = (Options & 2) != 0;
  P.EnableReturn = (Options & 4) != 0;
  P.EnableSpace = (Options >> 3) & 3;
  if ((Options & 32) != 0) {
    P.DecimalSep = ",";
    P.ThousandSep = "\xC2\xA0";
  } else {
    P.DecimalSep = ".";
    P.ThousandSep = ",";
  }
  if ((Options & 64) != 0) P.UseLetterCharTable();
  if ((Options & 128) != 0) P.MaxIdentSize = 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t Options = Data[0];
  const auto* Text = reinterpret_cast<const char*>(Data + 1);
  const size_t Length = Size - 1;
  constexpr long double Huge = std::numeric_limits<long double>::max();

  // Expressions.
  {
    TParserMessages M;
    {
      TDParser P(Text, Length);
      Configure(P, Options);
      P.Messages = &M;
      const long double v = P.ReadFA(-1000, 5, 1000);
      Require(v >= -1000 && v <= 1000);
      (void)P.ReadFA(-Huge, 0, Huge);
      const int32_t i = P.ReadSG(-7, 0, 7);
      Require(i >= -7 && i <= 7);
      const uint32_t ms = P.ReadMs(10, 20, 5000000);
      Require(ms >= 10 && ms <= 5000000);
    }
    CheckMessages(M);
  }

  // Tokens: every token consumes input, so the end comes within Length + 1 reads.
  {
    TParserMessages M;
    {
      TDParser P(Text, Length);
      Configure(P, Options);
      P.Messages = &M;
      size_t Reads = 0;
      do {
        P.ReadInput();
        Require(++Reads <= Length + 2);
        Require(P.BufferIndex() <= P.BufferSize());
      } while (P.InputType != itEOI);
    }
    CheckMessages(M);
  }
  return 0;
}
