// Translation hooks for user-visible texts. Low layers call TranslateText and TranslatePlural;
// the dictionary installs the real translators at start-up. Without them a text is returned
// unchanged and a count takes the English singular or plural.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

using TTranslator = std::function<std::string(const std::string&)>;
using TPluralTranslator = std::function<std::string(int64_t Count, const std::string& One, const std::string& Many)>;

std::string TranslateText(const std::string& Text);
// Installs (or with an empty function removes) the translator.
void SetTranslator(TTranslator Translator);
// The translated Pattern with "%1" ... "%9" replaced by the values as they are (a number
// without a value stays as written): one text for the dictionary, whose translation may put
// the values where its language needs them.
std::string TranslateFormat(const std::string& Pattern, std::initializer_list<std::string_view> Values);

// The translated phrase that follows the number Count: One ("cube placed on") for 1 and -1,
// else Many ("cubes placed on") in English; a language whose counts take more forms chooses
// among its own.
std::string TranslatePlural(int64_t Count, const std::string& One, const std::string& Many);
// Installs (or with an empty function removes) the translator of counted phrases.
void SetPluralTranslator(TPluralTranslator Translator);
