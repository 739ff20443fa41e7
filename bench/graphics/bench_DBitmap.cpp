// Full-HD pixel operations next to their memory-traffic floor and pixman's closest operation.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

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

// --- Floors: the same memory traffic without the arithmetic ---

void Floor_Memset(benchmark::State& State) {
  std::vector<uint32_t> Block(Pixels, 1);
  for (auto _ : State) {
    std::memset(Block.data(), 0x5A, Pixels * 4);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

void Floor_ReadModifyWrite(benchmark::State& State) {
  std::vector<uint32_t> Block(Pixels, 1);
  for (auto _ : State) {
    uint32_t* P = Block.data();
    for (size_t I = 0; I < Pixels; ++I) P[I] ^= 0x00010101;
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

void Floor_Memcpy(benchmark::State& State) {
  std::vector<uint32_t> Src(Pixels, 1), Dst(Pixels, 2);
  for (auto _ : State) {
    std::memcpy(Dst.data(), Src.data(), Pixels * 4);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

// Read a source, read-modify-write a destination: the traffic of a blended copy.
void Floor_ReadSourceModifyDest(benchmark::State& State) {
  std::vector<uint32_t> Src(Pixels, 1), Dst(Pixels, 2);
  for (auto _ : State) {
    uint32_t* D = Dst.data();
    const uint32_t* S = Src.data();
    for (size_t I = 0; I < Pixels; ++I) D[I] ^= S[I];
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

// --- The bitmap's operations ---

void Bar_Effect(benchmark::State& State) {
  const TEffect Effect = static_cast<TEffect>(State.range(0));
  TDBitmap B;
  FillPattern(B);
  for (auto _ : State) {
    B.Bar(0x5A3C1E, Effect);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
  State.SetLabel(std::string(EffectNames[Effect]));
}

void Bmp_Effect(benchmark::State& State) {
  const TEffect Effect = static_cast<TEffect>(State.range(0));
  TDBitmap S, D;
  FillPattern(S);
  FillPattern(D);
  for (auto _ : State) {
    D.Bmp(0, 0, &S, Effect);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
  State.SetLabel(std::string(EffectNames[Effect]));
}

void GenerateRGB_Fade2x(benchmark::State& State) {
  RandSeed(1);
  TDBitmap B;
  FillPattern(B);
  for (auto _ : State) {
    B.GenerateRGB(gfFade2x, {0xFFE6D6, 0x603020, 0xC0C0FF, 0x204060}, ef16, nullptr);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

void FormBitmap_FullHD(benchmark::State& State) {
  RandSeed(1);
  TDBitmap B;
  FillPattern(B);
  for (auto _ : State) {
    B.FormBitmap(0x9CB4C8);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
}

void Resize_To640x360(benchmark::State& State) {
  TDBitmap S, D;
  FillPattern(S);
  D.SetSize(640, 360, clNone);
  for (auto _ : State) {
    D.Resize(640, 360, nullptr, &S);
    benchmark::ClobberMemory();
  }
  SetBytes(State, Pixels * 4);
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

}  // namespace

// Bar: fills next to memset and blends next to the in-place read-modify-write.
BENCHMARK(Floor_Memset)->Unit(benchmark::kMillisecond);
BENCHMARK(Bar_Effect)->Arg(ef16)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_FillSrc)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadModifyWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Bar_Effect)->Arg(ef08)->Arg(ef04)->Arg(efAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Solid)->Args({0x8000, 0})->Args({0x4000, 0})->Args({0xFFFF, 1})->Unit(benchmark::kMillisecond);
// Bmp: copy next to memcpy, blend next to read-source-modify-destination.
BENCHMARK(Floor_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp_Effect)->Arg(ef16)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_ReadSourceModifyDest)->Unit(benchmark::kMillisecond);
BENCHMARK(Bmp_Effect)->Arg(ef08)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Copy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Gradient, background and resampling.
BENCHMARK(GenerateRGB_Fade2x)->Unit(benchmark::kMillisecond);
BENCHMARK(FormBitmap_FullHD)->Unit(benchmark::kMillisecond);
BENCHMARK(Resize_To640x360)->Unit(benchmark::kMillisecond);
BENCHMARK(Pixman_Downscale)->Unit(benchmark::kMillisecond);
