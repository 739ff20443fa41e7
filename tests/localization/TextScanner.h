// Finds the user-visible English texts of the program in its sources, so that the language
// files can be checked against them. A text is found when it is a string literal
//   - inside the arguments of a call that shows or translates text (TranslateText,
//     TranslatePlural, the message services, captions, labels, buttons, menus, hints);
//   - in a constant table or constant that such a call names (SizeUnits[i], ExitCaption), or
//     that a range-for over a table hands to it (for (const auto& Unit : DurationUnits));
//   - in a constant table or constant whose name ends in Caption(s), Text(s), Hint(s) or
//     Title(s);
//   - an enumerator name of an option table (a name ending in OptionNames): the option's
//     caption is the name without its two-letter prefix, spaced out ("voGameTime" gives
//     "Game Time").
// Declarations of those functions are not calls. Component names ("NewGame1", "LabelMessage",
// "fMain") and texts with fewer than two letters in a row are not texts. Texts that are composed before they reach a call are listed by the
// test itself.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace textscan {

struct TFoundText {
  std::string Text;    // as written in the source (access keys and line breaks included)
  std::string Origin;  // the file (relative to the source folder) where it was found
};

struct TPluralPair {
  std::string One, Many, Origin;
};

struct TScanResult {
  std::vector<TFoundText> Texts;
  std::vector<TPluralPair> Plurals;    // the phrases of counted texts
  std::vector<std::string> Unresolved;  // counted-text calls whose phrases were not found
};

// Scans the program's sources under SourceDir (every subsystem folder; not tests, benchmarks,
// fuzz targets or scripts).
TScanResult ScanSources(const std::string& SourceDir);

// Removes comments and blanks character literals; string literals stay as they are.
std::string CleanSource(const std::string& Source);
// The decoded string literals in Source ("\n" a line feed, "\"" a quote, "\u00D7" UTF-8).
std::vector<std::string> Literals(const std::string& Source);
// Whether a literal looks like a component or enumerator name rather than a text.
bool IsComponentName(const std::string& Text);
// The caption of an option from its enumerator name: "goStartMenuIcon" gives
// "Start Menu Icon".
std::string OptionCaption(const std::string& EnumName);
// The keys a text needs in a language file: each of its lines without access keys, trimmed,
// with at least two letters in a row.
std::vector<std::string> TextKeys(const std::string& Text);

}  // namespace textscan
