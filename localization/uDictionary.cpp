/*
 * Translates program texts into the chosen language by replacing phrases, using one two-column CSV
 * file per language in the language folder. The constructor lists the languages and takes the
 * chosen one from the main settings file, or from the system language without one. Load reads the
 * pairs on the first Translate, and Prepare orders them by translation length, longest first, with
 * a byte set per phrase for quick rejection. Translate replaces whole-word, case-insensitive
 * matches; TranslatePlural picks the singular, the plural or a special form for 2 to 4.
 * SetDictionary installs one instance as the global translator.
 */
#include "localization/uDictionary.h"

#include <algorithm>
#include <utility>

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "foundation/uMath.h"
#include "foundation/uTranslate.h"
#include "settings/uDIniFile.h"

namespace {

// The dictionary the installed translators use; only SetDictionary sets it.
TDictionary* GDictionary = nullptr;

constexpr std::string_view LanguageExtension = "csv";
constexpr std::string_view UnknownLanguageName = "Unknown";

// Languages whose counts of 2 to 4 take a form of their own.
constexpr std::array<std::string_view, 2> FewFormLanguages = {"Czech", "Slovak"};

// Only ASCII letters are lowered, so a lowered text keeps the byte offsets of the original, which
// Translate relies on.
char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

bool EqualNoCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return LowerAscii(X) == LowerAscii(Y); });
}

std::string LowerText(std::string_view Text) {
  std::string Result(Text);
  for (char& C : Result) C = LowerAscii(C);
  return Result;
}

// Characters that join a phrase to its neighbours: an English phrase matches only as whole
// words.
bool IsWordChar(unsigned char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }

// A UTF-8 continuation byte, 10xxxxxx.
bool IsContinuation(unsigned char C) { return (C & 0xC0) == 0x80; }

// Byte offset of the character after the one that starts at Pos.
size_t NextChar(std::string_view Text, size_t Pos) {
  ++Pos;
  while (Pos < Text.size() && IsContinuation(static_cast<unsigned char>(Text[Pos]))) ++Pos;
  return Pos;
}

// Removes access-key markers: a single "&" is dropped, "&&" becomes "&".
std::string WithoutAccessKeys(const std::string& Line) {
  std::string Result;
  Result.reserve(Line.size());
  // Example: "Save &As && Exit" becomes "Save As & Exit"; a trailing lone "&" is dropped.
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '&') {
      if (i + 1 < Line.size() && Line[i + 1] == '&') {
        Result += '&';
        ++i;
      }
      continue;
    }
    Result += Line[i];
  }
  return Result;
}

// The code point of the two-byte UTF-8 sequence at Text[0..1] (0 when it is not one).
uint32_t TwoByteCodePoint(std::string_view Text) {
  if (Text.size() < 2 || (static_cast<unsigned char>(Text[0]) & 0xE0) != 0xC0 ||
      !IsContinuation(static_cast<unsigned char>(Text[1])))
    return 0;
  return (static_cast<uint32_t>(static_cast<unsigned char>(Text[0]) & 0x1F) << 6) |
         (static_cast<unsigned char>(Text[1]) & 0x3F);
}

// The capital of a small letter of Latin-1 and Latin Extended-A (U+00E0..U+017F); the code
// point itself when it has none there.
uint32_t CapitalOf(uint32_t C) {
  // Example: U+00E9 é gives U+00C9 É; U+00F7, the division sign, is left as it is.
  if (C >= 0xE0 && C <= 0xFE && C != 0xF7) return C - 0x20;
  if (C == 0xFF) return 0x178;
  // Pairs of capital (even) and small (odd) letter, except in the two ranges where the
  // capital is odd; U+0131 (dotless i) and U+0138 (kra) have no capital here.
  if ((C >= 0x100 && C <= 0x137 && C != 0x131) || (C >= 0x14A && C <= 0x177)) return (C & 1) ? C - 1 : C;
  // Example: U+013E ľ (even) gives U+013D, while U+0139 is already a capital.
  if ((C >= 0x139 && C <= 0x148) || (C >= 0x179 && C <= 0x17E)) return (C & 1) ? C : C - 1;
  return C;
}

// A 256-bit set of the text's bytes, 64 per word.
void AddBytes(std::array<uint64_t, 4>& Set, std::string_view LowText) {
  for (unsigned char C : LowText) Set[C >> 6] |= uint64_t(1) << (C & 63);
}

// True when every byte in Sub is also in Set.
bool Contains(const std::array<uint64_t, 4>& Set, const std::array<uint64_t, 4>& Sub) {
  for (size_t i = 0; i < Set.size(); ++i)
    if ((Sub[i] & ~Set[i]) != 0) return false;
  return true;
}

// Index of the first language whose name equals Name ignoring case; -1 when none does.
int32_t FindLanguage(const std::vector<std::string>& Languages, const std::string& Name) {
  for (size_t i = 0; i < Languages.size(); ++i)
    if (EqualNoCase(Languages[i], Name)) return static_cast<int32_t>(i);
  return EnglishLanguageIndex;
}

}  // namespace

// Counts code points by skipping continuation bytes: "Žluť" is 6 bytes and 4 characters.
size_t CharacterCount(std::string_view Text) {
  size_t N = 0;
  for (unsigned char C : Text) N += !IsContinuation(C);
  return N;
}

void CapitalizeFirst(std::string& Text) {
  if (Text.empty()) return;
  if (Text[0] >= 'a' && Text[0] <= 'z') {
    Text[0] = static_cast<char>(Text[0] - 'a' + 'A');
    return;
  }
  // Only an ASCII or two-byte first letter is handled. Every capital CapitalOf returns also takes
  // two bytes, so the text length never changes.
  const uint32_t C = TwoByteCodePoint(Text);
  if (C == 0) return;
  const uint32_t Capital = CapitalOf(C);
  if (Capital == C) return;
  Text[0] = static_cast<char>(0xC0 | (Capital >> 6));
  Text[1] = static_cast<char>(0x80 | (Capital & 0x3F));
}

int32_t PluralForm(std::string_view LanguageName, int64_t Count) {
  // Negation is done in unsigned arithmetic so the lowest int64 value also gets a magnitude. The
  // result is 1 for ±1, 2 for 2 to 4 in Czech or Slovak, and otherwise 0, so a count of 0 takes
  // the plural.
  const uint64_t N = Count < 0 ? 0 - static_cast<uint64_t>(Count) : static_cast<uint64_t>(Count);
  if (N == 1) return 1;
  const bool HasFew = std::any_of(FewFormLanguages.begin(), FewFormLanguages.end(),
                                  [&](std::string_view Name) { return EqualNoCase(Name, LanguageName); });
  return HasFew && N >= 2 && N <= 4 ? 2 : 0;
}

TDictionary::TDictionary(std::string LanguageFolder, std::string SystemLanguage)
    : FLanguageFolder(std::move(LanguageFolder)), FSystemLanguage(std::move(SystemLanguage)) {
  // A trailing "/" lets file names be appended directly.
  if (!FLanguageFolder.empty() && FLanguageFolder.back() != '/') FLanguageFolder += '/';
  const std::string Suffix = "." + std::string(LanguageExtension);
  for (std::string& Name : FilesInFolder(FLanguageFolder, std::string(LanguageExtension)))
    AvailableLanguages.push_back(Name.substr(0, Name.size() - Suffix.size()));
  if (TDIniFile* Ini = MainIni()) {
    // With a main settings file, RWLanguage runs whenever that file reads or saves. Without one,
    // the language is set at once from the system language.
    Ini->RegisterRW(TRWOptions::Of<&TDictionary::RWLanguage>(this));
    FRegistered = true;
  } else {
    RWLanguage(false);
  }
}

TDictionary::~TDictionary() {
  // Unregisters before clearing the global, so neither the settings file nor the translators keep
  // pointing at this object.
  UnregisterRW();
  if (GDictionary == this) SetDictionary(nullptr);
}

void TDictionary::UnregisterRW() {
  if (!FRegistered) return;
  FRegistered = false;
  if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TDictionary::RWLanguage>(this));
}

void TDictionary::RWLanguage(bool Save) {
  std::string Value;
  if (Save) {
    Value = LanguageName(LanguageIndex);
  } else {
    // On reading, the system language is the value handed to RWString. It alone sets
    // DefaultLanguageIndex, whatever Value holds afterwards.
    Value = FSystemLanguage;
    DefaultLanguageIndex = NoDefaultLanguageIndex;
    if (Value == EnglishLanguageName)
      DefaultLanguageIndex = EnglishLanguageIndex;
    else if (const int32_t Found = FindLanguage(AvailableLanguages, Value); Found >= 0)
      DefaultLanguageIndex = Found;
  }
  if (TDIniFile* Ini = MainIni()) Ini->RWString(std::string(LanguageSection), std::string(LanguageKey), Value, Save);
  if (Save) return;
  // A name matching no language file falls back to English.
  LanguageIndex = FindLanguage(AvailableLanguages, Value);
  if (OnLanguageLoaded) OnLanguageLoaded(LanguageIndex);
}

std::string TDictionary::LanguageName(int32_t Index) const {
  if (Index == EnglishLanguageIndex) return std::string(EnglishLanguageName);
  if (ValidLanguage(Index)) return AvailableLanguages[static_cast<size_t>(Index)];
  return std::string(UnknownLanguageName);
}

std::string TDictionary::LanguageFileName(int32_t Index) const {
  return FLanguageFolder + LanguageName(Index) + "." + std::string(LanguageExtension);
}

void TDictionary::Load() {
  // While loProcess holds, a Translate call made during loading returns its text unchanged.
  Loaded = loProcess;
  Entries.clear();
  TCSVFile Csv(2);
  if (Csv.Open(LanguageFileName(LanguageIndex))) {
    TArrayOfString Fields;
    while (!Csv.Eof()) {
      const int32_t Before = Csv.LineIndex();
      Csv.ReadLine(Fields);
      // Stops an endless loop when ReadLine advances no line.
      if (Csv.LineIndex() == Before) break;  // only blank lines or remarks were left
      // A record without a phrase or without a translation would erase text: it is left out.
      if (Fields[0].empty() || Fields[1].empty()) {
        LogAdd(LanguageFileName(LanguageIndex) + ": record " + std::to_string(Csv.LineIndex()) +
                   " is left out, it lacks a phrase or its translation",
               mlWarning);
        continue;
      }
      // When the vector is full, the new capacity comes from GrowCapacity; it is reserved only
      // when GrowCapacity returns true.
      if (Entries.size() == Entries.capacity()) {
        int32_t Capacity = static_cast<int32_t>(Entries.size()) + 1;
        if (GrowCapacity(static_cast<int32_t>(Entries.capacity()), Capacity))
          Entries.reserve(static_cast<size_t>(Capacity));
      }
      Entries.push_back({std::move(Fields[0]), std::move(Fields[1])});
      // The moved-from fields are reset to two empty strings before the next read.
      Fields.assign(2, std::string());
    }
    Csv.Close();
  }
  Prepare();
  Loaded = loYes;
}

void TDictionary::Prepare() {
  const size_t Count = Entries.size();
  FPrepared.assign(Count, {});
  AValue.resize(Count);
  AIndex.clear();
  for (size_t i = 0; i < Count; ++i) {
    FPrepared[i].LowEn = LowerText(Entries[i].En);
    AddBytes(FPrepared[i].Bytes, FPrepared[i].LowEn);
    AValue[i] = static_cast<uint32_t>(CharacterCount(Entries[i].Other));
    // Special count forms are looked up whole, never searched for inside texts.
    if (Entries[i].En.find(FewFormSuffix) == std::string::npos) AIndex.push_back(static_cast<int32_t>(i));
  }
  // A stable sort by translation length in characters, longest first; equal lengths keep file
  // order. This order decides which phrase is replaced first when phrases overlap.
  std::stable_sort(AIndex.begin(), AIndex.end(), [this](int32_t A, int32_t B) { return AValue[A] > AValue[B]; });
}

std::string TDictionary::Translate(const std::string& Line) {
  if (!ValidLanguage(LanguageIndex)) return Line;
  if (Loaded == loNo) Load();
  if (Loaded != loYes) return Line;
  std::string Text = WithoutAccessKeys(Line);
  std::string Low = LowerText(Text);
  TByteSet Present{};
  AddBytes(Present, Low);
  for (const int32_t Index : AIndex) {
    const TPrepared& P = FPrepared[static_cast<size_t>(Index)];
    // A phrase is skipped without searching when any of its bytes is missing from the text.
    if (P.LowEn.empty() || !Contains(Present, P.Bytes)) continue;
    const std::string& Other = Entries[static_cast<size_t>(Index)].Other;
    size_t Pos = 0;
    // The search starts only while at least two characters are left from its start, so a
    // text of one character is never changed.
    while (Pos < Text.size() && NextChar(Text, Pos) < Text.size()) {
      const size_t At = Low.find(P.LowEn, Pos);
      if (At == std::string::npos) break;
      const size_t End = At + P.LowEn.size();
      const unsigned char Before = At > 0 ? static_cast<unsigned char>(Text[At - 1]) : ' ';
      const unsigned char After = End < Text.size() ? static_cast<unsigned char>(Text[End]) : ' ';
      // Example: "file" is not replaced inside "profile" or "files", nor after "/" as in a path.
      if (IsWordChar(Before) || IsWordChar(After) || Before == '/' || Before >= 128 || After >= 128) {
        Pos = End;
        continue;
      }
      // Example: for "Open file" with "open" translated as "otevřít", the text starts with "O" and
      // the translation with "o", so "Otevřít" is inserted.
      std::string Inserted = Other;
      // A translated sentence keeps its capital start.
      if (At == 0 && !Inserted.empty() && !(Text[0] >= 'a' && Text[0] <= 'z') &&
          std::string_view(Inserted).substr(0, NextChar(Inserted, 0)) !=
              std::string_view(Text).substr(0, NextChar(Text, 0)))
        CapitalizeFirst(Inserted);
      // Text and Low change alike so their offsets stay equal. The inserted bytes join Present, so
      // later, shorter phrases can match inside translations already made.
      Text.replace(At, P.LowEn.size(), Inserted);
      const std::string LowInserted = LowerText(Inserted);
      Low.replace(At, P.LowEn.size(), LowInserted);
      AddBytes(Present, LowInserted);
      // The search resumes after the insertion, so a phrase is never searched for inside its own
      // translation.
      Pos = At + Inserted.size();
    }
  }
  return Text;
}

const TDictEntry* TDictionary::FindFewForm(const std::string& Many) const {
  // The special form is stored as the plural phrase plus FewFormSuffix and is matched ignoring
  // case; Prepare keeps such entries out of AIndex.
  const std::string Key = Many + std::string(FewFormSuffix);
  for (const TDictEntry& E : Entries)
    if (EqualNoCase(E.En, Key)) return &E;
  return nullptr;
}

std::string TDictionary::TranslatePlural(int64_t Count, const std::string& One, const std::string& Many) {
  // Without a valid language, 1 and -1 take One and every other count takes Many.
  if (!ValidLanguage(LanguageIndex)) return Count == 1 || Count == -1 ? One : Many;
  const int32_t Form = PluralForm(LanguageName(LanguageIndex), Count);
  if (Form == 2) {
    if (Loaded == loNo) Load();
    // Load must run first because FindFewForm reads Entries directly. Without a special entry, the
    // plural is translated.
    if (const TDictEntry* Few = FindFewForm(Many)) return Few->Other;
  }
  return Translate(Form == 1 ? One : Many);
}

TDictionary* Dictionary() { return GDictionary; }

void SetDictionary(TDictionary* Dictionary_) {
  GDictionary = Dictionary_;
  if (Dictionary_ == nullptr) {
    SetTranslator({});
    SetPluralTranslator({});
    return;
  }
  // The translators read GDictionary at each call, so a later SetDictionary takes effect without
  // installing them again.
  SetTranslator([](const std::string& Text) { return GDictionary ? GDictionary->Translate(Text) : Text; });
  SetPluralTranslator([](int64_t Count, const std::string& One, const std::string& Many) {
    return GDictionary ? GDictionary->TranslatePlural(Count, One, Many)
                       : std::string(Count == 1 || Count == -1 ? One : Many);
  });
}

std::string DefaultLanguageFolder() { return DeliveredFile("Languages/"); }
