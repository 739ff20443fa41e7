/*
 * Checks the constants C and Gravity. Gravity at twice the given radius falls to a quarter, and a
 * zero or negative distance gives an empty vector.
 */
#include <gtest/gtest.h>

#include "test_LibCases.h"

namespace {

TEST(LibPhysics, SpeedOfLightAndGravity) {
  const TCallCase Cases[] = {
      {"C", {}, {299792458}},
      {"Gravity", {}, {9.80665L}},
      {"Gravity", {{6378000}}, {9.80665L}},
      {"Gravity", {{12756000}}, {9.80665L / 4}},  // twice the earth's radius
      {"Gravity", {{0}}, {}},
      {"Gravity", {{-1}}, {}},
  };
  ExpectCalls(Cases);
}

}  // namespace
