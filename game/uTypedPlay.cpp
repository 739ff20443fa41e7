/*
 * Carries out the rules of typed play. Start reads the board once into folded square texts,
 * per-square letter counts, the most letters a word can have and the set of letters shown;
 * everything later uses only these. A typed word is folded and located by a bounded depth-first
 * search, which prunes with a memo of the squares that can still finish the word. A traced path is
 * replayed square by square through CanExtend. Both then reach Check, which refuses the word or
 * scores it.
 */
#include "game/uTypedPlay.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/uTranslate.h"
#include "numbers/uCharTable.h"
#include "numbers/uOutputFormat.h"

namespace {

// Squares a path search may enter before it gives up: far more than any real board needs, few
// enough that a board of one repeated letter answers at once.
constexpr int32_t PathSearchBudget = 200000;

// Characters the entry refuses outright: controls, right-to-left scripts and direction marks,
// symbols, emoji and their joiners and selectors, and malformed bytes.
bool IsRefusedCharacter(char32_t C) {
  return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0x2028 || C == 0x2029 ||
         (C >= 0x0590 && C <= 0x08FF) || (C >= 0xFB1D && C <= 0xFDFF) || (C >= 0xFE70 && C <= 0xFEFF) ||
         (C >= 0x10800 && C <= 0x10FFF) || (C >= 0x1E800 && C <= 0x1EFFF) || C == 0x061C ||
         (C >= 0x200B && C <= 0x200F) || (C >= 0x202A && C <= 0x202E) || (C >= 0x2066 && C <= 0x2069) ||
         (C >= 0x2190 && C <= 0x2BFF) || (C >= 0x1F000 && C <= 0x1FAFF) || (C >= 0xFE00 && C <= 0xFE0F) ||
         C >= 0xE0000 || C == InvalidCodePoint;
}

// Letters of the Latin, Greek and Cyrillic scripts.
bool IsScriptLetter(char32_t C) {
  return (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z') || (C >= 0xC0 && C <= 0x24F && C != 0xD7 && C != 0xF7) ||
         (C >= 0x370 && C <= 0x3FF) || (C >= 0x400 && C <= 0x52F) || (C >= 0x1E00 && C <= 0x1EFF);
}

// The code points of Text, in order.
std::u32string CodePoints(std::string_view Text) {
  std::u32string Result;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t Length = 1;
    Result.push_back(DecodeCodePoint(Text, Pos, Length));
    Pos += Length;
  }
  return Result;
}

// The bounded depth-first search for a path of Word on a board. Whether the rest of the word
// can follow from a square (ignoring that squares are used once) is kept per byte position and
// square, so the search never enters a square that cannot finish the word.
class TPathSearch {
 public:
  // FSquares and FWord are kept by reference, so the search must not outlive them; FindPath builds
  // and runs it in one expression.
  TPathSearch(const std::vector<std::string>& Squares, int32_t Width, const std::string& Word)
      : FSquares(Squares),
        FWidth(Width),
        FHeight(Width > 0 ? static_cast<int32_t>(Squares.size()) / Width : 0),
        FWord(Word),
        FCan((Word.size() + 1) * Squares.size(), -1),
        FUsed(Squares.size(), 0) {}

  // Each square is tried as a start in index order, and the first complete path wins.
  TBoardPath Run() {
    for (int32_t Square = 0; Square < static_cast<int32_t>(FSquares.size()); ++Square)
      if (Visit(Square, 0)) return FPath;
    return {};
  }

 private:
  // True when the letters of Square stand at byte Pos of the word.
  bool Matches(int32_t Square, size_t Pos) const {
    const std::string& Letters = FSquares[static_cast<size_t>(Square)];
    // compare clamps its length to what is left of the word, so a square longer than the rest
    // never matches. A square with no letters never matches either, so it blocks every path.
    return !Letters.empty() && FWord.compare(Pos, Letters.size(), Letters) == 0;
  }

  // Calls Step for each neighbour of Square until it returns true; true then.
  template <class F>
  bool AnyNeighbour(int32_t Square, F Step) const {
    // Neighbours are clipped to the board: a corner has three, an edge square five, an inner
    // square eight.
    const int32_t X = Square % FWidth, Y = Square / FWidth;
    for (int32_t Ny = std::max(Y - 1, 0); Ny <= std::min(Y + 1, FHeight - 1); ++Ny)
      for (int32_t Nx = std::max(X - 1, 0); Nx <= std::min(X + 1, FWidth - 1); ++Nx)
        if ((Nx != X || Ny != Y) && Step(Nx + Ny * FWidth)) return true;
    return false;
  }

  // Whether the word from byte Pos on can be read starting at Square, squares reused allowed.
  bool CanFinish(int32_t Square, size_t Pos) {
    int8_t& Known = FCan[Pos * FSquares.size() + static_cast<size_t>(Square)];
    if (Known >= 0) return Known != 0;
    bool Result = false;
    if (Matches(Square, Pos)) {
      const size_t Next = Pos + FSquares[static_cast<size_t>(Square)].size();
      // This ignores used squares, so a false answer is final but a true one must still be
      // confirmed by Visit. Each step advances Pos by at least one byte, so the recursion is only
      // as deep as the word is long.
      Result = Next == FWord.size() || AnyNeighbour(Square, [&](int32_t N) { return CanFinish(N, Next); });
    }
    Known = Result ? 1 : 0;
    return Result;
  }

  // Extends the path by Square for the word from byte Pos on; true when the word is complete.
  bool Visit(int32_t Square, size_t Pos) {
    if (FUsed[static_cast<size_t>(Square)] || FBudget <= 0 || !CanFinish(Square, Pos)) return false;
    // The budget is charged once for each square actually entered.
    --FBudget;
    const size_t Next = Pos + FSquares[static_cast<size_t>(Square)].size();
    FPath.push_back(Square);
    // Example: on a 2x2 board C A / T S (squares 0 to 3), CAT enters 0, then 1 at byte 1, then 2
    // at byte 2; byte 3 is the word's end, so the path is {0, 1, 2}.
    if (Next == FWord.size()) return true;
    // Marking the square before descending stops the path from reusing it; clearing it on failure
    // frees it for other branches.
    FUsed[static_cast<size_t>(Square)] = 1;
    if (AnyNeighbour(Square, [&](int32_t N) { return Visit(N, Next); })) return true;
    FUsed[static_cast<size_t>(Square)] = 0;
    FPath.pop_back();
    return false;
  }

  const std::vector<std::string>& FSquares;
  const int32_t FWidth;
  const int32_t FHeight;
  const std::string& FWord;
  std::vector<int8_t> FCan;  // per byte position and square: -1 unknown, 0 no, 1 yes
  std::vector<uint8_t> FUsed;
  TBoardPath FPath;
  int32_t FBudget = PathSearchBudget;
};

}  // namespace

void TTypedPlay::Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List) {
  FWidth = Board.BoardWidth;
  FHeight = Board.BoardHeight;
  FMinLetters = MinimumWordLength(FWidth, FHeight);
  FSquares = SquareLetters(Board, Cubes, &FSquareLetters);
  int64_t Letters = 0;
  for (const int32_t Count : FSquareLetters) Letters += Count;
  // The letters are summed in 64 bits before the clamp to MaxWordLength.
  FMaxLetters = static_cast<int32_t>(std::min<int64_t>(Letters, MaxWordLength));
  FBoardLetters.clear();
  for (const std::string& Square : FSquares) FBoardLetters += CodePoints(Square);
  std::sort(FBoardLetters.begin(), FBoardLetters.end());
  FBoardLetters.erase(std::unique(FBoardLetters.begin(), FBoardLetters.end()), FBoardLetters.end());
  FList = List;
  FFound.clear();
  FPoints = 0;
  FRunning = true;
}

TBoardPath TTypedPlay::FindPath(std::string_view Word) const {
  size_t Letters = 0;
  const std::string Folded = FoldedText(Word, &Letters);
  // A word that folds to nothing, a board of no width, or more letters than the squares hold is
  // refused before any search.
  if (Folded.empty() || FWidth <= 0 || Letters > static_cast<size_t>(FMaxLetters)) return {};
  return TPathSearch(FSquares, FWidth, Folded).Run();
}

bool TTypedPlay::Neighbours(int32_t A, int32_t B) const {
  // Rows and columns are compared, not indexes. With width 4, squares 3 and 4 differ by one but
  // lie in columns 3 and 0, so they are not neighbours, while 5 and 10 are diagonal neighbours.
  return A != B && std::abs(A % FWidth - B % FWidth) <= 1 && std::abs(A / FWidth - B / FWidth) <= 1;
}

bool TTypedPlay::CanExtend(const TBoardPath& Path, int32_t Next) const {
  if (Next < 0 || Next >= static_cast<int32_t>(FSquares.size()) || FSquares[static_cast<size_t>(Next)].empty())
    return false;
  if (std::find(Path.begin(), Path.end(), Next) != Path.end()) return false;
  return Path.empty() || Neighbours(Path.back(), Next);
}

std::string TTypedPlay::PathWord(const TBoardPath& Path) const {
  std::string Word;
  TBoardPath Walked;
  for (const int32_t Square : Path) {
    // Each step is checked as tracing checks it, so an out-of-range, empty, repeated or distant
    // square gives ""; an empty Path also gives "".
    if (!CanExtend(Walked, Square)) return {};
    Walked.push_back(Square);
    Word += FSquares[static_cast<size_t>(Square)];
  }
  return Word;
}

TWordRefusal TTypedPlay::Submit(std::string_view Word, int32_t TimeFound) {
  if (!FRunning) return wrGameOver;
  size_t Letters = 0;
  const std::string Folded = FoldedText(Word, &Letters);
  TBoardPath Path = FindPath(Folded);
  // Letters is counted from the word as typed; FindPath folds the already folded text again before
  // searching.
  if (Path.empty()) return wrNotOnBoard;
  return Check(Folded, static_cast<int32_t>(Letters), std::move(Path), TimeFound);
}

TWordRefusal TTypedPlay::SubmitPath(const TBoardPath& Path, int32_t TimeFound) {
  if (!FRunning) return wrGameOver;
  const std::string Word = PathWord(Path);
  if (Word.empty()) return wrNotOnBoard;
  int32_t Letters = 0;
  // Letters are counted per square, so a square of two letters adds two. The indexes are in range
  // because PathWord accepted the path.
  for (const int32_t Square : Path) Letters += FSquareLetters[static_cast<size_t>(Square)];
  return Check(Word, Letters, Path, TimeFound);
}

TWordRefusal TTypedPlay::Check(const std::string& Word, int32_t Letters, TBoardPath Path, int32_t TimeFound) {
  // The refusals are tried in a fixed order, so a short word is reported as too short even when it
  // was found before or no list was read.
  if (Letters < FMinLetters) return wrTooShort;
  // Words are compared in folded form, so the same word in another letter case counts as already
  // found.
  if (std::any_of(FFound.begin(), FFound.end(), [&](const TTypedWord& Found) { return Found.Word == Word; }))
    return wrAlreadyFound;
  if (FList == nullptr) return wrNoWordList;
  if (!FList->Contains(Word)) return wrNotInList;
  const int32_t Points = WordPoints(Letters);
  FFound.push_back(TTypedWord{Word, Letters, Points, TimeFound, std::move(Path)});
  FPoints += Points;
  return wrNone;
}

TEntryText TTypedPlay::EntryText(std::string_view Text) const {
  TEntryText Result;
  int32_t Letters = 0;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t Length = 1;
    const char32_t C = DecodeCodePoint(Text, Pos, Length);
    // One refused character rejects the whole text, not just that character.
    if (IsRefusedCharacter(C)) return TEntryText{true, {}};
    // Latin, Greek and Cyrillic letters are kept even when the board lacks them, and other letters
    // only when their folded form is on the board. Blanks, digits and punctuation are dropped
    // without refusal.
    if (IsScriptLetter(C) || std::binary_search(FBoardLetters.begin(), FBoardLetters.end(), FoldLetter(C))) {
      if (++Letters > FMaxLetters) return TEntryText{true, {}};
      Result.Letters.append(Text.substr(Pos, Length));
    }
    Pos += Length;
  }
  return Result;
}

TGameResults TTypedPlay::Results(const TBoardWords& BoardWords) const {
  TGameResults Results;
  Results.Found = FFound;
  Results.Points = FPoints;
  Results.ListWords = static_cast<int32_t>(BoardWords.Words.size());
  Results.ListPoints = BoardWords.Total;
  for (const TFoundWord& Word : BoardWords.Words)
    if (std::none_of(FFound.begin(), FFound.end(), [&](const TTypedWord& Found) { return Found.Word == Word.Word; }))
      Results.Missed.push_back(Word);
  std::stable_sort(Results.Missed.begin(), Results.Missed.end(), [](const TFoundWord& A, const TFoundWord& B) {
    return A.Letters != B.Letters ? A.Letters > B.Letters : A.Word < B.Word;
  });
  return Results;
}

std::string ResultsSummary(const TGameResults& Results) {
  // The percentage is computed in 64 bits and truncated: 37 of 120 points gives 3700 / 120 = 30.
  // With no list points it is 0.
  const int32_t Percent = Results.ListPoints > 0
                              ? static_cast<int32_t>(int64_t{Results.Points} * 100 / Results.ListPoints)
                              : 0;
  return InsertValues(TranslateText("Found %1 of %2 words, %3 of %4 points (%5 %)"),
                      {FormatNumber(static_cast<int32_t>(Results.Found.size()), nfLocale),
                       FormatNumber(Results.ListWords, nfLocale), FormatNumber(Results.Points, nfLocale),
                       FormatNumber(Results.ListPoints, nfLocale), FormatNumber(Percent, nfLocale)});
}

std::string ResultsText(const TGameResults& Results) {
  std::string Text;
  for (const TTypedWord& Word : Results.Found) Text += Word.Word + '\t' + std::to_string(Word.Points) + '\n';
  Text += TranslateText("Total") + '\t' + std::to_string(Results.Points) + "\n\n";
  Text += TranslateText("Missed") + '\n';
  for (const TFoundWord& Word : Results.Missed) Text += Word.Word + '\t' + std::to_string(Word.Points) + '\n';
  return Text;
}

std::string ScoreText(int32_t Points, int32_t Words) {
  return TranslateText("Score") + ": " + FormatNumber(Points, nfLocale) + " (" + FormatNumber(Words, nfLocale) + " " +
         TranslatePlural(Words, "word", "words") + ")";
}
