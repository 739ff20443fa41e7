// The boards the game benchmarks draw and search: a cube set of letters and "Qu", or of the
// longest loadable side texts, dealt by a fixed seed; and the GUI application the text
// drawing and the windows need.
#pragma once

#include <QApplication>

#include <cstdint>
#include <string>

#include "foundation/uRandom.h"
#include "game/uBoardRender.h"

inline void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int Argc = 1;
  static char Name[] = "game_bench";
  static char* Argv[] = {Name, nullptr};
  static QApplication App(Argc, Argv);  // widgets too: the results window is measured
}

// The longest side text a cube file can give (a cube file's longer texts are cut to this):
// words that wrap, MaxSideLength characters, different per cube and side.
inline std::string LongSideText(int32_t Seed) {
  std::string Text;
  for (int32_t I = 0; Text.size() < MaxSideLength; ++I)
    Text += (I % 6 == 5) ? ' ' : static_cast<char>('A' + (Seed + 7 * I) % 26);
  Text.resize(MaxSideLength);
  return Text;
}

// A cube set of 16 cubes with letters and "Qu" (or, with LongSides, the longest loadable side
// texts), and a dealt board of Side x Side squares.
struct TBenchBoard {
  TCubes Cubes;
  TBoard Board;
  TBoardScene Scene;

  explicit TBenchBoard(int32_t Side, bool LongSides = false) {
    for (int32_t I = 0; I < 16; ++I) {
      TCube Cube;
      for (int32_t K = 0; K < CubeSideCount; ++K)
        Cube[static_cast<size_t>(K)] = LongSides ? LongSideText(I * CubeSideCount + K)
                                       : K == 5  ? std::string("Qu")
                                                 : std::string(1, static_cast<char>('A' + (I + 3 * K) % 26));
      Cubes.Add(Cube);
    }
    RandSeed(1);
    Board.Resize(Side, Side, Cubes);
    Scene.Board = &Board;
    Scene.Cubes = &Cubes;
    Scene.KeepAspectRatio = true;
    Scene.ShowCubeId = true;
    Scene.GameRunning = false;
  }
};

