// Line and record reading over a generated 100 MB file of six-field records, with a plain
// std::getline loop over an std::ifstream of the same file as the baseline.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "files/uCSVFile.h"
#include "files/uFile.h"

namespace {

constexpr size_t TargetSize = 100u * 1000u * 1000u;

// The file is made once per run in the temporary folder and removed at exit.
class TBenchFile {
 public:
  TBenchFile() {
    const char* Tmp = std::getenv("TMPDIR");
    Name = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/vorkle-bench-" + std::to_string(getpid()) + ".csv";
    std::mt19937 Gen(1986);
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr char Separators[] = ",;\t";
    std::string Chunk;
    std::ofstream Out(Name, std::ios::binary);
    while (Size < TargetSize) {
      Chunk.clear();
      for (int Line = 0; Line < 10000; ++Line) {
        for (int Field = 0; Field < 6; ++Field) {
          const bool Quoted = Gen() % 8 == 0;
          if (Quoted) Chunk += '"';
          const int Length = 3 + static_cast<int>(Gen() % 14);
          for (int I = 0; I < Length; ++I) Chunk += Letters[Gen() % 52];
          if (Quoted) Chunk += "\"\",x\"";  // a doubled quote and a quoted comma
          Chunk += Field < 5 ? Separators[Gen() % 3] : '\r';
        }
        Chunk += '\n';
      }
      Out.write(Chunk.data(), static_cast<std::streamsize>(Chunk.size()));
      Size += Chunk.size();
    }
  }
  ~TBenchFile() { std::remove(Name.c_str()); }
  std::string Name;
  size_t Size = 0;
};

const TBenchFile& BenchFile() {
  static const TBenchFile File;
  return File;
}

void Finish(benchmark::State& State, size_t Lines) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * BenchFile().Size));
  State.counters["lines"] = static_cast<double>(Lines);
}

void BM_GetlineBaseline(benchmark::State& State) {
  size_t Lines = 0;
  for (auto _ : State) {
    std::ifstream In(BenchFile().Name, std::ios::binary);
    std::string Line;
    Lines = 0;
    while (std::getline(In, Line)) {
      benchmark::DoNotOptimize(Line.data());
      ++Lines;
    }
  }
  Finish(State, Lines);
}

void BM_Readln(benchmark::State& State) {
  size_t Lines = 0;
  for (auto _ : State) {
    TFile F;
    F.Open(BenchFile().Name, fmReadOnly, FileFlagSequentialScan);
    std::string Line;
    Lines = 0;
    while (F.Readln(Line)) {
      benchmark::DoNotOptimize(Line.data());
      ++Lines;
    }
    F.Close(true, false);
  }
  Finish(State, Lines);
}

// ReadLine returning a new array per record, as the callers use it.
void BM_CsvReadLine(benchmark::State& State) {
  size_t Records = 0;
  for (auto _ : State) {
    TCSVFile Csv(6);
    Csv.Open(BenchFile().Name);
    Records = 0;
    while (!Csv.Eof()) {
      TArrayOfString Fields = Csv.ReadLine();
      benchmark::DoNotOptimize(Fields.data());
      ++Records;
    }
  }
  Finish(State, Records);
}

// ReadLine filling one array in place.
void BM_CsvReadLineInPlace(benchmark::State& State) {
  size_t Records = 0;
  for (auto _ : State) {
    TCSVFile Csv(6);
    Csv.Open(BenchFile().Name);
    TArrayOfString Fields;
    Records = 0;
    while (!Csv.Eof()) {
      Csv.ReadLine(Fields);
      benchmark::DoNotOptimize(Fields.data());
      ++Records;
    }
  }
  Finish(State, Records);
}

BENCHMARK(BM_GetlineBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Readln)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CsvReadLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CsvReadLineInPlace)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
