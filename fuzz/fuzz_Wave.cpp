// Any bytes through the wave reader (RIFF chunks, expansion, the decoder for other formats),
// header-only and whole; every sample that SampleCount promises must be readable, and the
// channel conversion must stay inside both images.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "messages/uMessages.h"
#include "sounds/uWave.h"

namespace {

void CheckWave(const TWave& W) {
  const TWaveFormatChunk& F = W.Format();
  (void)W.Length();
  const uint16_t Bits = F.BitsPerSample;
  if (W.Image() == nullptr || (Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)) return;
  int64_t Sum = 0;
  for (uint32_t i = 0; i < W.SampleCount(); ++i)
    for (uint32_t c = 0; c < F.Channels; ++c) Sum += W.Sample(i, c);
  if ((F.Channels == 1 || F.Channels == 2) && Bits != 24)
    for (uint16_t To : {uint16_t{1}, uint16_t{2}}) {
      const auto R = W.ConvertChannels(To, 40000, 70000);
      if (R->SampleCount() > 0) Sum += R->Sample(R->SampleCount() - 1, To - 1u);
    }
  static volatile int64_t Sink;
  Sink = Sum;
}

}  // namespace

// libsndfile leaks the Vorbis stream information of some corrupt Ogg files that it rejects
// (allocated by libvorbis, never freed on that path); that is the library's, not the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  for (bool HeaderOnly : {true, false}) {
    TWave W;
    W.WithoutData = HeaderOnly;
    W.ReadFromBytes("fuzz.wav", Bytes);
    CheckWave(W);
  }
  ClearMessages();
  return 0;
}
