// Any bytes as a board code: a code that reads writes back to a text that reads to the same
// code; one that does not read has a message that names the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/uBoardCode.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const TBoardCodeParse Parse = ParseBoardCode(Text);
  if (Parse.Error == bcNone) {
    const std::string Written = BoardCodeText(Parse.Code);
    Require(Written.size() <= MaxBoardCodeLength);
    const TBoardCodeParse Again = ParseBoardCode(Written);
    Require(Again.Error == bcNone && Again.Code == Parse.Code);
  } else {
    Require(!BoardCodeErrorText(Parse, Text).empty());
  }
  return 0;
}
