// The board of the network tests and its word list:
//   C  A  T  S
//   Qu I  E  R
//   D  O  G  X
//   B  E  N  T
#pragma once

#include <string>

#include "game/uCubes.h"
#include "game/uWordList.h"

// Fills Cubes and Board with the fixed board (one cube per square, its text on side 0) and
// List with words on it and off it.
inline void BuildNetTestBoard(TCubes& Cubes, TBoard& Board, TWordList& List) {
  for (const char* Text : {"C", "A", "T", "S", "Qu", "I", "E", "R", "D", "O", "G", "X", "B", "E", "N", "T"})
    Cubes.Add(TCube{Text, "", "", "", "", ""});
  Cubes.Trim();
  Board.BoardWidth = Board.BoardHeight = 4;
  Board.SquareCount = 16;
  for (int32_t i = 0; i < 16; ++i) Board.Board.push_back(TSquare{i, 0});
  List.LoadFromText("cat\ncats\nquiet\ndog\naide\ntier\nbent\ngent\n");
}
