/*
 * Finds the words of a word list on a board, and turns the state of a word list into a warning.
 * FindBoardWords builds a TSearch. The search lays each square's folded letters end to end, then
 * walks every path from every square depth first. It steps down the letter tree byte by byte and
 * drops a path as soon as no word starts with it. The words found are sorted and scored by
 * WordPoints. PrepareWordList decides whether the list must be loaded again and maps the outcome
 * to a TWordListState, which LoadWordList and WordListWarning turn into a warning with "%1" filled
 * in by InsertValues.
 */
#include "game/uWordSearch.h"

#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "platform/uFileIO.h"

// The thresholds are checked in rising order, so each return covers what the ones above leave: 6
// letters passes <3, <=4 and ==5 and gives 3; 9 letters falls through to 11; zero or negative
// counts give 0.
int32_t WordPoints(int32_t Letters) {
  if (Letters < 3) return 0;
  if (Letters <= 4) return 1;
  if (Letters == 5) return 2;
  if (Letters == 6) return 3;
  if (Letters == 7) return 5;
  return 11;
}

// A 4×4 board gives 3; 4×5 or 5×5 gives 4.
int32_t MinimumWordLength(int32_t Width, int32_t Height) { return Width <= 4 && Height <= 4 ? 3 : 4; }

// A square whose cube or side index is out of range keeps "" and 0 letters, and that is how the
// search later leaves it out of every path.
std::vector<std::string> SquareLetters(const TBoard& Board, const TCubes& Cubes, std::vector<int32_t>* Letters) {
  const size_t Squares = Board.Board.size();
  std::vector<std::string> Result(Squares);
  if (Letters != nullptr) Letters->assign(Squares, 0);
  for (size_t i = 0; i < Squares; ++i) {
    const TSquare& Square = Board.Board[i];
    if (Square.CubeIndex < 0 || Square.CubeIndex >= Cubes.Count() || Square.CubeSide < 0 ||
        Square.CubeSide >= CubeSideCount)
      continue;
    std::string_view Side = Cubes.Get(Square.CubeIndex)[static_cast<size_t>(Square.CubeSide)];
    // Blanks around a side's text (a cube file may keep them) are no letters.
    while (!Side.empty() && Side.front() == ' ') Side.remove_prefix(1);
    while (!Side.empty() && Side.back() == ' ') Side.remove_suffix(1);
    size_t Count = 0;
    // The count is in code points, not bytes, so a "Qu" side gives 2 letters however many bytes
    // its folded form takes.
    Result[i] = FoldedText(Side, &Count);
    if (Letters != nullptr) (*Letters)[i] = static_cast<int32_t>(Count);
  }
  return Result;
}

namespace {

using TNode = TWordList::TNode;

// A depth-first walk over the squares that follows the letter tree: a path goes on only while
// its letters are the start of some word of the list.
class TSearch {
 public:
  // FTokenStart holds Squares + 1 offsets, so square i's letters are FTokens[FTokenStart[i],
  // FTokenStart[i+1]). For example, squares "A", "QU" and "" give FTokens "AQU" and offsets 0, 1,
  // 3, 3. FFound is sized by tree nodes because each word ends at exactly one node. FBoard and
  // FNodes are references, so Board and List must outlive the search and stay unchanged during it.
  TSearch(const TBoard& Board, const TCubes& Cubes, const TWordList& List)
      : FBoard(Board), FNodes(List.Nodes()), FMinLetters(MinimumWordLength(Board.BoardWidth, Board.BoardHeight)) {
    const size_t Squares = Board.Board.size();
    const std::vector<std::string> Letters = SquareLetters(Board, Cubes, &FTokenLetters);
    FTokenStart.resize(Squares + 1);
    for (size_t i = 0; i < Squares; ++i) {
      FTokenStart[i] = FTokens.size();
      FTokens += Letters[i];
    }
    FTokenStart[Squares] = FTokens.size();
    FUsed.assign(Squares, 0);
    FFound.assign(FNodes.size(), 0);
  }

  // FFound and FWords are not reset here, so each TSearch yields its words through one Run, which
  // is how FindBoardWords uses it. The sort compares the UTF-8 strings byte by byte, which matches
  // the order of the letters' codes.
  TBoardWords Run() {
    for (int32_t i = 0; i < static_cast<int32_t>(FBoard.Board.size()); ++i) Visit(i, 0, 0);
    std::sort(FWords.begin(), FWords.end(), [](const TFoundWord& A, const TFoundWord& B) { return A.Word < B.Word; });
    TBoardWords Result;
    Result.MinLetters = FMinLetters;
    for (TFoundWord& Word : FWords) {
      Word.Points = WordPoints(Word.Letters);
      Result.Total += Word.Points;
    }
    Result.Words = std::move(FWords);
    return Result;
  }

 private:
  // The child of Node with this byte, or -1.
  int32_t Child(const TNode& Node, uint8_t Byte) const {
    const int32_t End = Node.FirstChild + Node.ChildCount;
    for (int32_t c = Node.FirstChild; c < End; ++c) {
      const uint8_t B = FNodes[static_cast<size_t>(c)].Byte;
      if (B == Byte) return c;
      if (B > Byte) break;
    }
    return -1;
  }

  // Extends the path of Letters letters that ends at tree node NodeIndex by Square.
  void Visit(int32_t Square, int32_t NodeIndex, int32_t Letters) {
    const auto S = static_cast<size_t>(Square);
    const size_t From = FTokenStart[S], To = FTokenStart[S + 1];
    // This return also keeps a blank square out of every path: it is never marked used, never
    // added to FPath, and its neighbours are not visited through it.
    if (From == To) return;  // a blank or missing side
    // A square's letters may take several bytes ("QU", or letters beyond ASCII), and each byte is
    // one step down the tree; a missing child ends the path before anything is recorded.
    for (size_t k = From; k < To; ++k) {
      NodeIndex = Child(FNodes[static_cast<size_t>(NodeIndex)], static_cast<uint8_t>(FTokens[k]));
      if (NodeIndex < 0) return;
    }
    Letters += FTokenLetters[S];
    const size_t PathLength = FPath.size();
    FPath.append(FTokens, From, To - From);
    const TNode& Node = FNodes[static_cast<size_t>(NodeIndex)];
    // Letters counts letters, not squares: "QUIT" read from the squares QU, I, T has 4. Marking by
    // node means a word reached again along another path is reported once.
    if (Node.IsWord && Letters >= FMinLetters && !FFound[static_cast<size_t>(NodeIndex)]) {
      FFound[static_cast<size_t>(NodeIndex)] = 1;
      FWords.push_back(TFoundWord{FPath, Letters, 0});
    }
    // Only a node with children can lead to longer words. The square is marked used only while its
    // neighbours are visited, so other paths can still pass through it later.
    if (Node.ChildCount > 0) {
      FUsed[S] = 1;
      // The neighbours are the 3×3 block clamped to the board's edges; the square itself lies in
      // the block but is skipped because it is marked used. For example, with width 4, square 5 is
      // X=1, Y=1 and visits rows 0–2 and columns 0–2.
      const int32_t X = Square % FBoard.BoardWidth, Y = Square / FBoard.BoardWidth;
      for (int32_t Ny = std::max(Y - 1, 0); Ny <= std::min(Y + 1, FBoard.BoardHeight - 1); ++Ny)
        for (int32_t Nx = std::max(X - 1, 0); Nx <= std::min(X + 1, FBoard.BoardWidth - 1); ++Nx) {
          const int32_t Next = Nx + Ny * FBoard.BoardWidth;
          if (!FUsed[static_cast<size_t>(Next)]) Visit(Next, NodeIndex, Letters);
        }
      FUsed[S] = 0;
    }
    FPath.resize(PathLength);
  }

  const TBoard& FBoard;
  const std::vector<TNode>& FNodes;
  const int32_t FMinLetters;
  std::string FTokens;                 // the folded letters of every square, one after another
  std::vector<size_t> FTokenStart;     // where each square's letters start in FTokens
  std::vector<int32_t> FTokenLetters;  // how many letters each square gives
  std::vector<uint8_t> FUsed;          // squares on the current path
  std::vector<uint8_t> FFound;         // tree nodes whose word was found
  std::string FPath;
  std::vector<TFoundWord> FWords;
};

}  // namespace

TBoardWords FindBoardWords(const TBoard& Board, const TCubes& Cubes, const TWordList& List) {
  return TSearch(Board, Cubes, List).Run();
}

std::string WordListFileName(const std::string& Chosen, std::string_view LanguageName) {
  return Chosen.empty() ? SystemWordListFile(LanguageName) : ExpandPath(Chosen);
}

// "%" followed by digits reads the whole number greedily. With two values, "%2x" gives the second
// value then "x"; "%12" is out of range, so "%" is copied and "12" follows as plain text. "%0",
// and a "%" at the end, stay as they are.
std::string InsertValues(const std::string& Text, const std::vector<std::string>& Values) {
  // One pass, so that a value holding "%1" is left as it is.
  std::string Result;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t Number = 0, End = Pos + 1;
    while (Text[Pos] == '%' && End < Text.size() && Text[End] >= '0' && Text[End] <= '9')
      Number = Number * 10 + static_cast<size_t>(Text[End++] - '0');
    if (Number >= 1 && Number <= Values.size()) {
      Result += Values[Number - 1];
      Pos = End;
    } else {
      Result += Text[Pos++];
    }
  }
  return Result;
}

TWordListState PrepareWordList(TWordList& List, const std::string& FileName, std::string_view LanguageName,
                               bool CheckExists) {
  // An empty name is what WordListFileName gives when no system list is installed.
  if (FileName.empty()) return wlNotInstalled;
  if (CheckExists && !PathExists(FileName)) return wlMissing;
  // English lists hold proper names (capitalised words) that are no words of the game; in
  // German capitalised words are the nouns.
  const bool SkipNames = LanguageName == "English";
  // The list is loaded again both when the file changed and when the proper-name setting differs,
  // so the same file used for English and then for another language is read twice. A failed load
  // has already reported the error, which is why wlUnreadable has no warning text.
  if ((!List.IsCurrent(FileName) || List.SkipsNames() != SkipNames) && !List.LoadFromFile(FileName, SkipNames))
    return wlUnreadable;
  return List.WordCount() == 0 ? wlNoWords : wlLoaded;
}

namespace {

// The value a state's warning names.
std::string WarningValue(TWordListState State, const std::string& FileName, std::string_view LanguageName) {
  // wlNotInstalled has no file to name, so its warning names the language instead.
  return State == wlNotInstalled ? std::string(LanguageName) : FileName;
}

}  // namespace

std::string WordListWarning(TWordListState State, const std::string& FileName, std::string_view LanguageName) {
  const std::string_view Text = WordListWarningTexts[State];
  if (Text.empty()) return {};
  // The text is translated while it still holds "%1", so the translation keeps the placeholder for
  // InsertValues.
  return InsertValues(TranslateText(std::string(Text)), {WarningValue(State, FileName, LanguageName)});
}

bool LoadWordList(TWordList& List, const std::string& FileName, std::string_view LanguageName) {
  // CheckExists is false, so a missing file goes to LoadFromFile, which reports it; wlMissing
  // never comes out of this call.
  const TWordListState State = PrepareWordList(List, FileName, LanguageName, false);
  if (const std::string_view Text = WordListWarningTexts[State]; !Text.empty())
    ShowWarning(std::string(Text), {WarningValue(State, FileName, LanguageName)});
  return State == wlLoaded;
}

bool FindWordsWithList(TWordList& List, const std::string& FileName, std::string_view LanguageName,
                       const TBoard& Board, const TCubes& Cubes, TBoardWords& Found) {
  // Found is left untouched when the list cannot be loaded.
  if (!LoadWordList(List, FileName, LanguageName)) return false;
  Found = FindBoardWords(Board, Cubes, List);
  return true;
}

std::string BoardWordsText(const TBoardWords& Found) {
  std::string Text;
  for (const TFoundWord& Word : Found.Words) Text += Word.Word + '\t' + std::to_string(Word.Points) + '\n';
  Text += TranslateText("Total") + '\t' + std::to_string(Found.Total) + '\n';
  return Text;
}
