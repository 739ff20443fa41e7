// Parsing and evaluating typical input-field expressions, against muparser as the reference
// peer (which must also take the text and evaluate it on every iteration).
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <limits>
#include <string>

#include "numbers/uDParser.h"

namespace {

constexpr long double Huge = std::numeric_limits<long double>::max();

void BM_Vorkle(benchmark::State& State, const char* Text) {
  const std::string s = Text;
  for (auto _ : State) {
    TDParser P(s.data(), s.size());
    long double v = P.ReadFA(-Huge, 0, Huge);
    benchmark::DoNotOptimize(v);
  }
}

void BM_MuParser(benchmark::State& State, const char* Text) {
  mu::Parser P;
  const std::string s = Text;
  for (auto _ : State) {
    P.SetExpr(s);
    double v = P.Eval();
    benchmark::DoNotOptimize(v);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Vorkle, Sum_Product, "1+2*3");
BENCHMARK_CAPTURE(BM_MuParser, Sum_Product, "1+2*3");
BENCHMARK_CAPTURE(BM_Vorkle, Brackets, "(1+2)*3");
BENCHMARK_CAPTURE(BM_MuParser, Brackets, "(1+2)*3");
BENCHMARK_CAPTURE(BM_Vorkle, Sin_Cos, "sin(0.5)+cos(0.5)");
BENCHMARK_CAPTURE(BM_MuParser, Sin_Cos, "sin(0.5)+cos(0.5)");
BENCHMARK_CAPTURE(BM_Vorkle, Power, "2^10");
BENCHMARK_CAPTURE(BM_MuParser, Power, "2^10");
BENCHMARK_CAPTURE(BM_Vorkle, Exponent_Div, "1.5E3/7");
BENCHMARK_CAPTURE(BM_MuParser, Exponent_Div, "1.5E3/7");
// muparser has no sexagesimal or percent literals; its peers spell out the same arithmetic.
BENCHMARK_CAPTURE(BM_Vorkle, Sexagesimal, "1:30");
BENCHMARK_CAPTURE(BM_MuParser, Sexagesimal, "1*60+30");
BENCHMARK_CAPTURE(BM_Vorkle, Percent, "15%");
BENCHMARK_CAPTURE(BM_MuParser, Percent, "15/100");
BENCHMARK_CAPTURE(BM_Vorkle, Avg, "avg(2;4;9)");
BENCHMARK_CAPTURE(BM_MuParser, Avg, "avg(2,4,9)");
