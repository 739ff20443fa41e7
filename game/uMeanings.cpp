/*
 * Looks up the glosses of a word in the WordNet files. The word becomes a lemma. For each part of
 * speech, the index file is read once into memory and searched for the lemma's line. That line's
 * synset offsets lead into the data file, where the text after " | " on each addressed line is a
 * gloss. Meanings come out grouped by part in WordNetFileSuffixes order, and within a part in the
 * order of the index line's offsets.
 */
#include "game/uMeanings.h"

#include <algorithm>
#include <charconv>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "platform/uFileIO.h"

namespace {

// The lemma of the index line that starts at Pos ("" for the licence lines, which start with
// a blank and sort before every lemma).
std::string_view LemmaAt(std::string_view Index, size_t Pos) {
  const size_t End = Index.find(' ', Pos);
  return Index.substr(Pos, (End == std::string_view::npos ? Index.size() : End) - Pos);
}

// The index line of Lemma found by binary search over the lines of Index; "" when none.
std::string_view FindIndexLine(std::string_view Index, std::string_view Lemma) {
  size_t Low = 0, High = Index.size();
  while (Low < High) {
    const size_t Mid = Low + (High - Low) / 2;
    // Mid can fall anywhere inside a line, so Start backs up to just after the newline before it;
    // Low and High always stay at line starts.
    const size_t Start = Mid == 0 ? 0 : Index.rfind('\n', Mid - 1) + 1;  // npos + 1 is 0
    const size_t End = std::min(Index.find('\n', Start), Index.size());
    const std::string_view Found = LemmaAt(Index, Start);
    if (Found == Lemma) return Index.substr(Start, End - Start);
    // Dropping the whole probed line on either side keeps the search moving: Start <= Mid < End +
    // 1, so each step narrows [Low, High).
    if (Found < Lemma)
      Low = End + 1;
    else
      High = Start;
  }
  return {};
}

// The fields of a line separated by blanks.
std::vector<std::string_view> Fields(std::string_view Line) {
  std::vector<std::string_view> Result;
  for (size_t Pos = 0; Pos < Line.size();) {
    const size_t End = std::min(Line.find(' ', Pos), Line.size());
    // A run of blanks yields no empty fields.
    if (End > Pos) Result.push_back(Line.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  return Result;
}

}  // namespace

std::string TWordNet::PartFile(bool Index, size_t Part) const {
  return FFolder + (Index ? "index." : "data.") + std::string(WordNetFileSuffixes[Part]);
}

bool TWordNet::Installed() const { return PathExists(PartFile(true, 0)) && PathExists(PartFile(false, 0)); }

std::vector<TMeaning> TWordNet::Meanings(std::string_view Word) {
  std::string Lemma;
  // Only ASCII capitals are lowered and other bytes pass unchanged, so "Ice Cream" becomes
  // "ice_cream".
  for (const char C : Word) Lemma += C == ' ' ? '_' : (C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C);
  std::vector<TMeaning> Result;
  if (Lemma.empty()) return Result;
  for (size_t Part = 0; Part < WordNetFileSuffixes.size(); ++Part) {
    if (!FIndexRead[Part]) {
      // This is marked as read before reading, so a missing file is not looked for again; its
      // index stays empty and every lemma misses.
      FIndexRead[Part] = true;
      if (PathExists(PartFile(true, Part))) ReadFileBytes(PartFile(true, Part), FIndex[Part]);
    }
    // "lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offset..."; the
    // offsets are the last synset_cnt fields.
    const std::vector<std::string_view> Line = Fields(FindIndexLine(FIndex[Part], Lemma));
    if (Line.size() < 4) continue;
    size_t Synsets = 0;
    std::from_chars(Line[2].data(), Line[2].data() + Line[2].size(), Synsets);
    // Lemma, pos, synset_cnt and p_cnt take four fields, so a count larger than the remaining
    // fields cannot be right and the line is skipped.
    if (Synsets == 0 || Synsets > Line.size() - 4) continue;
    TFile Data;
    if (!Data.Open(PartFile(false, Part), fmReadOnly)) continue;
    for (size_t i = Line.size() - Synsets; i < Line.size(); ++i) {
      int64_t Offset = 0;
      std::from_chars(Line[i].data(), Line[i].data() + Line[i].size(), Offset);
      std::string Synset;
      // A synset whose offset cannot be reached or read is skipped; the others still count.
      if (!Data.Seek(Offset) || !Data.ReadlnNoConversion(Synset)) continue;
      const size_t Bar = Synset.find(" | ");
      if (Bar == std::string::npos) continue;
      std::string Gloss = Synset.substr(Bar + 3);
      while (!Gloss.empty() && Gloss.back() == ' ') Gloss.pop_back();
      Result.push_back(TMeaning{static_cast<int32_t>(Part), std::move(Gloss)});
    }
    Data.Close(false);
  }
  return Result;
}

std::string MeaningsText(std::string_view Word, const std::vector<TMeaning>& Meanings) {
  std::string Text(Word);
  for (size_t i = 0; i < Meanings.size(); ++i)
    Text += "\n" + std::to_string(i + 1) + ". (" +
            TranslateText(std::string(PartOfSpeechTexts[static_cast<size_t>(Meanings[i].PartOfSpeech)])) + ") " +
            Meanings[i].Gloss;
  return Text;
}
