// The start of a test of the game's windows: plain locale values, no translation, the global
// options at their defaults, a fixed random sequence, and the delivered cube set to play with.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/uRandom.h"
#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"
#include "settings/uCommon.h"

namespace gamewindowtest {

// Resets what the windows read from the run and gives the delivered "English 1986 (easy)" cube
// file (empty, with a failure, when the test does not know the source folder).
inline std::string PrepareWindowTest() {
  SetLocaleFormats(TLocaleFormats());
  SetTranslator({});
  ResetGlobalOptions();
  RandSeed(5);
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  if (Source == nullptr) {
    ADD_FAILURE() << "VORKLE_SOURCE_DIR is not set";
    return {};
  }
  return std::string(Source) + "/data/Cubes/English 1986 (easy).csv";
}

}  // namespace gamewindowtest
