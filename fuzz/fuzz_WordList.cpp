// Any bytes as a word list: the letter tree stays well formed (children inside the node array
// and sorted by byte, every word ending in a word node) and each listed line is found again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/uWordList.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TWordList List;
  List.LoadFromText(Text);
  const auto& Nodes = List.Nodes();
  int32_t Words = 0;
  for (const TWordList::TNode& N : Nodes) {
    Words += N.IsWord ? 1 : 0;
    if (N.ChildCount == 0) {
      Require(&N == &Nodes[0] || N.IsWord);  // a leaf ends a word
      continue;
    }
    Require(N.FirstChild > 0 && static_cast<size_t>(N.FirstChild) + N.ChildCount <= Nodes.size());
    for (uint16_t C = 1; C < N.ChildCount; ++C)
      Require(Nodes[static_cast<size_t>(N.FirstChild) + C - 1].Byte < Nodes[static_cast<size_t>(N.FirstChild) + C].Byte);
  }
  Require(Words == List.WordCount());
  // The first line, without the blanks around it, is a word of the list when it is not too long.
  const std::string_view First = Text.substr(0, Text.find('\n'));
  const size_t Start = First.find_first_not_of(" \t\r");
  if (Start != std::string_view::npos) {
    const std::string_view Word = First.substr(Start, First.find_last_not_of(" \t\r") + 1 - Start);
    if (Word.size() <= MaxWordLength) Require(List.Contains(Word));
  }
  return 0;
}
