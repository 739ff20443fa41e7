// Shared pieces of the sound tests: wave files built chunk by chunk, a sweep as test signal,
// and the sound output on SDL's disk driver with its file read back as 16-bit stereo frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "../files/FileTestKit.h"
#include "platform/uSound.h"

namespace soundtest {

inline std::string Le16(uint16_t V) { return std::string{char(V & 0xFF), char(V >> 8)}; }
inline std::string Le32(uint32_t V) { return Le16(uint16_t(V & 0xFFFF)) + Le16(uint16_t(V >> 16)); }

// A chunk with its header; an odd body gets its pad byte unless NoPad.
inline std::string Chunk(std::string_view Id, const std::string& Body, bool NoPad = false) {
  std::string C = std::string(Id) + Le32(uint32_t(Body.size())) + Body;
  if (Body.size() % 2 == 1 && !NoPad) C += '\0';
  return C;
}
// A chunk whose size field says Size whatever the body holds.
inline std::string ChunkClaiming(std::string_view Id, uint32_t Size, const std::string& Body) {
  return std::string(Id) + Le32(Size) + Body;
}
inline std::string Fmt(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits) {
  const uint16_t Frame = uint16_t((Channels * Bits + 7) / 8);
  return Chunk("fmt ", Le16(Tag) + Le16(Channels) + Le32(Rate) + Le32(Rate * Frame) + Le16(Frame) + Le16(Bits));
}
// "RIFF" + size + "WAVE" + Body; the size field is right unless given.
inline std::string Riff(const std::string& Body, int64_t SizeField = -1) {
  return "RIFF" + Le32(uint32_t(SizeField >= 0 ? SizeField : int64_t(Body.size()) + 4)) + "WAVE" + Body;
}
inline std::string Pcm16(const std::vector<int16_t>& Samples) {
  std::string S;
  for (int16_t V : Samples) S += Le16(uint16_t(V));
  return S;
}
// A non-periodic signal: a rising sweep of Count samples, so every stretch of it is unique.
inline std::vector<int16_t> Sweep(size_t Count, double Level = 20000) {
  std::vector<int16_t> S(Count);
  for (size_t i = 0; i < Count; ++i) {
    const double t = double(i) / 44100;
    S[i] = int16_t(std::lround(Level * std::sin(1.0 + 2 * M_PI * (200 * t + 4000 * t * t))));
  }
  return S;
}
// A 16-bit PCM wave file of the samples (interleaved when Channels is 2).
inline std::string PcmWave(const std::vector<int16_t>& Samples, uint16_t Channels = 1, uint32_t Rate = 44100) {
  return Riff(Fmt(1, Channels, Rate, 16) + Chunk("data", Pcm16(Samples)));
}

// The sound output writes to a fresh file of SDL's disk driver; the device is closed at the end.
class TDiskOutput {
 public:
  explicit TDiskOutput(const std::string& File) : FFile(File) {
    CloseSoundOutput();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", File.c_str(), 1);
  }
  ~TDiskOutput() { CloseSoundOutput(); }
  // The frames written so far once at least MinFrames are there (waits up to 20 s).
  std::vector<std::pair<int16_t, int16_t>> Frames(size_t MinFrames) const {
    std::string Bytes;
    for (int i = 0; i < 400; ++i) {
      Bytes = filetest::ReadAll(FFile);
      if (Bytes.size() / 4 >= MinFrames) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::pair<int16_t, int16_t>> F(Bytes.size() / 4);
    for (size_t i = 0; i < F.size(); ++i) {
      const auto* P = reinterpret_cast<const uint8_t*>(Bytes.data() + 4 * i);
      F[i] = {int16_t(P[0] | P[1] << 8), int16_t(P[2] | P[3] << 8)};
    }
    return F;
  }

 private:
  std::string FFile;
};

// Index of the first frame with a non-zero channel, Frames.size() when all are silent.
inline size_t FirstSound(const std::vector<std::pair<int16_t, int16_t>>& Frames) {
  size_t i = 0;
  while (i < Frames.size() && Frames[i].first == 0 && Frames[i].second == 0) ++i;
  return i;
}

}  // namespace soundtest
