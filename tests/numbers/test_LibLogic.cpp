#include <gtest/gtest.h>

#include "test_LibCases.h"

namespace {

TEST(LibLogic, Constants) {
  const TCallCase Cases[] = {{"false", {}, {0}}, {"true", {}, {1}}, {"TRUE", {}, {1}}};
  ExpectCalls(Cases);
}

TEST(LibLogic, FoldsFromTheLeft) {
  const TCallCase Cases[] = {
      {"and", {{12}, {10}}, {8}},
      {"or", {{12}, {10}}, {14}},
      {"xor", {{5}, {1}, {1}}, {5}},
      {"xor", {{5}, {3}}, {6}},
      {"xnor", {{5}, {3}}, {-7}},
      {"nor", {{12}, {10}}, {-15}},
      {"shl", {{1}, {3}}, {8}},
      {"shl", {{1}, {3}, {2}}, {32}},
      {"shl", {{1}, {259}}, {8}},             // shift counts modulo 256
      {"shl", {{1}, {64}}, {0}},              // the bits leave a 64-bit value
      {"shr", {{16}, {2}}, {4}},
      {"shr", {{-1}, {60}}, {15}},            // logical: zeros come in from the left
      {"or", {{2.6L}, {1}}, {3}},             // elements and scalars are rounded
      {"and", {{12, 7}, {10, 100}}, {8, 2}},  // every element with the further scalar
      {"and", {{5.5L}}, {5.5L}},              // a single argument is the result as it is
      {"nor", {{1, 2}}, {-2}},                // nor leaves one element
      {"and", {}, {}},
      {"shl", {}, {}},
      {"nor", {}, {}},
  };
  ExpectCalls(Cases);
}

}  // namespace
