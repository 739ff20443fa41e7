/*
 * Turns the words each player brought to a game's end into per-player scores and a clipboard
 * report. ScoreNetGame first counts how often each word appears across all players' lists, then
 * scores every player's words, giving 0 to any word counted more than once. NetWordFinders
 * regroups those per-player results by word, and NetResultsText writes both views as tab-separated
 * lines. The report is built only from TNetPlayerResult lists, so it can be produced from results
 * that came over the network just as from a local scoring.
 */
#include "network/uNetScore.h"

#include <algorithm>
#include <map>

#include "foundation/uTranslate.h"
#include "game/uWordSearch.h"

std::vector<TNetPlayerResult> ScoreNetGame(const std::vector<TNetPlayerWords>& Players) {
  // Occurrences of each word over every player's list, so a word that two players found counts 2
  // here.
  std::map<std::string, int32_t> Finders;
  for (const TNetPlayerWords& Player : Players)
    for (const TTypedWord& Word : Player.Words) ++Finders[Word.Word];
  std::vector<TNetPlayerResult> Results;
  for (const TNetPlayerWords& Player : Players) {
    TNetPlayerResult Result;
    Result.Name = Player.Name;
    Result.Left = Player.Left;
    for (const TTypedWord& Word : Player.Words) {
      // Example: if two players both sent "CAT", Finders["CAT"] is 2 and each gets 0 for it, while
      // a word only one player sent earns WordPoints of its letters; operator[] adds no key here
      // because every word was counted above.
      const int32_t Points = Finders[Word.Word] > 1 ? 0 : WordPoints(Word.Letters);
      Result.Words.push_back(Word.Word);
      Result.Points.push_back(Points);
      Result.Score += Points;
    }
    Results.push_back(std::move(Result));
  }
  return Results;
}

std::vector<TNetWordFinders> NetWordFinders(const std::vector<TNetPlayerResult>& Results) {
  std::map<std::string, TNetWordFinders> Words;
  for (const TNetPlayerResult& Player : Results)
    for (size_t i = 0; i < Player.Words.size() && i < Player.Points.size(); ++i) {
      // operator[] creates the entry for a word's first finder; later finders only append their
      // name, and Word and Points are rewritten with values that ScoreNetGame makes equal for
      // every finder.
      TNetWordFinders& Entry = Words[Player.Words[i]];
      Entry.Word = Player.Words[i];
      Entry.Points = Player.Points[i];
      Entry.Finders.push_back(Player.Name);
    }
  std::vector<TNetWordFinders> List;
  // std::map yields the words in byte order, and stable_sort keeps that order among words of equal
  // letter count, which gives longest first, then alphabetical.
  for (auto& [Word, Entry] : Words) List.push_back(std::move(Entry));
  std::stable_sort(List.begin(), List.end(), [](const TNetWordFinders& A, const TNetWordFinders& B) {
    size_t LettersA = 0;
    size_t LettersB = 0;
    // Length is the letter count FoldedText reports through its second argument, not the byte size
    // of the word.
    FoldedText(A.Word, &LettersA);
    FoldedText(B.Word, &LettersB);
    return LettersA > LettersB;
  });
  return List;
}

std::string NetResultsText(const std::vector<TNetPlayerResult>& Results) {
  std::string Text;
  for (const TNetPlayerResult& Player : Results) {
    Text += Player.Name + '\t' + std::to_string(Player.Score);
    // A player who left gets the translated word as a third field.
    if (Player.Left) Text += '\t' + TranslateText("left");
    Text += '\n';
  }
  // An empty line separates the player lines from the word lines.
  Text += '\n';
  for (const TNetWordFinders& Word : NetWordFinders(Results)) {
    Text += Word.Word + '\t' + std::to_string(Word.Points) + '\t';
    // Puts ", " before every finder but the first.
    for (size_t i = 0; i < Word.Finders.size(); ++i) Text += (i > 0 ? ", " : "") + Word.Finders[i];
    Text += '\n';
  }
  return Text;
}
