// Any bytes as a network message: the reader answers without a fault; a message it takes
// writes to a text that reads back to the same message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/TextFuzzKit.h"
#include "network/uNetMessage.h"

using textfuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const TNetRead Read = ReadNetMessage(Text, 16);
  if (Read.Error == nrNone) {
    const std::string Written = WriteNetMessage(Read.Message);
    const TNetRead Again = ReadNetMessage(Written, 16);
    Require(Again.Error == nrNone && Again.Message == Read.Message);
  } else {
    Require(Read.Message == TNetMessage());
    Require(!NetReasonNames[Read.Error].empty());
  }
  return 0;
}
