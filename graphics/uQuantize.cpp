/*
 * Reduces a 32-bit bitmap to a palette plus one index per pixel. ExactPalette runs first and keeps
 * the colours as they are when there are few enough. Otherwise TMedianCut builds a 32×32×32
 * histogram of the pixels, splits it into at most MaxColors boxes and takes each box's mean
 * colour. TNearest then maps each dithered pixel to its closest entry. The dithering pass pushes
 * each pixel's rounding error onto pixels not yet read, so rows go top to bottom and left to
 * right.
 */
#include "graphics/uQuantize.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "foundation/uTypes.h"
#include "graphics/uDBitmap.h"

namespace {

constexpr uint32_t ColorMask = 0x00FFFFFF;
constexpr int32_t HistBits = 5;  // histogram cells per channel: 32
constexpr int32_t HistSide = 1 << HistBits;

// Byte C of a pixel value; channel 0 is the lowest byte.
uint8_t Channel(uint32_t P, int32_t C) { return static_cast<uint8_t>(P >> (8 * C)); }

// Packs three 5-bit cell coordinates into 15 bits, channel 0 highest: (1, 2, 3) gives 1·1024 +
// 2·32 + 3 = 1091.
int32_t HistIndex(int32_t C0, int32_t C1, int32_t C2) {
  return (C0 << (2 * HistBits)) | (C1 << HistBits) | C2;
}

// One histogram cell holds its pixel count and the exact channel sums of those pixels. Mean
// colours therefore keep full 8-bit precision, although a cell is 8 values wide.
struct TCell {
  uint32_t Count = 0;
  std::array<uint64_t, 3> Sum{};
};

// An inclusive range of cell coordinates per channel, and the pixels that Shrink counted in it.
struct TBox {
  std::array<int32_t, 3> Lo{};
  std::array<int32_t, 3> Hi{};
  uint64_t Count = 0;
};

class TMedianCut {
 public:
  // Each pixel lands in the cell given by the top 5 bits of its channels (200 >> 3 = 25); the
  // fourth byte is ignored.
  explicit TMedianCut(const TDBitmap& Bmp) : FCells(HistSide * HistSide * HistSide) {
    for (int32_t Y = 0; Y < Bmp.Height(); ++Y) {
      const TRGBA* P = Bmp.GetPixelAddr(0, Y);
      for (int32_t X = 0; X < Bmp.Width(); ++X) {
        const uint32_t L = P[X].L;
        TCell& Cell = FCells[static_cast<size_t>(
            HistIndex(Channel(L, 0) >> 3, Channel(L, 1) >> 3, Channel(L, 2) >> 3))];
        ++Cell.Count;
        for (int32_t C = 0; C < 3; ++C) Cell.Sum[static_cast<size_t>(C)] += Channel(L, C);
      }
    }
  }

  // Starts from one box over the whole histogram and splits until MaxColors boxes exist or none
  // can be split. Each box gives one palette entry.
  std::vector<uint32_t> Palette(size_t MaxColors) {
    std::vector<TBox> Boxes(1);
    Boxes[0].Hi = {HistSide - 1, HistSide - 1, HistSide - 1};
    Shrink(Boxes[0]);
    while (Boxes.size() < MaxColors) {
      // Split the box with the most pixels times its longest side.
      size_t Best = Boxes.size();
      uint64_t BestScore = 0;
      for (size_t I = 0; I < Boxes.size(); ++I) {
        const uint64_t Score = Boxes[I].Count * static_cast<uint64_t>(LongestSide(Boxes[I]).second);
        if (Score > BestScore) {
          BestScore = Score;
          Best = I;
        }
      }
      // Every box is now a single cell or empty (score 0), so no split is possible.
      if (Best == Boxes.size()) break;
      TBox Second = Split(Boxes[Best]);
      // Both parts are narrowed again so their counts and sides are current for the next choice.
      Shrink(Boxes[Best]);
      Shrink(Second);
      Boxes.push_back(Second);
    }
    std::vector<uint32_t> Result;
    for (const TBox& Box : Boxes) Result.push_back(MeanColor(Box));
    return Result;
  }

 private:
  std::vector<TCell> FCells;

  template <typename F>
  void ForCells(const TBox& Box, F&& Visit) const {
    for (int32_t A = Box.Lo[0]; A <= Box.Hi[0]; ++A)
      for (int32_t B = Box.Lo[1]; B <= Box.Hi[1]; ++B)
        for (int32_t C = Box.Lo[2]; C <= Box.Hi[2]; ++C) {
          const TCell& Cell = FCells[static_cast<size_t>(HistIndex(A, B, C))];
          if (Cell.Count > 0) Visit(std::array<int32_t, 3>{A, B, C}, Cell);
        }
  }

  // Narrows the box to its occupied cells and counts its pixels.
  void Shrink(TBox& Box) const {
    // Starts inverted so the first occupied cell sets both bounds. An empty box keeps its old
    // bounds with Count 0.
    std::array<int32_t, 3> Lo = Box.Hi;
    std::array<int32_t, 3> Hi = Box.Lo;
    uint64_t Count = 0;
    ForCells(Box, [&](const std::array<int32_t, 3>& At, const TCell& Cell) {
      Count += Cell.Count;
      for (size_t K = 0; K < 3; ++K) {
        Lo[K] = std::min(Lo[K], At[K]);
        Hi[K] = std::max(Hi[K], At[K]);
      }
    });
    Box.Count = Count;
    if (Count > 0) {
      Box.Lo = Lo;
      Box.Hi = Hi;
    }
  }

  static std::pair<size_t, int32_t> LongestSide(const TBox& Box) {
    size_t Axis = 0;
    for (size_t K = 1; K < 3; ++K)
      if (Box.Hi[K] - Box.Lo[K] > Box.Hi[Axis] - Box.Lo[Axis]) Axis = K;
    return {Axis, Box.Hi[Axis] - Box.Lo[Axis]};
  }

  // Cuts the box at the pixel median of its longest side; returns the upper part.
  TBox Split(TBox& Box) const {
    const size_t Axis = LongestSide(Box).first;
    std::vector<uint64_t> Counts(HistSide, 0);
    ForCells(Box, [&](const std::array<int32_t, 3>& At, const TCell& Cell) {
      Counts[static_cast<size_t>(At[Axis])] += Cell.Count;
    });
    // Cut walks up the axis until the slices at or below it hold half the pixels, stopping before
    // Hi. Example: slices 3, 4, 5 hold 10, 1, 10 of 21 pixels. Below 10 is under half, so Cut
    // moves to 4, where Below 11 reaches half; the parts are 3..4 and 5. A shrunk box has pixels
    // in its Lo and Hi slices, so both parts hold pixels.
    int32_t Cut = Box.Lo[Axis];
    uint64_t Below = Counts[static_cast<size_t>(Cut)];
    while (Cut + 1 < Box.Hi[Axis] && Below * 2 < Box.Count) Below += Counts[static_cast<size_t>(++Cut)];
    TBox Upper = Box;
    Upper.Lo[Axis] = Cut + 1;
    Box.Hi[Axis] = Cut;
    return Upper;
  }

  uint32_t MeanColor(const TBox& Box) const {
    std::array<uint64_t, 3> Sum{};
    uint64_t Count = 0;
    ForCells(Box, [&](const std::array<int32_t, 3>&, const TCell& Cell) {
      Count += Cell.Count;
      for (size_t K = 0; K < 3; ++K) Sum[K] += Cell.Sum[K];
    });
    uint32_t Result = 0;
    // Rounded mean per channel: a sum of 25 over 2 pixels gives (25 + 1) / 2 = 13. An empty box
    // gives 0.
    if (Count > 0)
      for (size_t K = 0; K < 3; ++K)
        Result |= static_cast<uint32_t>((Sum[K] + Count / 2) / Count) << (8 * K);
    return Result;
  }
};

// Nearest palette entry by squared distance, cached per cell of 6 bits per channel.
class TNearest {
 public:
  // The palette is held by reference and must outlive this object. A cache slot holds -1 until its
  // cell is first looked up.
  explicit TNearest(const std::vector<uint32_t>& Palette)
      : FPalette(Palette), FCache(size_t{1} << 18, -1) {}

  uint8_t Find(int32_t C0, int32_t C1, int32_t C2) {
    // Colours that share their top 6 bits per channel share one slot, so the entry found for the
    // first of them is reused for all.
    int16_t& Slot = FCache[static_cast<size_t>(((C0 >> 2) << 12) | ((C1 >> 2) << 6) | (C2 >> 2))];
    if (Slot < 0) {
      int64_t Best = INT64_MAX;
      for (size_t I = 0; I < FPalette.size(); ++I) {
        const int64_t D0 = C0 - Channel(FPalette[I], 0);
        const int64_t D1 = C1 - Channel(FPalette[I], 1);
        const int64_t D2 = C2 - Channel(FPalette[I], 2);
        const int64_t D = D0 * D0 + D1 * D1 + D2 * D2;
        if (D < Best) {
          Best = D;
          Slot = static_cast<int16_t>(I);
        }
      }
    }
    return static_cast<uint8_t>(Slot);
  }

 private:
  const std::vector<uint32_t>& FPalette;
  std::vector<int16_t> FCache;
};

// The distinct colours with their indexes, or false when there are more than MaxColors.
bool ExactPalette(const TDBitmap& Bmp, size_t MaxColors, TPalettePicture& Result) {
  std::unordered_map<uint32_t, uint8_t> Index;
  const size_t W = static_cast<size_t>(Bmp.Width());
  Result.Indexes.resize(W * static_cast<size_t>(Bmp.Height()));
  // Last caches the previous pixel's colour so a run of one colour skips the map; its start value
  // can never equal a masked colour.
  uint32_t Last = 0xFFFFFFFF;
  uint8_t LastIndex = 0;
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y) {
    const TRGBA* P = Bmp.GetPixelAddr(0, Y);
    for (size_t X = 0; X < W; ++X) {
      const uint32_t C = P[X].L & ColorMask;
      if (C != Last) {
        auto [It, Added] = Index.try_emplace(C, static_cast<uint8_t>(Result.Palette.size() & 0xFF));
        if (Added) {
          // On false, Palette and Indexes are left partly filled. QuantizePicture replaces the
          // palette and overwrites every index, keeping the size of Indexes set here.
          if (Result.Palette.size() == MaxColors) return false;
          Result.Palette.push_back(C);
        }
        Last = C;
        LastIndex = It->second;
      }
      Result.Indexes[static_cast<size_t>(Y) * W + X] = LastIndex;
    }
  }
  return true;
}

}  // namespace

TPalettePicture QuantizePicture(const TDBitmap& Bmp, size_t MaxColors) {
  if (MaxColors < 2 || MaxColors > 256) throw EFramework("Invalid palette size.");
  TPalettePicture Result;
  // Indexes was sized by ExactPalette even when it returned false, and the dithering below writes
  // into it.
  if (ExactPalette(Bmp, MaxColors, Result)) return Result;
  Result.Palette = TMedianCut(Bmp).Palette(MaxColors);
  TNearest Nearest(Result.Palette);
  const int32_t W = Bmp.Width();
  // Errors in 1/16 units for the current and the next row, one pixel of margin each side.
  std::vector<int32_t> Cur(static_cast<size_t>(W + 2) * 3, 0);
  std::vector<int32_t> Next(Cur.size(), 0);
  for (int32_t Y = 0; Y < Bmp.Height(); ++Y) {
    const TRGBA* P = Bmp.GetPixelAddr(0, Y);
    for (int32_t X = 0; X < W; ++X) {
      std::array<int32_t, 3> V;
      for (int32_t C = 0; C < 3; ++C) {
        const int32_t E = Cur[static_cast<size_t>((X + 1) * 3 + C)];
        // Errors are stored times 16 and rounded half away from zero: 70 gives (70 + 8) / 16 = 4,
        // and -70 gives -4.
        V[static_cast<size_t>(C)] = std::clamp(Channel(P[X].L, C) + (E >= 0 ? E + 8 : E - 8) / 16, 0, 255);
      }
      const uint8_t I = Nearest.Find(V[0], V[1], V[2]);
      Result.Indexes[static_cast<size_t>(Y) * static_cast<size_t>(W) + static_cast<size_t>(X)] = I;
      // The error goes 7/16 to the right, 3/16 below-left, 5/16 below and 1/16 below-right. The
      // margin slots at 0 and W + 1 absorb what falls outside the picture.
      for (int32_t C = 0; C < 3; ++C) {
        const int32_t E = V[static_cast<size_t>(C)] - Channel(Result.Palette[I], C);
        Cur[static_cast<size_t>((X + 2) * 3 + C)] += E * 7;
        Next[static_cast<size_t>(X * 3 + C)] += E * 3;
        Next[static_cast<size_t>((X + 1) * 3 + C)] += E * 5;
        Next[static_cast<size_t>((X + 2) * 3 + C)] += E;
      }
    }
    // The next row's errors become current, and the old buffer is cleared for the row after.
    Cur.swap(Next);
    std::fill(Next.begin(), Next.end(), 0);
  }
  return Result;
}
