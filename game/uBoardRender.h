// The board picture: background, one bevelled tile per square, optional cube numbers, the
// letters fitted to their tiles (M, W and Z underlined on request) and, while no game runs, a
// half-transparent veil. The picture may be turned by quarter turns, and may show the
// remaining time in large figures in a band above the board.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/uTypes.h"
#include "game/uCubes.h"
#include "graphics/uDBitmap.h"
#include "graphics/uDrawText.h"

class TVorkleGame;

// Where the tiles of a board lie in a picture.
struct TBoardGeometry {
  int32_t BoardWidth = 0;
  int32_t BoardHeight = 0;
  int32_t S = 0;       // square size
  int32_t X0 = 0;      // left edge of the board area
  int32_t Y0 = 0;      // top edge of the board area
  int32_t AW = 0;      // width of the board area
  int32_t AH = 0;      // height of the board area
  int32_t Bevel = 1;   // width of a tile's bevel

  // Inclusive bounds of the tile in column X and row Y; neighbours touch without gaps.
  TRect Tile(int32_t X, int32_t Y) const;
};

// Geometry of a BoardWidth x BoardHeight board (both > 0) in a Width x Height picture; with
// KeepAspectRatio the tiles are squares, otherwise they fill the picture.
TBoardGeometry BoardGeometry(int32_t Width, int32_t Height, int32_t BoardWidth, int32_t BoardHeight,
                             bool KeepAspectRatio);

// Everything the picture is drawn from.
struct TBoardScene {
  const TBoard* Board = nullptr;
  const TCubes* Cubes = nullptr;
  TColor Background = clAppWorkSpace;
  TColor CubeBackground = clWindow;
  TColor CubeText = clWindowText;
  bool KeepAspectRatio = true;
  bool ShowCubeId = false;
  bool GameRunning = false;
  bool UnderlineMWZ = false;  // underline the texts that hold an M, W or Z
  int32_t Rotation = 0;       // quarter turns clockwise of the board, letters included
  std::string TimeText;       // shown above the board when not empty
  bool TimeHighlighted = false;
  // The squares selected by the player (a word's path), shown in the desktop's selection colours.
  const std::vector<int32_t>* Selected = nullptr;
  // The square of the keyboard's cursor, framed in the colour that stands out from its face;
  // -1 for none.
  int32_t Cursor = -1;
};

// Height of the band above the board that holds the time text in a picture of this height.
int32_t TimeBandHeight(int32_t Height);
// Whether a square's text is underlined when the letters M, W and Z are (either case).
bool NeedsUnderline(const std::string& Text);

// The cube numbers are shown from this square size on.
inline constexpr int32_t MinCubeIdSquare = 40;

// The square (x + y * width) under the point (X, Y) of a Width x Height picture of Scene, -1
// when the point is off the board; with Inner only the middle of a tile counts, so that a
// pointer moving diagonally across a corner does not touch the tiles beside it.
int32_t SquareAt(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t X, int32_t Y, bool Inner);
// The inclusive bounds of the square's tile (x + y * width) in a Width x Height picture of
// Scene, turned as the picture is; an empty rectangle (Right < Left) for a square off the board.
TRect SquareBounds(const TBoardScene& Scene, int32_t Width, int32_t Height, int32_t Square);

// Composes the whole board picture in Bitmap (nothing for an empty bitmap).
void DrawBoard(TDBitmap& Bitmap, const TBoardScene& Scene);
// The scene of the game's board, cube set, display and play options and running mark (upright,
// no time text).
TBoardScene BoardScene(const TVorkleGame& Game);
// The same picture as DrawBoard(Bitmap, BoardScene(Game)).
void DrawBoard(TDBitmap& Bitmap, const TVorkleGame& Game);

// A side text fitted to a tile: its font height, its lines placed in the tile, and how many
// pixels its ink (shadow and underline included) may reach beyond the tile.
struct TFittedText {
  int32_t FontHeight = 0;
  std::vector<TPlacedLine> Lines;
  int32_t Reach = 0;
};

// Side texts fitted to tiles, each text fitted once per tile size.
class TFittedTexts {
 public:
  // Text fitted to the tile (0, 0, Right, Bottom) inside a bevel of Bevel, with the canvas's
  // font (whose height it sets).
  const TFittedText& Get(TTextCanvas& Canvas, int32_t Right, int32_t Bottom, int32_t Bevel, const std::string& Text);
  // The largest reach of the texts fitted so far.
  int32_t Reach() const { return FReach; }

 private:
  static constexpr size_t MaxKept = 8192;  // more distinct texts start the list again
  std::unordered_map<std::string, TFittedText> FTexts;
  int32_t FReach = 0;
};

// Draws the board picture and remembers what it showed, so that a change of the marked squares
// or of the cursor redraws only the tiles it touches (a key press on a large board costs a few
// tiles, not a whole picture). The pixels are those of DrawBoard either way.
class TBoardPainter {
 public:
  // The whole picture of Scene in Bitmap, as DrawBoard draws it.
  void Draw(TDBitmap& Bitmap, const TBoardScene& Scene);
  // Brings Bitmap, which holds this painter's last picture, to the picture of Scene: when Scene
  // differs from the last only in the marked squares and the cursor, only the tiles whose
  // marking or frame changed are drawn again (with the neighbours their letters reach into, and
  // the parts of the neighbours' letters that reach into them); anything else, another bitmap,
  // or letters that may reach past the board's edge get the whole picture. Gives the
  // rectangles of Bitmap that changed (inclusive).
  std::vector<TRect> Update(TDBitmap& Bitmap, const TBoardScene& Scene);

 private:
  // Whether Scene looks like the last picture apart from marking and cursor, in Bitmap.
  bool SameLook(const TDBitmap& Bitmap, const TBoardScene& Scene) const;
  // Draws the tile of Square again over the last picture in Bitmap, with the texts of the tiles
  // up to Around away; gives its rectangle.
  TRect RedrawTile(TDBitmap& Bitmap, const TBoardScene& Scene, const TBoardGeometry& G, int32_t Around,
                   int32_t Square, const std::vector<uint8_t>& Selected);

  TFittedTexts FFitted;
  TBoardScene FLast;                  // the scene of the last picture (Selected not kept)
  std::vector<TSquare> FLastSquares;  // its board's squares
  uint32_t FLastSetId = 0;            // its cube set
  const void* FLastPixels = nullptr;  // the pixels it was drawn into, and their size
  int32_t FLastWidth = 0, FLastHeight = 0;
  std::vector<uint8_t> FLastSelected;  // its marked squares, one flag each
  bool FDrawn = false;
  TDBitmap FScratch;  // a tile drawn apart
};
