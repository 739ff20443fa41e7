// Speed of the number and duration formatters on the values the program shows most.
#include <benchmark/benchmark.h>

#include <array>

#include "numbers/uOutputFormat.h"

namespace {

struct TNumberInput {
  int64_t Value;
  int32_t Decimals;
  TNumberFormat Format;
};

// Plain integers (files), grouped and locale numbers with and without decimals.
constexpr std::array<TNumberInput, 6> NumberInputs = {{
    {42, 0, nfPlain},
    {-1234567890123, 0, nfPlain},
    {1234567, 0, nfGrouped},
    {-123456789, 2, nfGrouped},
    {1234567, 0, nfLocale},
    {5000, -3, nfLocale},
}};

void FormatNumberCase(benchmark::State& State) {
  TLocaleFormats czech;
  czech.DecimalSep = ",";
  czech.ThousandSep = "\u00A0";
  SetLocaleFormats(czech);
  const TNumberInput& in = NumberInputs[size_t(State.range(0))];
  for (auto _ : State) benchmark::DoNotOptimize(FormatNumber(in.Value, in.Decimals, in.Format));
}
BENCHMARK(FormatNumberCase)->DenseRange(0, NumberInputs.size() - 1);

void FloatToTextCase(benchmark::State& State) {
  const long double value = State.range(0) == 0 ? 2.5L : 1.0L / 3;
  for (auto _ : State) benchmark::DoNotOptimize(FloatToText(nfPlain, value));
}
BENCHMARK(FloatToTextCase)->Arg(0)->Arg(1);

struct TDurationInput {
  TTimeDisplay Display;
  int32_t Decimals;
  bool FixedWidth;
  int64_t Milliseconds;
};

// The game's remaining time, a log duration with fraction, and the longest form.
constexpr std::array<TDurationInput, 4> DurationInputs = {{
    {tdMinutes, 0, false, 180500},
    {tdSeconds, -3, false, 59999},
    {tdHoursFixed, 3, true, 3723004},
    {tdDays, 1, false, 2 * 31536000000 + 90061500},
}};

void MillisecondsToTextCase(benchmark::State& State) {
  SetLocaleFormats(TLocaleFormats{});
  const TDurationInput& in = DurationInputs[size_t(State.range(0))];
  for (auto _ : State)
    benchmark::DoNotOptimize(
        MillisecondsToText(in.Display, in.Decimals, in.FixedWidth, nfLocale, in.Milliseconds));
}
BENCHMARK(MillisecondsToTextCase)->DenseRange(0, DurationInputs.size() - 1);

}  // namespace
