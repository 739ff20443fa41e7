/*
 * Loads the cube set from its delimited file and deals boards from it. ReadCubeFile cuts each side
 * text with CutToCharacters and hands every record to a callback. RWData uses that callback to
 * refill the set through Add, then calls Trim, gives at most one warning and calls OnLoaded.
 * TCubeSetId reduces the side texts to a 15-bit identifier. DealBoard stores that identifier and
 * the seed beside the squares it draws, which ties a board to the set it came from.
 */
#include "game/uCubes.h"

#include <utility>

#include "files/uCSVFile.h"
#include "foundation/uMath.h"
#include "foundation/uRandom.h"
#include "foundation/uTypes.h"
#include "messages/uMessages.h"

void TCubes::Clear() {
  FCount = 0;
  FCubes.clear();
  FCubes.shrink_to_fit();
}

// The vector is resized only when GrowCapacity returns true, and then to the value NewCapacity
// holds afterwards. The assignment below needs the slot at index FCount to exist, so the vector's
// length always stays ahead of the count while the set is being filled.
void TCubes::Add(TCube Cube) {
  int32_t NewCapacity = FCount + 1;
  if (GrowCapacity(Capacity(), NewCapacity)) FCubes.resize(static_cast<size_t>(NewCapacity));
  FCubes[static_cast<size_t>(FCount)] = std::move(Cube);
  ++FCount;
}

// Called once after a load, so Capacity() equals Count() from then on.
void TCubes::Trim() {
  FCubes.resize(static_cast<size_t>(FCount));
  FCubes.shrink_to_fit();
}

// Counts only lead bytes (any byte not of the form 10xxxxxx), so a cut never splits a multi-byte
// character. Example with MaxChars 1 and the bytes C3 84 62 ("Äb"): index 0 counts one character,
// index 1 is skipped, and index 2 finds Chars == 1, so the text is cut to two bytes ("Ä") and the
// result is true. Empty text returns false.
bool CutToCharacters(std::string& Text, size_t MaxChars) {
  size_t Chars = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if ((static_cast<unsigned char>(Text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (Chars == MaxChars) {
      Text.resize(i);
      return true;
    }
    ++Chars;
  }
  return false;
}

int32_t ReadCubeFile(const std::string& FileName, const std::function<void(TCube)>& Add) {
  int32_t FirstCut = 0;
  TCSVFile Reader(CubeSideCount);
  if (!Reader.Open(FileName)) return 0;
  TArrayOfString Fields;
  while (!Reader.Eof()) {
    Reader.ReadLine(Fields);
    if (Fields.size() < static_cast<size_t>(CubeSideCount)) continue;  // no file open
    TCube Cube;
    for (size_t k = 0; k < Cube.size(); ++k) {
      Cube[k] = Fields[k];
      // Only the first record with a cut is remembered; later cuts leave FirstCut unchanged.
      if (CutToCharacters(Cube[k], MaxSideLength) && FirstCut == 0) FirstCut = Reader.LineIndex();
    }
    Add(std::move(Cube));
  }
  Reader.Close();
  return FirstCut;
}

void TCubeSetId::Add(const TCube& Cube) {
  // Each side as its length in four bytes and its bytes, so no two sets give the same stream.
  const auto Mix = [this](unsigned char Byte) { FHash = (FHash ^ Byte) * 0x100000001B3ull; };
  for (const std::string& Side : Cube) {
    // Example: the side "QU" feeds the bytes 2, 0, 0, 0, 'Q', 'U' into the hash.
    for (int Shift = 0; Shift < 32; Shift += 8) Mix(static_cast<unsigned char>(Side.size() >> Shift));
    for (char C : Side) Mix(static_cast<unsigned char>(C));
  }
}

uint32_t TCubeSetId::Value() const {
  uint64_t Folded = 0;
  // XORs the hash shifted by 0, 15, 30, 45 and 60 bits, so all 64 bits affect the low 15. The mask
  // then keeps a value from 0 to 32767.
  for (uint32_t Shift = 0; Shift < 64; Shift += Bits) Folded ^= FHash >> Shift;
  return static_cast<uint32_t>(Folded & ((1u << Bits) - 1));
}

uint32_t TCubes::SetId() const {
  TCubeSetId Id;
  for (int32_t i = 0; i < FCount; ++i) Id.Add(Get(i));
  return Id.Value();
}

// The order matters: the warning comes before OnLoaded, and OnLoaded runs even when the file gave
// no cube.
void TCubes::RWData(bool Save) {
  if (Save) return;
  Clear();
  const int32_t FirstCut = ReadCubeFile(FFileName, [this](TCube Cube) { Add(std::move(Cube)); });
  Trim();
  static_assert(MaxSideLength == 64, "the warning names the limit");
  if (FirstCut != 0)
    ShowWarning("Cube file %1, record %2: side texts longer than 64 characters were cut.",
                {FFileName, std::to_string(FirstCut)});
  if (OnLoaded) OnLoaded();
}

namespace {

// Cube for the next square. With fewer cubes than squares any cube may repeat; otherwise draws
// until an unused cube comes up, so no cube lies twice. An unused cube always remains because
// there are at least as many cubes as squares.
int32_t PickCube(TSeededRandom& Generator, int32_t Count, int32_t SquareCount, std::vector<bool>& Used) {
  // When cubes may repeat, Used was sized to 0 by DealBoard and is never touched.
  if (Count < SquareCount) return Generator.Below(Count);
  int32_t Index;
  do {
    Index = Generator.Below(Count);
  } while (Used[static_cast<size_t>(Index)]);
  Used[static_cast<size_t>(Index)] = true;
  return Index;
}

}  // namespace

uint64_t DrawDealSeed() {
  constexpr int32_t Half = 1 << 20;
  static_assert(uint64_t{Half} * Half == DealSeedCount);
  // Two 20-bit draws give the high and low halves: High * 2^20 + Low.
  return static_cast<uint64_t>(Random(Half)) * Half + static_cast<uint64_t>(Random(Half));
}

void TBoard::Resize(int32_t Width, int32_t Height, const TCubes& Cubes) {
  // The size is checked before anything changes, so a rejected size leaves the board and its deal
  // as they were.
  if (Width < 1 || Width > MaxBoardSide || Height < 1 || Height > MaxBoardSide)
    throw EFramework("Invalid board size.");
  // Cleared first so that an empty cube set, which DealBoard returns from at once, leaves the
  // board marked undealt.
  Dealt = false;
  BoardWidth = Width;
  BoardHeight = Height;
  SquareCount = Width * Height;
  Board.clear();
  // Clearing before resizing value-initialises every square to cube 0, side 0.
  Board.resize(static_cast<size_t>(SquareCount));
  DealBoard(Cubes);
}

void TBoard::DealBoard(const TCubes& Cubes) { DealBoard(Cubes, DrawDealSeed()); }

void TBoard::DealBoard(const TCubes& Cubes, uint64_t DealSeed) {
  const int32_t Count = Cubes.Count();
  if (Count == 0) return;
  // Each square, in row-major order, draws its cube and then its side from this generator.
  // Changing that order would give a different board for the same seed and set.
  TSeededRandom Generator(DealSeed);
  std::vector<bool> Used(Count >= SquareCount ? static_cast<size_t>(Count) : 0);
  for (TSquare& Square : Board) {
    Square.CubeIndex = PickCube(Generator, Count, SquareCount, Used);
    Square.CubeSide = Generator.Below(CubeSideCount);
  }
  Dealt = true;
  Seed = DealSeed;
  DealtSetId = Cubes.SetId();
}

// Both indices are checked because a reload can shrink the set below the indices the squares still
// hold.
std::string SquareText(const TCubes& Cubes, const TSquare& Square) {
  if (Square.CubeIndex < 0 || Square.CubeIndex >= Cubes.Count()) return "?";
  if (Square.CubeSide < 0 || Square.CubeSide >= CubeSideCount) return "?";
  return Cubes.Get(Square.CubeIndex)[static_cast<size_t>(Square.CubeSide)];
}

std::string TBoard::BoardText(const TCubes& Cubes) const {
  std::string Text;
  for (int32_t y = 0; y < BoardHeight; ++y) {
    for (int32_t x = 0; x < BoardWidth; ++x) {
      // Example: a 2 × 1 board showing A and B gives "A\tB\n".
      Text += SquareText(Cubes, Board[static_cast<size_t>(x + y * BoardWidth)]);
      Text += '\t';
    }
    if (BoardWidth > 0) Text.pop_back();  // the TAB after the row's last square
    Text += '\n';
  }
  return Text;
}
