// Access keys of translated captions: an "&" before the key's character ("&&" is a literal
// "&"). Translations keep the keys of the English captions where they can, and the captions
// of one menu or one window never share a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One caption of a menu or window: as the program writes it (with its "&"), and translated
// (where the language file may mark a key with its own "&").
struct TAccessCaption {
  std::string English;
  std::string Translated;
};

// The key of a caption: the character after its single "&", upper case (FoldLetter); 0 when
// it has none.
char32_t AccessKey(std::string_view Caption);
// The translated captions with their keys. A caption whose English form has no key stays as it
// is translated. The others, in order, keep the key the translation marks; then each takes the
// English key's character when the translation holds it, else its first letter or digit that
// no caption of the group has taken yet; one without any such character gets no key. Keys are
// compared without regard to case.
std::vector<std::string> PlaceAccessKeys(const std::vector<TAccessCaption>& Captions);
