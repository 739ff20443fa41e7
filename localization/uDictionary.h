// TDictionary: run-time translation of the program's English texts. Every "csv" file in the
// language folder is one language (its name is the file name without the extension); a file
// holds records of two fields, the English phrase and its translation. The chosen language is
// kept in the settings ("Options"/"Language"); a first run takes the system's language when
// a file for it exists. Translate replaces the English phrases inside a text, longest
// translation first. English is the absence of translation (LanguageIndex -1).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum TLoaded : uint8_t { loNo, loProcess, loYes };

struct TDictEntry {
  std::string En;     // the English phrase
  std::string Other;  // its translation
};

// Language index of English, and DefaultLanguageIndex when no file matches the system's
// language.
inline constexpr int32_t EnglishLanguageIndex = -1;
inline constexpr int32_t NoDefaultLanguageIndex = -2;
inline constexpr std::string_view EnglishLanguageName = "English";
inline constexpr std::string_view LanguageSection = "Options";
inline constexpr std::string_view LanguageKey = "Language";
// An English plural phrase followed by this suffix names the form that a language with a
// separate form for 2 to 4 things (Czech: "2 kostky", "5 kostek") uses for those counts.
inline constexpr std::string_view FewFormSuffix = "|few";

class TDictionary {
 public:
  // Scans LanguageFolder (with a trailing "/") for language files and registers RWLanguage
  // with the main settings file, which loads the stored choice at once. SystemLanguage is the
  // English name of the system's language.
  TDictionary(std::string LanguageFolder, std::string SystemLanguage);
  // Unregisters RWLanguage when that has not been done (which saves the choice).
  ~TDictionary();
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;

  // The settings callback: "Options"/"Language" holds the name of the chosen language.
  void RWLanguage(bool Save);
  // Saves the choice and unregisters RWLanguage from the main settings file (at shutdown).
  void UnregisterRW();

  // The line with its English phrases replaced; unchanged in English. Access-key markers
  // ("&") are removed whenever a language is chosen.
  std::string Translate(const std::string& Line);
  // The translation of the phrase that follows the number Count (see TranslatePlural).
  std::string TranslatePlural(int64_t Count, const std::string& One, const std::string& Many);

  // The name of a language index: "English" for -1, the file name for 0..count-1, else
  // "Unknown".
  std::string LanguageName(int32_t Index) const;
  // The file of a language index.
  std::string LanguageFileName(int32_t Index) const;
  // Whether Index names a language file (a language other than English).
  bool ValidLanguage(int32_t Index) const { return Index >= 0 && Index < AvailableLanguageCount(); }
  int32_t AvailableLanguageCount() const { return static_cast<int32_t>(AvailableLanguages.size()); }
  int32_t EntryCount() const { return static_cast<int32_t>(Entries.size()); }
  const std::string& LanguageFolder() const { return FLanguageFolder; }

  int32_t LanguageIndex = 0;
  std::vector<std::string> AvailableLanguages;
  int32_t DefaultLanguageIndex = NoDefaultLanguageIndex;
  std::vector<TDictEntry> Entries;
  TLoaded Loaded = loNo;
  // Entry indexes in the order they are applied, and the sort key of each entry (the length
  // of its translation in characters). Entries of special count forms are not applied.
  std::vector<int32_t> AIndex;
  std::vector<uint32_t> AValue;

  // Called after RWLanguage has loaded LanguageIndex (the language menu checks its item).
  std::function<void(int32_t LanguageIndex)> OnLanguageLoaded;

 private:
  using TByteSet = std::array<uint64_t, 4>;
  struct TPrepared {
    std::string LowEn;  // the English phrase in ASCII small letters
    TByteSet Bytes{};   // the bytes of LowEn
  };

  void Load();
  void Prepare();
  const TDictEntry* FindFewForm(const std::string& Many) const;

  std::string FLanguageFolder;
  std::string FSystemLanguage;
  bool FRegistered = false;
  std::vector<TPrepared> FPrepared;  // per entry
};

// The program's dictionary (nullptr before start-up created it and after shutdown freed it).
TDictionary* Dictionary();
// Makes Dictionary the program's dictionary and installs it as the translator of
// TranslateText and TranslatePlural; nullptr removes both.
void SetDictionary(TDictionary* Dictionary);
// The delivered language folder: DeliveredFile("Languages/").
std::string DefaultLanguageFolder();

// The count form that a language uses for Count things: 1 one, 2 few, 0 other (the plural).
// English and every language not listed use one (1 and -1) and other.
int32_t PluralForm(std::string_view LanguageName, int64_t Count);
// Turns the first character of Text into a capital (ASCII and the Latin letters of the
// languages written with accents).
void CapitalizeFirst(std::string& Text);
// Number of characters (code points) of UTF-8 Text.
size_t CharacterCount(std::string_view Text);
