// The words of a word list that a board holds, with their points. A word is read along a path
// of squares, each next to the one before it (across, up and down or diagonally), using each
// square at most once; a square gives all the letters of its side ("Qu" is two letters).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/uCubes.h"
#include "game/uWordList.h"

struct TFoundWord {
  std::string Word;  // upper-case, as the word list keeps it
  int32_t Letters = 0;
  int32_t Points = 0;
  friend bool operator==(const TFoundWord&, const TFoundWord&) = default;
};

struct TBoardWords {
  std::vector<TFoundWord> Words;  // each word once, in the order of its letters' codes
  int32_t Total = 0;              // the sum of their points
  int32_t MinLetters = 0;         // the shortest word length that counted
};

// Points of a word of this many letters: 3 and 4 give 1, 5 gives 2, 6 gives 3, 7 gives 5,
// 8 and more give 11; shorter words give none.
int32_t WordPoints(int32_t Letters);
// The fewest letters a word needs on a board of this size: 3 when both sides are at most 4
// squares, else 4.
int32_t MinimumWordLength(int32_t Width, int32_t Height);

// The letters each square of Board gives, folded as the word list keeps words: its side's text
// without blanks around it; "" for a blank side or a square whose cube or side is missing from
// Cubes. Letters (when given) receives each square's number of letters.
std::vector<std::string> SquareLetters(const TBoard& Board, const TCubes& Cubes,
                                       std::vector<int32_t>* Letters = nullptr);

// Every word of List that Board holds with at least MinimumWordLength letters. A square gives
// the letters of its side without blanks around them; a square whose cube or side is missing
// from Cubes, or whose side is blank, is no part of any word.
TBoardWords FindBoardWords(const TBoard& Board, const TCubes& Cubes, const TWordList& List);

// The word list file that "Show Words" reads: Chosen (the play option, expanded as every file
// option) when it is set, else the system's list for the language called LanguageName ("" when
// none is installed).
std::string WordListFileName(const std::string& Chosen, std::string_view LanguageName);
// Text with each "%1", "%2", ... replaced by the value of that number, unquoted (the message
// services quote theirs): for status texts and summaries.
std::string InsertValues(const std::string& Text, const std::vector<std::string>& Values);

// Whether a word list could be made ready.
enum TWordListState : uint8_t {
  wlLoaded,        // the list holds the file's words
  wlNotInstalled,  // no file: no list is installed for the language
  wlMissing,       // the file does not exist (found only when asked to check first)
  wlUnreadable,    // the file cannot be read (the load has reported it)
  wlNoWords,       // the file holds no words
};
// The warning of each state, "%1" standing for the language (wlNotInstalled) or the file; ""
// where there is none to give (loaded, or reported by the load).
inline constexpr std::array<std::string_view, 5> WordListWarningTexts = {
    "", "No word list is installed for %1. Choose a word list file in the play settings.",
    "The word list %1 does not exist.", "", "The word list %1 holds no words."};
static_assert(WordListWarningTexts.size() == wlNoWords + 1);

// Makes List hold the word list FileName, loading it unless it holds that file unchanged
// already; English lists (LanguageName "English") are read without proper names. A file that
// cannot be read is reported by the load. With CheckExists a file that does not exist is not
// loaded (and so not reported) but answered with wlMissing.
TWordListState PrepareWordList(TWordList& List, const std::string& FileName, std::string_view LanguageName,
                               bool CheckExists);
// The warning for a list in State, translated, its value unquoted ("" where none).
std::string WordListWarning(TWordListState State, const std::string& FileName, std::string_view LanguageName);
// PrepareWordList with its warning shown through the message services; true when loaded.
bool LoadWordList(TWordList& List, const std::string& FileName, std::string_view LanguageName);
// Finds the words of Board in the word list FileName, loaded by LoadWordList; false as there.
bool FindWordsWithList(TWordList& List, const std::string& FileName, std::string_view LanguageName,
                       const TBoard& Board, const TCubes& Cubes, TBoardWords& Found);

// The words as text for the clipboard: one word and its points per line, separated by a TAB,
// then a line with the translated word "Total" and the sum. Every line ends with LF.
std::string BoardWordsText(const TBoardWords& Found);
