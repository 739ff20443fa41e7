#include "game/uWordSearch.h"

#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uCharTable.h"

int32_t WordPoints(int32_t Letters) {
  if (Letters < 3) return 0;
  if (Letters <= 4) return 1;
  if (Letters == 5) return 2;
  if (Letters == 6) return 3;
  if (Letters == 7) return 5;
  return 11;
}

int32_t MinimumWordLength(int32_t Width, int32_t Height) { return Width <= 4 && Height <= 4 ? 3 : 4; }

namespace {

using TNode = TWordList::TNode;

// A depth-first walk over the squares that follows the letter tree: a path goes on only while
// its letters are the start of some word of the list.
class TSearch {
 public:
  TSearch(const TBoard& Board, const TCubes& Cubes, const TWordList& List)
      : FBoard(Board), FNodes(List.Nodes()), FMinLetters(MinimumWordLength(Board.BoardWidth, Board.BoardHeight)) {
    const size_t Squares = Board.Board.size();
    FTokenStart.resize(Squares + 1);
    for (size_t i = 0; i < Squares; ++i) {
      FTokenStart[i] = FTokens.size();
      const TSquare& Square = Board.Board[i];
      if (Square.CubeIndex >= 0 && Square.CubeIndex < Cubes.Count() && Square.CubeSide >= 0 &&
          Square.CubeSide < CubeSideCount)
        FTokens += FoldedLetters(Cubes.Get(Square.CubeIndex)[static_cast<size_t>(Square.CubeSide)]);
    }
    FTokenStart[Squares] = FTokens.size();
    FUsed.assign(Squares, 0);
    FFound.assign(FNodes.size(), 0);
  }

  TBoardWords Run() {
    for (int32_t i = 0; i < FBoard.SquareCount; ++i) Visit(i, 0);
    std::sort(FWords.begin(), FWords.end());
    TBoardWords Result;
    Result.MinLetters = FMinLetters;
    Result.Words.reserve(FWords.size());
    for (const std::u32string& Letters : FWords) {
      TFoundWord Word;
      for (char32_t Letter : Letters) Word.Word += EncodeCodePoint(Letter);
      Word.Letters = static_cast<int32_t>(Letters.size());
      Word.Points = WordPoints(Word.Letters);
      Result.Total += Word.Points;
      Result.Words.push_back(std::move(Word));
    }
    return Result;
  }

 private:
  // The child of Node with this letter, or -1.
  int32_t Child(const TNode& Node, char32_t Letter) const {
    const int32_t End = Node.FirstChild + Node.ChildCount;
    for (int32_t c = Node.FirstChild; c < End; ++c) {
      const char32_t L = FNodes[static_cast<size_t>(c)].Letter;
      if (L == Letter) return c;
      if (L > Letter) break;
    }
    return -1;
  }

  // Extends the path that ends at tree node NodeIndex by Square.
  void Visit(int32_t Square, int32_t NodeIndex) {
    const auto S = static_cast<size_t>(Square);
    const size_t From = FTokenStart[S], To = FTokenStart[S + 1];
    if (From == To) return;  // a blank or missing side
    for (size_t k = From; k < To; ++k) {
      NodeIndex = Child(FNodes[static_cast<size_t>(NodeIndex)], FTokens[k]);
      if (NodeIndex < 0) return;
    }
    const size_t PathLength = FPath.size();
    FPath.append(FTokens, From, To - From);
    const TNode& Node = FNodes[static_cast<size_t>(NodeIndex)];
    if (Node.IsWord && FPath.size() >= static_cast<size_t>(FMinLetters) && !FFound[static_cast<size_t>(NodeIndex)]) {
      FFound[static_cast<size_t>(NodeIndex)] = 1;
      FWords.push_back(FPath);
    }
    if (Node.ChildCount > 0) {
      FUsed[S] = 1;
      const int32_t X = Square % FBoard.BoardWidth, Y = Square / FBoard.BoardWidth;
      for (int32_t Ny = std::max(Y - 1, 0); Ny <= std::min(Y + 1, FBoard.BoardHeight - 1); ++Ny)
        for (int32_t Nx = std::max(X - 1, 0); Nx <= std::min(X + 1, FBoard.BoardWidth - 1); ++Nx) {
          const int32_t Next = Nx + Ny * FBoard.BoardWidth;
          if (!FUsed[static_cast<size_t>(Next)]) Visit(Next, NodeIndex);
        }
      FUsed[S] = 0;
    }
    FPath.resize(PathLength);
  }

  const TBoard& FBoard;
  const std::vector<TNode>& FNodes;
  const int32_t FMinLetters;
  std::u32string FTokens;           // the folded letters of every square, one after another
  std::vector<size_t> FTokenStart;  // where each square's letters start in FTokens
  std::vector<uint8_t> FUsed;       // squares on the current path
  std::vector<uint8_t> FFound;      // tree nodes whose word was found
  std::u32string FPath;
  std::vector<std::u32string> FWords;
};

}  // namespace

TBoardWords FindBoardWords(const TBoard& Board, const TCubes& Cubes, const TWordList& List) {
  return TSearch(Board, Cubes, List).Run();
}

std::string WordListFileName(const std::string& Chosen, std::string_view LanguageName) {
  return Chosen.empty() ? SystemWordListFile(LanguageName) : ExpandPath(Chosen);
}

bool FindWordsWithList(TWordList& List, const std::string& FileName, std::string_view LanguageName,
                       const TBoard& Board, const TCubes& Cubes, TBoardWords& Found) {
  if (FileName.empty()) {
    ShowWarning("No word list is installed for %1. Choose a word list file in the play settings.",
                {std::string(LanguageName)});
    return false;
  }
  if (!List.IsCurrent(FileName) && !List.LoadFromFile(FileName)) return false;
  if (List.WordCount() == 0) {
    ShowWarning("The word list %1 holds no words.", {FileName});
    return false;
  }
  Found = FindBoardWords(Board, Cubes, List);
  return true;
}

std::string BoardWordsText(const TBoardWords& Found) {
  std::string Text;
  for (const TFoundWord& Word : Found.Words) Text += Word.Word + '\t' + std::to_string(Word.Points) + '\n';
  Text += TranslateText("Total") + '\t' + std::to_string(Found.Total) + '\n';
  return Text;
}
