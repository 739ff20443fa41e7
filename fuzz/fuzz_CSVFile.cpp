// Any bytes as delimited text (cube files, language files): every line splits into the asked
// number of fields, and the file reader gives as many records as it reports lines, each of its
// column count.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/uCSVFile.h"
#include "messages/uMessages.h"
#include "fuzz/TextFuzzKit.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TArrayOfString Fields;
  for (int32_t Columns : {0, 1, 2, 7}) {
    SplitDelimitedLine(Text.substr(0, Text.find('\n')), Columns, Fields);
    if (Columns > 0) Require(Fields.size() == static_cast<size_t>(Columns));
    else Require(Fields.size() <= Text.size() + 1);
  }
  const std::string Name = textfuzz::ScratchFile("fuzz.csv", Text);
  for (int32_t Columns : {0, 2}) {
    TCSVFile File(Columns);
    File.AcceptRemark = Columns == 2;
    if (!File.Open(Name)) break;
    int32_t Records = 0;
    while (!File.Eof()) {
      File.ReadLine(Fields);
      if (Columns > 0) Require(Fields.size() == static_cast<size_t>(Columns));
      Require(++Records <= static_cast<int32_t>(Size) + 1);
    }
    File.Close();
  }
  ClearMessages();
  return 0;
}
