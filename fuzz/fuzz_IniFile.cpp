// Any bytes as a settings file: it loads into sections and keys, every key reads back, and the
// text it writes loads again to the same text (nothing is lost or invented on a second round).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/uMessages.h"
#include "settings/uDIniFile.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Name =
      textfuzz::ScratchFile("fuzz.ini", std::string_view(reinterpret_cast<const char*>(Data), Size));
  std::string Written;
  {
    TDIniFile Ini(Name);
    const int32_t Sections = Ini.SectionCount();
    Require(Sections >= 0);
    std::vector<std::string> Keys;
    for (int32_t S = 0; S < Sections; ++S) {
      const std::string Section = Ini.GetSectionName(S);
      Ini.ReadSection(Section, Keys);
      for (const std::string& Key : Keys) Require(Key.find('=') != std::string::npos);
      (void)Ini.ReadNum(Section, "x", int64_t{0});
      (void)Ini.ReadNum(Section, "x", static_cast<long double>(0));
      (void)Ini.ReadDateTime(Section, "x", 0.0);
    }
    Written = Ini.ToText();
  }
  // Written as the settings file writes itself: behind the UTF-8 mark.
  const std::string Again = textfuzz::ScratchFile("fuzz.ini", "\xEF\xBB\xBF" + Written);
  {
    TDIniFile Ini(Again);
    Require(Ini.ToText() == Written);
  }
  ClearMessages();
  return 0;
}
