// The charts of the statistics window: score and share of the possible points per game over
// time (lines), how many games reached each score (histogram) and how many found words had each
// length (bars). They are built in a library of their own, libvorkle_charts.so, which the
// statistics window opens when it first shows, so that Qt Charts is loaded by no other run.
#pragma once

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>


// The charts' texts, translated by the program (the library has no dictionary of its own).
struct TStatChartTexts {
  std::string ScoreTitle;    // "Score and share found per game"
  std::string Score;         // "Score"
  std::string Share;         // "Share found (%)"
  std::string Game;          // "Game"
  std::string PointsTitle;   // "Points per game"
  std::string Games;         // "Games"
  std::string LengthsTitle;  // "Word lengths found"
  std::string Letters;       // "Letters"
  std::string Words;         // "Words"
};

struct TStatChartData {
  std::vector<int32_t> Scores;       // per game, oldest first
  std::vector<double> Shares;        // per game: the share of the possible points found, 0 to 1
  std::vector<int64_t> WordLengths;  // element N: words of N letters
  TStatChartTexts Texts;
};

// The score histogram's classes: Count classes of equal Width from 0 that hold every score
// (at most MaxClasses classes).
struct THistogramClasses {
  int32_t Width = 1;
  int32_t Count = 0;
};
inline constexpr int32_t MaxHistogramClasses = 20;
inline THistogramClasses ScoreClasses(int32_t MaxScore) {
  const int32_t top = std::max(MaxScore, 0) + 1;  // scores 0 to MaxScore
  THistogramClasses c;
  c.Width = (top + MaxHistogramClasses - 1) / MaxHistogramClasses;
  c.Count = (top + c.Width - 1) / c.Width;
  return c;
}
// How many scores fall into each class (negative scores into the first).
inline std::vector<int64_t> ScoreHistogram(const std::vector<int32_t>& Scores, const THistogramClasses& Classes) {
  std::vector<int64_t> counts(static_cast<size_t>(std::max(Classes.Count, 0)), 0);
  for (const int32_t score : Scores)
    if (!counts.empty()) ++counts[static_cast<size_t>(std::min(std::max(score, 0) / Classes.Width, Classes.Count - 1))];
  return counts;
}

// The library's entry points, looked up by name when it is opened.
extern "C" {
// A new, empty charts widget inside Parent.
QWidget* VorkleCreateStatCharts(QWidget* Parent);
// Shows Data in a widget made by VorkleCreateStatCharts.
void VorkleShowStatCharts(QWidget* Charts, const TStatChartData* Data);
}
