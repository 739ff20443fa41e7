// Translation of menu captions of about 40 characters against the delivered German dictionary
// (the Languages folder beside the benchmark): a caption with its own record, and one that
// only shares words with the records, so that every record is looked at.
#include <benchmark/benchmark.h>

#include <string>

#include "localization/uDictionary.h"

namespace {

void Translate(benchmark::State& State, const std::string& Caption) {
  TDictionary Dictionary(DefaultLanguageFolder(), "German");
  if (!Dictionary.ValidLanguage(Dictionary.LanguageIndex)) {
    State.SkipWithError("German.csv is not beside the benchmark");
    return;
  }
  Dictionary.Translate(Caption);  // loads the file
  for (auto _ : State) benchmark::DoNotOptimize(Dictionary.Translate(Caption));
  State.counters["entries"] = Dictionary.EntryCount();
  State.counters["chars"] = static_cast<double>(Caption.size());
}

BENCHMARK_CAPTURE(Translate, OwnRecord, std::string("&Show Splash Screen When Application Starts"));
BENCHMARK_CAPTURE(Translate, SharedWords, std::string("View All Log Files and Check For Updates"));
BENCHMARK_CAPTURE(Translate, Status, std::string("Remain time"));

}  // namespace
