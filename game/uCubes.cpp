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

void TCubes::Add(TCube Cube) {
  int32_t NewCapacity = FCount + 1;
  if (GrowCapacity(Capacity(), NewCapacity)) FCubes.resize(static_cast<size_t>(NewCapacity));
  FCubes[static_cast<size_t>(FCount)] = std::move(Cube);
  ++FCount;
}

void TCubes::Trim() {
  FCubes.resize(static_cast<size_t>(FCount));
  FCubes.shrink_to_fit();
}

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

void TCubes::RWData(bool Save) {
  if (Save) return;
  Clear();
  int32_t FirstCut = 0;  // record number of the first side text that was cut
  {
    TCSVFile Reader(CubeSideCount);
    if (Reader.Open(FFileName)) {
      TArrayOfString Fields;
      while (!Reader.Eof()) {
        Reader.ReadLine(Fields);
        if (Fields.size() < static_cast<size_t>(CubeSideCount)) continue;  // no file open
        TCube Cube;
        for (size_t k = 0; k < Cube.size(); ++k) {
          Cube[k] = Fields[k];
          if (CutToCharacters(Cube[k], MaxSideLength) && FirstCut == 0) FirstCut = Reader.LineIndex();
        }
        Add(std::move(Cube));
      }
      Reader.Close();
    }
  }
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
int32_t PickCube(int32_t Count, int32_t SquareCount, std::vector<bool>& Used) {
  if (Count < SquareCount) return Random(Count);
  int32_t Index;
  do {
    Index = Random(Count);
  } while (Used[static_cast<size_t>(Index)]);
  Used[static_cast<size_t>(Index)] = true;
  return Index;
}

}  // namespace

void TBoard::Resize(int32_t Width, int32_t Height, const TCubes& Cubes) {
  if (Width < 1 || Width > MaxBoardSide || Height < 1 || Height > MaxBoardSide)
    throw EFramework("Invalid board size.");
  BoardWidth = Width;
  BoardHeight = Height;
  SquareCount = Width * Height;
  Board.clear();
  Board.resize(static_cast<size_t>(SquareCount));
  DealBoard(Cubes);
}

void TBoard::DealBoard(const TCubes& Cubes) {
  const int32_t Count = Cubes.Count();
  if (Count == 0) return;
  std::vector<bool> Used(Count >= SquareCount ? static_cast<size_t>(Count) : 0);
  for (TSquare& Square : Board) {
    Square.CubeIndex = PickCube(Count, SquareCount, Used);
    Square.CubeSide = Random(CubeSideCount);
  }
}

std::string SquareText(const TCubes& Cubes, const TSquare& Square) {
  if (Square.CubeIndex < 0 || Square.CubeIndex >= Cubes.Count()) return "?";
  if (Square.CubeSide < 0 || Square.CubeSide >= CubeSideCount) return "?";
  return Cubes.Get(Square.CubeIndex)[static_cast<size_t>(Square.CubeSide)];
}

std::string TBoard::BoardText(const TCubes& Cubes) const {
  std::string Text;
  for (int32_t y = 0; y < BoardHeight; ++y) {
    for (int32_t x = 0; x < BoardWidth; ++x) {
      Text += SquareText(Cubes, Board[static_cast<size_t>(x + y * BoardWidth)]);
      Text += '\t';
    }
    if (BoardWidth > 0) Text.pop_back();  // the TAB after the row's last square
    Text += '\n';
  }
  return Text;
}
