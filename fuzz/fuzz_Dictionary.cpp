// Any bytes as a language file and a line to translate (split at the first NUL byte): the
// dictionary finds and loads the file and translates the line and counted phrases in every
// form, never crashing or reading outside its tables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "localization/uDictionary.h"
#include "messages/uMessages.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const auto [File, Line] = textfuzz::TwoTexts(Data, Size);
  textfuzz::ScratchFile("Fuzz.csv", File);
  TDictionary Dictionary(textfuzz::ScratchFolder(), "Fuzz");
  Require(Dictionary.AvailableLanguageCount() == 1);
  Require(Dictionary.LanguageIndex == 0);
  (void)Dictionary.Translate(std::string(Line));
  for (int64_t Count : {0, 1, 3, 5, -2})
    (void)Dictionary.TranslatePlural(Count, std::string(Line), std::string(Line) + "s");
  ClearMessages();
  return 0;
}
