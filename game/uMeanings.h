// Meanings of English words from the WordNet database files (Debian's package wordnet-base):
// for each part of speech an index file "index.POS" of sorted lines "lemma pos ... offsets"
// and a data file "data.POS" whose line at each offset ends with " | " and the gloss. The
// files are read when the first word is looked up, never at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The folder where Debian's wordnet-base package puts the database.
inline constexpr std::string_view WordNetFolder = "/usr/share/wordnet/";

// The parts of speech in the order meanings are listed, with their files' suffixes.
inline constexpr std::array<std::string_view, 4> WordNetFileSuffixes = {"noun", "verb", "adj", "adv"};
inline constexpr std::array<std::string_view, 4> PartOfSpeechTexts = {"noun", "verb", "adjective", "adverb"};
static_assert(WordNetFileSuffixes.size() == PartOfSpeechTexts.size());

struct TMeaning {
  int32_t PartOfSpeech = 0;  // index into PartOfSpeechTexts
  std::string Gloss;         // the definition, with examples as WordNet gives them
  friend bool operator==(const TMeaning&, const TMeaning&) = default;
};

class TWordNet {
 public:
  explicit TWordNet(std::string Folder = std::string(WordNetFolder)) : FFolder(std::move(Folder)) {}

  // True when the folder holds the index and data file of nouns.
  bool Installed() const;
  // The meanings of Word (letter case does not matter; blanks join words as "_"), nouns
  // first; empty when the database does not know the word or is not installed.
  std::vector<TMeaning> Meanings(std::string_view Word);

 private:
  // The index file (Index) or data file of a part of speech.
  std::string PartFile(bool Index, size_t Part) const;

  std::string FFolder;
  std::array<std::string, 4> FIndex;  // each index file, read on first use
  std::array<bool, 4> FIndexRead{};
};

// The meanings as the meanings window shows them: the word, then one numbered line per
// meaning with its part of speech (translated).
std::string MeaningsText(std::string_view Word, const std::vector<TMeaning>& Meanings);
