// Scoring of a network game: a word that two or more players found gives nobody points; every
// other word gives its points as "Show Words" counts them (WordPoints of its letters). Players
// who left before the end keep the words they sent until then, and those words count as
// found for the others too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/uTypedPlay.h"
#include "network/uNetMessage.h"

// What one player brought to the end of a game.
struct TNetPlayerWords {
  std::string Name;
  bool Left = false;
  std::vector<TTypedWord> Words;  // in the order found, each once
};

// The results: one line per player, in the order given, each word with the points it scored.
std::vector<TNetPlayerResult> ScoreNetGame(const std::vector<TNetPlayerWords>& Players);

// One word of the results and who found it.
struct TNetWordFinders {
  std::string Word;
  int32_t Points = 0;  // what it scored for each finder (0 when shared)
  std::vector<std::string> Finders;  // in the order of the players
  friend bool operator==(const TNetWordFinders&, const TNetWordFinders&) = default;
};
// Every word of Results once with its finders: longest first, then in alphabetical order.
std::vector<TNetWordFinders> NetWordFinders(const std::vector<TNetPlayerResult>& Results);

// The results as text for the clipboard: one line "name<TAB>score" per player (with the
// translated "left" as a third field for a player who left), an empty line, then one line
// "word<TAB>points<TAB>finders" per word, the finders separated by ", ". Lines end with LF.
std::string NetResultsText(const std::vector<TNetPlayerResult>& Results);
