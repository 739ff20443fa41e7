// Any bytes as durations, dates, times and numbers: a value, messages or a conversion error,
// never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "numbers/uInputFormat.h"

namespace {

void Require(bool Condition) {
  if (!Condition) std::abort();
}

class TNullLogger : public TLogger {
 public:
  void Add(const std::string& Line, TMessageLevel) override { Require(!Line.empty()); }
  TMessageLevel LoggingLevel() const override { return mlDebug; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const auto Format = (Data[0] & 1) != 0 ? ifDisplay : ifIO;
  const std::string Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TNullLogger Log;

  TParserMessages M;
  const uint32_t d = ParseDuration(Text, 1000, 2000, &M, Format, 3600000);
  Require(d >= 1000 && d <= 3600000);
  const double Date = ParseDate(Text, Format, &Log);
  Require(Date >= -693593 && Date <= 2958465);  // years 1 to 9999
  const int32_t Ms = ParseTimeMs(Text, Format);
  Require(Ms >= 0);
  (void)ParseTime(Text, Format);
  (void)ParseDateTime(Text, Format);
  const int32_t i = ParseIntValue(Text, Format, -100, &M, 1000, 100000, 5);
  Require(i >= -100 && i <= 100000);
  try {
    const int64_t v = ParseInt64Value(Text, Format, -5, nullptr, 1, 5, 0);
    Require(v >= -5 && v <= 5);
  } catch (const EConvertError& E) {
    Require(E.what()[0] == '[');
  }
  (void)M.ToString();
  // ParseDateTime reports invalid dates through the message list; keep it from growing.
  ClearMessages();
  return 0;
}
