// Sound timings: from the end of a game ("Game Over" requested) to the first sample that the
// audio driver takes, on SDL's disk driver, with the device already open and on the first play
// of a run (theme file read and decoded, device opened); and reading a 10 MB PCM wave file
// beside one plain read() of the same bytes into a fresh buffer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/uClock.h"
#include "platform/uSound.h"
#include "sounds/uSounds.h"
#include "sounds/uWave.h"

namespace {

std::string TempName(const std::string& Suffix) {
  const char* Tmp = std::getenv("TMPDIR");
  return std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/vorkle-bench-" + std::to_string(getpid()) + Suffix;
}

// Sounds go to a scratch file of SDL's disk driver, removed at exit.
struct TDiskDriver {
  std::string File = TempName(".raw");
  TDiskDriver() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", File.c_str(), 1);
  }
  ~TDiskDriver() {
    FreeSoundEvents();
    unlink(File.c_str());
  }
};

// Milliseconds from the request to the first sample the driver takes.
double GameOverToFirstSample() {
  const int64_t Start = ClockNanoseconds();
  PlaySoundEventNamed("Game Over");
  int64_t First = 0;
  while ((First = SoundFirstSampleTime()) == 0) usleep(50);
  return double(First - Start) / 1e6;
}

void BM_GameOverFirstSampleDeviceOpen(benchmark::State& State) {
  static TDiskDriver Driver;
  FreeSoundEvents();
  AddSoundEventsWithFiles({"Game Over"}, {WindowsSoundFile(0)});
  GameOverToFirstSample();  // opens the device and reads the sound
  for (auto _ : State) State.SetIterationTime(GameOverToFirstSample() / 1000);
}
BENCHMARK(BM_GameOverFirstSampleDeviceOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5);

void BM_GameOverFirstSampleFirstPlay(benchmark::State& State) {
  static TDiskDriver Driver;
  for (auto _ : State) {
    State.PauseTiming();
    FreeSoundEvents();  // closes the device: the next play opens it and reads the sound again
    AddSoundEventsWithFiles({"Game Over"}, {WindowsSoundFile(0)});
    State.ResumeTiming();
    State.SetIterationTime(GameOverToFirstSample() / 1000);
  }
}
BENCHMARK(BM_GameOverFirstSampleFirstPlay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

// A 10 MB 16-bit stereo PCM wave file, made once per run.
const std::string& WaveFile() {
  static const std::string Name = [] {
    const std::string File = TempName(".wav");
    const uint32_t Data = 10u * 1000u * 1000u;
    std::vector<char> Bytes(44 + Data);
    TWave Header(2, 16, 44100);
    Header.SetSampleCount(Data / 4);
    std::copy(Header.Image(), Header.Image() + Header.ImageSize(), Bytes.begin());
    for (uint32_t i = 0; i < Data; ++i) Bytes[44 + i] = char(i * 2654435761u >> 24);
    std::ofstream(File, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
    std::atexit([] { unlink(TempName(".wav").c_str()); });
    return File;
  }();
  return Name;
}

void BM_ReadWave10MB(benchmark::State& State) {
  for (auto _ : State) {
    TWave W;
    W.ReadFromFile(WaveFile());
    benchmark::DoNotOptimize(W.Image());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * 10000044);
}
BENCHMARK(BM_ReadWave10MB)->Unit(benchmark::kMillisecond);

void BM_PlainRead10MB(benchmark::State& State) {
  for (auto _ : State) {
    const int Fd = open(WaveFile().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat St {};
    fstat(Fd, &St);
    auto Buffer = std::make_unique_for_overwrite<uint8_t[]>(size_t(St.st_size));
    size_t Done = 0;
    while (Done < size_t(St.st_size)) {
      const ssize_t N = read(Fd, Buffer.get() + Done, size_t(St.st_size) - Done);
      if (N <= 0) break;
      Done += size_t(N);
    }
    close(Fd);
    benchmark::DoNotOptimize(Buffer.get());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * 10000044);
}
BENCHMARK(BM_PlainRead10MB)->Unit(benchmark::kMillisecond);

}  // namespace
