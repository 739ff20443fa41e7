// Full-HD pixel operations, each measured alternately with its memory-traffic floor on the
// same memory, and pixman's closest operations.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/graphics/bench_Floors.h"
#include "foundation/uRandom.h"
#include "graphics/uDBitmap.h"

namespace {

constexpr int32_t W = 1920, H = 1080;
constexpr size_t Pixels = size_t(W) * H;

// A full-HD bitmap filled with varied pixels.
void FillPattern(TDBitmap& B) {
  B.SetSize(W, H, clBlack);
  uint32_t* P = &B.GLData()->L;
  for (size_t I = 0; I < Pixels; ++I) P[I] = static_cast<uint32_t>(I * 2654435761u) & 0x00FFFFFF;
}

void SetBytes(benchmark::State& State, size_t BytesPerIteration) {
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * BytesPerIteration));
}

// Runs Effect and its floors alternately on the same memory; the iteration time is the
// effect's CPU time (of this thread, which other processes on a busy machine do not add to).
// Each iteration's floor is the fastest of the given floors (candidates that move the same
// bytes). floor_ms is the floor's mean CPU time and effect_per_floor the ratio: an operation
// cannot move its bytes faster than its floor, so a ratio below 0.95 means a wrong floor.
template <class TEffectFn, class... TFloorFn>
void VersusFloor(benchmark::State& State, TEffectFn&& Effect, TFloorFn&&... Floors) {
  // Each timed run follows an untimed run of the same work, so that every operation meets the
  // cache as its own previous pass left it (as in a loop of that operation alone), not as the
  // other operation left it: glibc's non-temporal stores, for one, evict the block.
  const auto Time = [](auto& Work) {
    Work();
    benchmark::ClobberMemory();
    timespec Start, End;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Start);
    Work();
    benchmark::ClobberMemory();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &End);
    return static_cast<double>(End.tv_sec - Start.tv_sec) + static_cast<double>(End.tv_nsec - Start.tv_nsec) * 1e-9;
  };
  double EffectSeconds = 0, FloorSeconds = 0;
  for (auto _ : State) {
    FloorSeconds += std::min({Time(Floors)...});
    const double Seconds = Time(Effect);
    EffectSeconds += Seconds;
    State.SetIterationTime(Seconds);
  }
  State.counters["floor_ms"] = FloorSeconds / static_cast<double>(State.iterations()) * 1000;
  State.counters["effect_per_floor"] = FloorSeconds > 0 ? EffectSeconds / FloorSeconds : 0;
  SetBytes(State, Pixels * 4);
}

uint32_t* PixelsOf(TDBitmap& B) { return &B.GLData()->L; }

// --- The bitmap's operations, each next to its floor ---

// Bar: the copy effect next to memset and a store loop, every other effect next to the
// in-place read-modify-write.
void Bar_Effect(benchmark::State& State) {
  const TEffect Effect = static_cast<TEffect>(State.range(0));
  TDBitmap B;
  FillPattern(B);
  uint32_t* P = PixelsOf(B);
  if (Effect == ef16)
    VersusFloor(
        State, [&] { B.Bar(0x5A3C1E, Effect); }, [&] { FloorFill(P, Pixels); }, [&] { FloorStoreLoop(P, Pixels); },
        [&] { FloorRepStore(P, Pixels); });
  else
    VersusFloor(State, [&] { B.Bar(0x5A3C1E, Effect); }, [&] { FloorReadModifyWrite(P, Pixels); });
  State.SetLabel(std::string(EffectNames[Effect]));
}

// Bmp: the copy effect next to memcpy and a copy loop, every other effect next to reading the
// source and reading and writing the destination.
void Bmp_Effect(benchmark::State& State) {
  const TEffect Effect = static_cast<TEffect>(State.range(0));
  TDBitmap S, D;
  FillPattern(S);
  FillPattern(D);
  uint32_t* DP = PixelsOf(D);
  const uint32_t* SP = PixelsOf(S);
  if (Effect == ef16)
    VersusFloor(
        State, [&] { D.Bmp(0, 0, &S, Effect); }, [&] { FloorCopy(DP, SP, Pixels); },
        [&] { FloorCopyLoop(DP, SP, Pixels); });
  else
    VersusFloor(State, [&] { D.Bmp(0, 0, &S, Effect); }, [&] { FloorReadSourceModifyDest(DP, SP, Pixels); });
  State.SetLabel(std::string(EffectNames[Effect]));
}

// A gradient written over the whole picture: next to memset and a store loop.
void GenerateRGB_Fade2x(benchmark::State& State) {
  RandSeed(1);
  TDBitmap B;
  FillPattern(B);
  uint32_t* P = PixelsOf(B);
  VersusFloor(
      State, [&] { B.GenerateRGB(gfFade2x, {0xFFE6D6, 0x603020, 0xC0C0FF, 0x204060}, ef16, nullptr); },
      [&] { FloorFill(P, Pixels); }, [&] { FloorStoreLoop(P, Pixels); });
}

// The window background: a gradient written, then a texture blended over it; next to a fill
// (memset or a store loop) followed by the in-place read-modify-write.
void FormBitmap_FullHD(benchmark::State& State) {
  RandSeed(1);
  TDBitmap B;
  FillPattern(B);
  uint32_t* P = PixelsOf(B);
  VersusFloor(
      State, [&] { B.FormBitmap(0x9CB4C8); },
      [&] {
        FloorFill(P, Pixels);
        FloorReadModifyWrite(P, Pixels);
      },
      [&] {
        FloorStoreLoop(P, Pixels);
        FloorReadModifyWrite(P, Pixels);
      });
}

// Area-averaging downscale: every source pixel read once, every target pixel written once.
void Resize_To640x360(benchmark::State& State) {
  TDBitmap S, D;
  FillPattern(S);
  D.SetSize(640, 360, clNone);
  const uint32_t* SP = PixelsOf(S);
  uint32_t* DP = PixelsOf(D);
  uint32_t Sink = 0;
  VersusFloor(
      State, [&] { D.Resize(640, 360, nullptr, &S); },
      [&] {
        Sink += FloorRead(SP, Pixels);
        FloorStoreLoop(DP, size_t{640} * 360);
      });
  benchmark::DoNotOptimize(Sink);
}

// --- pixman's closest operations on the same sizes ---

struct TPixmanImage {
  std::vector<uint32_t> Bits = std::vector<uint32_t>(Pixels, 0x00406080);
  pixman_image_t* Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, Bits.data(), W * 4);
  ~TPixmanImage() { pixman_image_unref(Image); }
};

// Solid fill (copy).
void Pixman_FillSrc(benchmark::State& State) {
  TPixmanImage D;
  const pixman_color_t Color = {0x5A00, 0x3C00, 0x1E00, 0xFFFF};
  const pixman_rectangle16_t Rect = {0, 0, W, H};
  for (auto _ : State) {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, D.Image, &Color, 1, &Rect);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

// A translucent solid colour over the picture (the closest to a weighted fill); range 0 is
// the opacity out of 0xFFFF. With PIXMAN_OP_ADD: a saturating add of an opaque colour.
void Pixman_Solid(benchmark::State& State) {
  TPixmanImage D;
  const uint16_t Alpha = static_cast<uint16_t>(State.range(0));
  const pixman_op_t Op = State.range(1) ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
  const uint16_t Scale = Op == PIXMAN_OP_ADD ? 0xFFFF : Alpha;
  const pixman_color_t Color = {uint16_t(0x5A * Scale / 255), uint16_t(0x3C * Scale / 255), uint16_t(0x1E * Scale / 255), Alpha};
  pixman_image_t* Solid = pixman_image_create_solid_fill(&Color);
  for (auto _ : State) {
    pixman_image_composite32(Op, Solid, nullptr, D.Image, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(Solid);
  SetBytes(State, Pixels * 4);
}

// Picture copy (SRC) and picture over picture at a constant opacity (OVER with a solid mask).
void Pixman_Copy(benchmark::State& State) {
  TPixmanImage S, D;
  const bool Masked = State.range(0) != 0;
  const pixman_color_t Half = {0, 0, 0, 0x8000};
  pixman_image_t* Mask = Masked ? pixman_image_create_solid_fill(&Half) : nullptr;
  for (auto _ : State) {
    pixman_image_composite32(Masked ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, S.Image, Mask, D.Image, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::ClobberMemory();
  }
  if (Mask) pixman_image_unref(Mask);
  SetBytes(State, Pixels * 4);
}

// Bilinear-filtered downscale to 640 x 360 (pixman has no area averaging; the closest is a
// filtered scale).
void Pixman_Downscale(benchmark::State& State) {
  TPixmanImage S;
  std::vector<uint32_t> DBits(640 * 360);
  pixman_image_t* D = pixman_image_create_bits(PIXMAN_x8r8g8b8, 640, 360, DBits.data(), 640 * 4);
  pixman_transform_t T;
  pixman_transform_init_scale(&T, pixman_double_to_fixed(3.0), pixman_double_to_fixed(3.0));
  pixman_image_set_transform(S.Image, &T);
  pixman_image_set_filter(S.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_SRC, S.Image, nullptr, D, 0, 0, 0, 0, 0, 0, 640, 360);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(D);
  SetBytes(State, Pixels * 4);
}

// Every effect of both loops: copy, the weighted blends (one quarter, half, three quarters),
// the arithmetic ones (efDif, like ef00, leaves rectangles unchanged).
const std::vector<int64_t> AllLoopEffects = {ef16, ef04, ef08, ef12, efAdd, efSub, efAdd127, efSub127, efXor, efNeg};

}  // namespace

BENCHMARK(Bar_Effect)->ArgsProduct({AllLoopEffects})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_FillSrc)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Solid)->Args({0x8000, 0})->Args({0x4000, 0})->Args({0xFFFF, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp_Effect)->ArgsProduct({AllLoopEffects})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Copy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Gradient, background and resampling.
BENCHMARK(GenerateRGB_Fade2x)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FormBitmap_FullHD)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Resize_To640x360)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Downscale)->Unit(benchmark::kMillisecond);
