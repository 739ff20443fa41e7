// Typed play: the player enters words on the board itself, by typing or by tracing them with
// the mouse. TTypedPlay finds the path of a word on the board, checks a submitted word, keeps
// the words found with their points and the time each was found, and gives the results of a
// game (found and missed words) as the results window shows and copies them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/uCubes.h"
#include "game/uWordList.h"
#include "game/uWordSearch.h"

// Why a submitted word did not count.
enum TWordRefusal : uint8_t {
  wrNone,          // the word counts
  wrNotOnBoard,    // its letters have no path on the board
  wrTooShort,      // fewer letters than the board's minimum
  wrAlreadyFound,  // found before in this game
  wrNoWordList,    // the word list could not be read
  wrNotInList,     // the word list does not hold it
  wrGameOver,      // the game has ended
};
// The status bar's text of each refusal, in enumerator order ("" for wrNone).
inline constexpr std::array<std::string_view, 7> WordRefusalTexts = {
    "", "Not on the board.", "Too short.", "Already found.", "No word list.", "Not in the word list.",
    "The game is over."};
static_assert(WordRefusalTexts.size() == wrGameOver + 1);

// A path on the board: square indexes (x + y * width) in the order of the word's letters.
using TBoardPath = std::vector<int32_t>;

// A word that counted.
struct TTypedWord {
  std::string Word;   // upper-case, as the word list keeps it
  int32_t Letters = 0;
  int32_t Points = 0;
  int32_t TimeFound = 0;  // milliseconds since the game started
  TBoardPath Path;
};

// What the entry may take of a typed or pasted text.
struct TEntryText {
  bool Refused = false;  // control characters, symbols, right-to-left text or too many letters
  std::string Letters;   // the letters of the text (blanks, digits and punctuation dropped)
};

// The end of a game: the words found (in the order found) and the words of the list that the
// board holds and nobody found (longest first, then in alphabetical order).
struct TGameResults {
  std::vector<TTypedWord> Found;
  int32_t Points = 0;  // points of the found words
  std::vector<TFoundWord> Missed;
  int32_t ListWords = 0;   // words of the list on the board
  int32_t ListPoints = 0;  // their points
};

class TTypedPlay {
 public:
  // Starts a game on Board: the squares' letters are read from Cubes now, so the game keeps
  // its board when the cube set is reloaded. List is the word list the words are checked
  // against, nullptr when it could not be read (then every word is refused with wrNoWordList);
  // it must outlive the game.
  void Start(const TBoard& Board, const TCubes& Cubes, const TWordList* List);
  // Ends the game: every later word is refused with wrGameOver.
  void Finish() { FRunning = false; }
  bool Running() const { return FRunning; }

  int32_t BoardWidth() const { return FWidth; }
  int32_t BoardHeight() const { return FHeight; }
  // The most letters a word on this board can have: the letters of all squares, at most
  // MaxWordLength (no longer word is in any list).
  int32_t MaxLetters() const { return FMaxLetters; }
  const TWordList* List() const { return FList; }

  // The path of Word's letters (compared after case folding; a square gives the whole of its
  // side, so "Qu" is matched as one step) on squares each next to the one before and each
  // used once; empty when there is none or Word is empty. The search is bounded, so a
  // pathological board answers in time.
  TBoardPath FindPath(std::string_view Word) const;
  // The word read along Path (upper-case); empty when Path is not a path of neighbouring
  // squares used once each.
  std::string PathWord(const TBoardPath& Path) const;
  // True when the square Next may follow the path Path (a neighbour of its last square not on
  // it yet; any square with letters starts a path).
  bool CanExtend(const TBoardPath& Path, int32_t Next) const;

  // Checks Word (typed) and, when it counts, adds it to the found words with the time found.
  TWordRefusal Submit(std::string_view Word, int32_t TimeFound);
  // The same for a word traced along Path.
  TWordRefusal SubmitPath(const TBoardPath& Path, int32_t TimeFound);

  // The words found, in the order found.
  const std::vector<TTypedWord>& Found() const { return FFound; }
  int32_t Points() const { return FPoints; }

  // What the entry takes of Text: its letters, at most MaxLetters; a letter is any of Latin,
  // Greek or Cyrillic script or one that a square of the board shows.
  TEntryText EntryText(std::string_view Text) const;

  // The results of the game: BoardWords are the words of the list on the board (as "Show
  // Words" finds them).
  TGameResults Results(const TBoardWords& BoardWords) const;

 private:
  // Checks Word (folded, with Letters letters) whose path is Path and adds it when it counts.
  TWordRefusal Check(const std::string& Word, int32_t Letters, TBoardPath Path, int32_t TimeFound);
  bool Neighbours(int32_t A, int32_t B) const;

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FMinLetters = 0;
  int32_t FMaxLetters = 0;
  std::vector<std::string> FSquares;    // the folded letters of each square ("" for none)
  std::vector<int32_t> FSquareLetters;  // how many letters each square gives
  std::u32string FBoardLetters;         // every letter the board shows, sorted, each once
  const TWordList* FList = nullptr;
  bool FRunning = false;
  std::vector<TTypedWord> FFound;
  int32_t FPoints = 0;
};

// The summary line of the results: "Found N of M words, P of Q points (R %)", translated.
std::string ResultsSummary(const TGameResults& Results);
// The results as text for the clipboard: one line "word<TAB>points" per found word, then
// "Total<TAB>points", an empty line, "Missed" and one line "word<TAB>points" per missed word.
// Every line ends with LF.
std::string ResultsText(const TGameResults& Results);
// The status bar's text of the score: "Score: N (W words)", translated.
std::string ScoreText(int32_t Points, int32_t Words);
