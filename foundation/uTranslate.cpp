#include "foundation/uTranslate.h"

#include <utility>

namespace {
TTranslator& Translator() {
  static TTranslator translator;
  return translator;
}

TPluralTranslator& PluralTranslator() {
  static TPluralTranslator translator;
  return translator;
}
}  // namespace

std::string TranslateText(const std::string& Text) {
  const TTranslator& t = Translator();
  return t ? t(Text) : Text;
}

void SetTranslator(TTranslator Translator_) { Translator() = std::move(Translator_); }

std::string TranslatePlural(int64_t Count, const std::string& One, const std::string& Many) {
  const TPluralTranslator& t = PluralTranslator();
  if (t) return t(Count, One, Many);
  return TranslateText(Count == 1 || Count == -1 ? One : Many);
}

void SetPluralTranslator(TPluralTranslator Translator_) { PluralTranslator() = std::move(Translator_); }
