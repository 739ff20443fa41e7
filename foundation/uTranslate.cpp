/*
 * Keeps the two installed translator functions in function-local statics created on first use; the
 * Translate functions call them when set and otherwise fall back to the text itself or the English
 * singular and plural.
 */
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

std::string TranslateFormat(const std::string& Pattern, std::initializer_list<std::string_view> Values) {
  const std::string Translated = TranslateText(Pattern);
  std::string Text;
  for (size_t i = 0; i < Translated.size(); ++i) {
    // Only a digit 1 to 9 counts: "%1" takes the first value, while "%3" with two values, "%0" or
    // a trailing "%" is copied as written.
    if (Translated[i] == '%' && i + 1 < Translated.size() && Translated[i + 1] >= '1' && Translated[i + 1] <= '9') {
      const auto v = static_cast<size_t>(Translated[i + 1] - '1');
      if (v < Values.size()) {
        Text += Values.begin()[v];
        ++i;
        continue;
      }
    }
    Text += Translated[i];
  }
  return Text;
}

std::string TranslatePlural(int64_t Count, const std::string& One, const std::string& Many) {
  const TPluralTranslator& t = PluralTranslator();
  if (t) return t(Count, One, Many);
  // The English form is chosen first and then passed through the plain translator.
  return TranslateText(Count == 1 || Count == -1 ? One : Many);
}

void SetPluralTranslator(TPluralTranslator Translator_) { PluralTranslator() = std::move(Translator_); }
