#include "foundation/uTranslate.h"

#include <utility>

namespace {
TTranslator& Translator() {
  static TTranslator translator;
  return translator;
}
}  // namespace

std::string TranslateText(const std::string& Text) {
  const TTranslator& t = Translator();
  return t ? t(Text) : Text;
}

void SetTranslator(TTranslator Translator_) { Translator() = std::move(Translator_); }
