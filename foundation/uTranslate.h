// Translation hook for user-visible texts. Low layers call TranslateText; the dictionary
// installs the real translator at start-up. Without one a text is returned unchanged.
#pragma once

#include <functional>
#include <string>

using TTranslator = std::function<std::string(const std::string&)>;

std::string TranslateText(const std::string& Text);
// Installs (or with an empty function removes) the translator.
void SetTranslator(TTranslator Translator);
