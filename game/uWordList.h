// The player's word list: a plain text file of one word per line, read into a letter tree that
// the board search walks. Words are compared without regard to letter case; each word is kept
// once in its upper-case form, which is also the form the search reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/uCharTable.h"

// The longest word kept, in letters: longer lines are skipped (no word list has such words,
// and they keep the tree's depth and the search's recursion small).
inline constexpr size_t MaxWordLength = 64;

// Text (UTF-8) with each letter folded by FoldLetter, as UTF-8; Letters (when given) is set to
// its number of letters (code points; a malformed byte counts as one and reads as U+FFFD).
std::string FoldedText(std::string_view Text, size_t* Letters = nullptr);

// The letter tree over the bytes of the words' UTF-8 forms (whose order is that of their
// letters' codes). Node 0 is the root; the children of a node lie side by side, sorted by
// byte, so a search steps through them in order and stops early.
class TWordList {
 public:
  struct TNode {
    int32_t FirstChild = 0;
    uint16_t ChildCount = 0;
    uint8_t Byte = 0;
    bool IsWord = false;  // the bytes from the root to here are a word of the list
  };

  // Reads FileName (UTF-8, or 8-bit text converted as every text file of the program). Blank
  // lines are skipped; blanks and a CR around a word are ignored; a file with a NUL byte in its
  // first 8 KiB is no text and gives no words. With SkipNames (English lists) proper names are
  // left out (IsProperName). A file that cannot be read, or is larger than MaxWordListBytes, is
  // reported through the message services and leaves the list as it was; then false.
  bool LoadFromFile(const std::string& FileName, bool SkipNames = false);
  // Replaces the list by the words of Text, one per line (names left out with SkipNames).
  void LoadFromText(std::string_view Text, bool SkipNames = false);
  // Empties the list.
  void Clear();

  // The file last loaded and its write time then (0 when unknown); empty after LoadFromText.
  const std::string& FileName() const { return FFileName; }
  // True when FileName is the file loaded and it has not been written since.
  bool IsCurrent(const std::string& FileName) const;
  // Whether the list was loaded without proper names.
  bool SkipsNames() const { return FSkipNames; }

  // Number of different words (after case folding).
  int32_t WordCount() const { return FWordCount; }
  const std::vector<TNode>& Nodes() const { return FNodes; }
  // True when the list holds Word (compared after case folding).
  bool Contains(std::string_view Word) const;

 private:
  std::vector<TNode> FNodes{TNode{}};
  int32_t FWordCount = 0;
  std::string FFileName;
  int64_t FWriteTime = 0;
  bool FSkipNames = false;
};

// The largest word list file read: its letter tree takes several times the file's size.
inline constexpr int64_t MaxWordListBytes = int64_t{64} << 20;

// Whether a line of an English word list is a proper name: a capital letter followed only by
// small letters ("Anita", "Dante"; not "NASA", "apple" or "A").
bool IsProperName(std::string_view Word);

// The folder of the system's word lists (Debian's word-list packages put them there).
inline constexpr std::string_view SystemWordListFolder = "/usr/share/dict/";

// The system's word list for the language called LanguageName ("English", "German", as the
// language files are named) when one is installed in Folder, else "".
std::string SystemWordListFile(std::string_view LanguageName,
                               const std::string& Folder = std::string(SystemWordListFolder));
