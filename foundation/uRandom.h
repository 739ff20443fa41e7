// The program's one pseudo-random generator, seeded once from the clock at start-up.
#pragma once

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value (tests).
void RandSeed(uint64_t Seed);
// Uniform integer from 0 to N - 1; 0 when N <= 0.
int32_t Random(int32_t N);
// Uniform float in [0, 1).
double RandomFloat();

// A generator of our own whose numbers depend on its seed alone: the same on every machine,
// library and build (the standard distributions are not), so a seed reproduces a deal.
// It is SplitMix64.
class TSeededRandom {
 public:
  explicit TSeededRandom(uint64_t Seed) : FState(Seed) {}
  // The next 64 random bits.
  uint64_t Next();
  // Uniform integer from 0 to N - 1 (rejection sampling, no bias); 0 when N <= 0.
  int32_t Below(int32_t N);

 private:
  uint64_t FState;
};
