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
