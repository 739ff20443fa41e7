// Cost of the namespace calls that expression evaluation makes for every operation node.
#include <benchmark/benchmark.h>

#include <array>

#include "numbers/uNamespace.h"

namespace {

// Times only the lookup, without calling the function.
void BM_FindFunction(benchmark::State& State) {
  for (auto _ : State) benchmark::DoNotOptimize(FindFunction("sin", 1));
}
BENCHMARK(BM_FindFunction);

// Times a call by name: the lookup plus the evaluation with one argument. Result is reused across
// iterations.
void BM_CallSinByName(benchmark::State& State) {
  const std::array<TVector, 1> Args = {TVector{0.5L}};
  TVector Result;
  for (auto _ : State) {
    CallFunction("sin", Args, Result);
    benchmark::DoNotOptimize(Result);
  }
}
BENCHMARK(BM_CallSinByName);

void BM_CallPlusByName(benchmark::State& State) {
  const std::array<TVector, 2> Args = {TVector{0.479L}, TVector{0.878L}};
  TVector Result;
  for (auto _ : State) {
    CallFunction("Plus", Args, Result);
    benchmark::DoNotOptimize(Result);
  }
}
BENCHMARK(BM_CallPlusByName);

// Times a call with three arguments, the variable-count case.
void BM_CallAvgOfThree(benchmark::State& State) {
  const std::array<TVector, 3> Args = {TVector{2}, TVector{4}, TVector{9}};
  TVector Result;
  for (auto _ : State) {
    CallFunction("avg", Args, Result);
    benchmark::DoNotOptimize(Result);
  }
}
BENCHMARK(BM_CallAvgOfThree);

// sin(0.5)+cos(0.5) as its three calls, fresh argument vectors each time.
void BM_SinPlusCos(benchmark::State& State) {
  // Terms collects the sin and cos results so they become the two arguments of plus, matching how
  // an expression tree passes its children's values upward.
  for (auto _ : State) {
    std::array<TVector, 1> Half = {TVector{0.5L}};
    std::array<TVector, 2> Terms;
    CallFunction("sin", Half, Terms[0]);
    CallFunction("cos", Half, Terms[1]);
    TVector Result;
    CallFunction("plus", Terms, Result);
    benchmark::DoNotOptimize(Result);
  }
}
BENCHMARK(BM_SinPlusCos);

}  // namespace
