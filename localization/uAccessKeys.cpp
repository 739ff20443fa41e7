#include "localization/uAccessKeys.h"

#include <algorithm>
#include <cstddef>

#include "numbers/uCharTable.h"

namespace {

// Whether a character can be a key: an ASCII letter or digit, or a letter beyond ASCII.
bool KeyCharacter(char32_t C) {
  return (C >= U'0' && C <= U'9') || (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z') ||
         (C >= 0xC0 && C != 0xD7 && C != 0xF7 && C != InvalidCodePoint);
}

// Byte offset of the single "&" of Caption, npos without one.
size_t MarkerAt(std::string_view Caption) {
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return i + 1 < Caption.size() ? i : std::string_view::npos;
  }
  return std::string_view::npos;
}

// The caption with the key placed before the character at byte Pos (Pos npos: none).
std::string WithKeyAt(const std::string& Plain, size_t Pos) {
  return Pos == std::string::npos ? Plain : Plain.substr(0, Pos) + "&" + Plain.substr(Pos);
}

// Byte offset of the first key character of Plain (outside "&&") for which Accept holds.
template <class TAccept>
size_t FindKeyCharacter(const std::string& Plain, TAccept Accept) {
  for (size_t Pos = 0, Length = 1; Pos < Plain.size(); Pos += Length) {
    if (Plain[Pos] == '&') {  // "&&": a literal "&"
      Length = 2;
      continue;
    }
    const char32_t C = DecodeCodePoint(Plain, Pos, Length);
    if (KeyCharacter(C) && Accept(FoldLetter(C))) return Pos;
  }
  return std::string::npos;
}

}  // namespace

char32_t AccessKey(std::string_view Caption) {
  const size_t At = MarkerAt(Caption);
  if (At == std::string_view::npos) return 0;
  size_t Length = 1;
  return FoldLetter(DecodeCodePoint(Caption, At + 1, Length));
}

std::vector<std::string> PlaceAccessKeys(const std::vector<TAccessCaption>& Captions) {
  std::vector<std::string> Result(Captions.size());
  std::vector<char32_t> Taken;
  std::vector<size_t> Open;  // captions that still need a key
  const auto Free = [&Taken](char32_t Key) { return std::find(Taken.begin(), Taken.end(), Key) == Taken.end(); };
  for (size_t i = 0; i < Captions.size(); ++i) {
    const TAccessCaption& C = Captions[i];
    Result[i] = C.Translated;
    if (AccessKey(C.English) == 0) continue;
    const char32_t Marked = AccessKey(C.Translated);
    if (Marked != 0 && Free(Marked)) {
      Taken.push_back(Marked);
      continue;
    }
    // A marker of the language file that another caption holds already is dropped.
    if (const size_t At = MarkerAt(C.Translated); At != std::string::npos) Result[i].erase(At, 1);
    Open.push_back(i);
  }
  for (const size_t i : Open) {
    const char32_t English = AccessKey(Captions[i].English);
    size_t Pos = Free(English) ? FindKeyCharacter(Result[i], [English](char32_t C) { return C == English; })
                               : std::string::npos;
    if (Pos == std::string::npos) Pos = FindKeyCharacter(Result[i], Free);
    if (Pos != std::string::npos) {
      size_t Length = 1;
      Taken.push_back(FoldLetter(DecodeCodePoint(Result[i], Pos, Length)));
    }
    Result[i] = WithKeyAt(Result[i], Pos);
  }
  return Result;
}
