#include "foundation/uRandom.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0x5EED);
  return generator;
}
}  // namespace

void Randomize() {
  RandSeed(static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

void RandSeed(uint64_t Seed) { Generator().seed(Seed); }

// 32 random bits taken as a fraction of N (multiply and shift), with the few values that
// would make some results more frequent drawn again: unbiased, and without the division and
// set-up of a distribution object on every call (picture dithering calls this per pixel).
int32_t Random(int32_t N) {
  if (N <= 0) return 0;
  const uint64_t Range = static_cast<uint32_t>(N);
  uint64_t Product = (Generator()() >> 32) * Range;
  if (static_cast<uint32_t>(Product) < Range) {
    const uint32_t Threshold = (0u - static_cast<uint32_t>(N)) % static_cast<uint32_t>(N);
    while (static_cast<uint32_t>(Product) < Threshold) Product = (Generator()() >> 32) * Range;
  }
  return static_cast<int32_t>(Product >> 32);
}

double RandomFloat() {
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  return dist(Generator());
}

uint64_t TSeededRandom::Next() {
  uint64_t Z = (FState += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

int32_t TSeededRandom::Below(int32_t N) {
  if (N <= 0) return 0;
  const uint64_t Range = static_cast<uint64_t>(N);
  // Values below Threshold would make the low results more frequent: 2^64 mod Range of them.
  const uint64_t Threshold = (0 - Range) % Range;
  uint64_t X;
  do {
    X = Next();
  } while (X < Threshold);
  return static_cast<int32_t>(X % Range);
}
