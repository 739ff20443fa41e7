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

int32_t Random(int32_t N) {
  if (N <= 0) return 0;
  std::uniform_int_distribution<int32_t> dist(0, N - 1);
  return dist(Generator());
}

double RandomFloat() {
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  return dist(Generator());
}
