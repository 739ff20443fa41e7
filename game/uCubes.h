// The game's model: the set of six-sided letter cubes and the board on which a deal places them.
// A square holds which cube lies there and which side is up, never a letter, so the board follows
// the cube set when that is reloaded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/uDFile.h"

inline constexpr int32_t CubeSideCount = 6;
// The longest side text, in characters (code points): more than any board can show.
inline constexpr size_t MaxSideLength = 64;

// The texts on the six sides, in file order, each at most MaxSideLength characters.
using TCube = std::array<std::string, CubeSideCount>;

// Cuts Text after MaxChars characters (code points); true when it was longer.
bool CutToCharacters(std::string& Text, size_t MaxChars);

// Reads the cube file FileName (see TCubes) and hands each cube to Add in file order, side
// texts cut to MaxSideLength characters. Returns the record number of the first cut side
// text, 0 when none was cut. A file that cannot be opened gives no cube.
int32_t ReadCubeFile(const std::string& FileName, const std::function<void(TCube)>& Add);

// The identifier of a cube set: 15 bits of a checksum of its cubes' side texts in order. It
// follows the cubes, not the file: a renamed copy, or one saved with other line ends,
// delimiters or character set, has the same identifier.
class TCubeSetId {
 public:
  static constexpr uint32_t Bits = 15;
  void Add(const TCube& Cube);
  uint32_t Value() const;

 private:
  uint64_t FHash = 0xCBF29CE484222325ull;  // FNV-1a offset basis
};

// The cube set, loaded from its cube file: one cube per record of six delimited fields (fewer
// fields leave empty sides, more are ignored; blank and "#" lines are skipped). Longer side
// texts are cut to MaxSideLength characters, with one warning per load that names the file and
// the first record cut. It loads when its file name changes and when the watcher reports the
// file changed; it never writes the file.
// While it is being filled the storage length is its capacity; Trim makes it equal to the count.
class TCubes : public TDFile {
 public:
  // Runs after every load (the main window shows the new count and repaints the board).
  std::function<void()> OnLoaded;

  int32_t Count() const { return FCount; }
  // Cube Index (copy it to keep it past a reload); the caller guarantees 0 <= Index < Count.
  const TCube& Get(int32_t Index) const { return FCubes[static_cast<size_t>(Index)]; }

  // Empties the set and its storage.
  void Clear();
  // Appends a cube, growing the storage by the power-of-two rule.
  void Add(TCube Cube);
  // Releases the spare capacity.
  void Trim();
  // Current storage length.
  int32_t Capacity() const { return static_cast<int32_t>(FCubes.size()); }
  // The identifier (TCubeSetId) of the cubes the set holds now.
  uint32_t SetId() const;

  // Save false: loads the cube file (a file that cannot be opened leaves the set empty), then
  // OnLoaded. Save true: nothing.
  void RWData(bool Save) override;

 private:
  std::vector<TCube> FCubes;
  int32_t FCount = 0;
};

struct TSquare {
  int32_t CubeIndex = 0;  // index into the cube set; may lie outside it after a reload
  int32_t CubeSide = 0;   // 0 to 5, the side that is up
  friend bool operator==(const TSquare&, const TSquare&) = default;
};

inline constexpr int32_t MaxBoardSide = 64;
// Deals are numbered by seeds from 0 to DealSeedCount - 1 (40 bits).
inline constexpr uint64_t DealSeedCount = uint64_t{1} << 40;

// A fresh deal seed from the program's generator.
uint64_t DrawDealSeed();

// The board, row-major: the square in column x and row y is Board[x + y * BoardWidth].
// Invariant: Board.size() == SquareCount == BoardWidth * BoardHeight.
struct TBoard {
  int32_t BoardWidth = 0;
  int32_t BoardHeight = 0;
  int32_t SquareCount = 0;
  std::vector<TSquare> Board;
  // What the squares were dealt from: valid only when Dealt (a resize clears it, and an empty
  // cube set deals nothing).
  bool Dealt = false;
  uint64_t Seed = 0;
  uint32_t DealtSetId = 0;

  // Sets the size (each side 1 to MaxBoardSide, else EFramework "Invalid board size." with
  // nothing changed), zeroes every square and deals from Cubes.
  void Resize(int32_t Width, int32_t Height, const TCubes& Cubes);
  // Deals every square from Cubes with a fresh seed; an empty set leaves the board as it is.
  void DealBoard(const TCubes& Cubes);
  // Deals every square from Cubes by the portable generator seeded with Seed (below
  // DealSeedCount), so the same seed, size and cubes give the same board everywhere; an empty
  // set leaves the board as it is.
  void DealBoard(const TCubes& Cubes, uint64_t Seed);
  // The board as clipboard text: one line per row, squares separated by TAB, each line ended by LF.
  std::string BoardText(const TCubes& Cubes) const;
};

// Text shown for one square: the side that is up, or "?" when the cube or side does not exist.
std::string SquareText(const TCubes& Cubes, const TSquare& Square);
