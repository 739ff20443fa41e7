/*
 * These tests check the numeric vector: element storage across its inline capacity, copy and move
 * semantics, and Resize. They also check the element-wise arithmetic functions, which write into a
 * third vector. Binary functions either combine two vectors element by element, padding the
 * shorter with zeros, or treat the second vector as the scalar of its sum. The results must not
 * depend on the result vector's earlier contents, and the result may alias an argument. Division
 * and modulo by zero give signed infinity, and 0/0 gives 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "numbers/uVector.h"
#include "test_LibCases.h"

namespace {

// Element i holds i + 1, so with N = 3 the vector is {1, 2, 3} and each element shows its own
// position.
TVector Counting(int32_t N) {
  TVector V;
  for (int32_t i = 0; i < N; ++i) V.Add(i + 1);
  return V;
}

TEST(Vector, ScalarAndSumOfEmptyAreZero) {
  const TVector Empty;
  EXPECT_TRUE(Empty.Empty());
  EXPECT_EQ(Empty.Scalar(), 0.0L);
  EXPECT_EQ(Empty.Sum(), 0.0L);
  const TVector V{4, 5, 6};
  // Scalar is the first element and Sum adds all elements: 4 and 4 + 5 + 6 = 15.
  EXPECT_EQ(V.Scalar(), 4.0L);
  EXPECT_EQ(V.Sum(), 15.0L);
}

// Lengths around the inline capacity exercise the move from inline storage to a block.
TEST(Vector, GrowsBeyondInlineStorageAndKeepsElements) {
  for (int32_t N : {0, 1, TVector::InlineCapacity, TVector::InlineCapacity + 1, 9, 100}) {
    SCOPED_TRACE(N);
    const TVector V = Counting(N);
    ASSERT_EQ(V.Count(), N);
    for (int32_t i = 0; i < N; ++i) EXPECT_EQ(V[i], i + 1);
  }
}

TEST(Vector, CopiesAndMovesAreIndependent) {
  for (int32_t N : {0, 1, 2, 20}) {
    SCOPED_TRACE(N);
    TVector Source = Counting(N);
    TVector Copy = Source;
    Copy.Add(-1);
    EXPECT_EQ(Source, Counting(N));
    TVector Assigned{9};
    Assigned = Source;
    EXPECT_EQ(Assigned, Source);
    TVector Moved = std::move(Source);
    EXPECT_EQ(Moved, Counting(N));
    // After a move, the source is empty rather than sharing storage with the destination.
    EXPECT_TRUE(Source.Empty());
    Source.Add(7);  // a moved-from vector is usable again
    EXPECT_EQ(Source, TVector{7});
    // The 30-element target holds more than any source here, so move assignment must drop its old
    // elements, not merge with them.
    TVector Target = Counting(30);
    Target = std::move(Moved);
    EXPECT_EQ(Target, Counting(N));
  }
}

TEST(Vector, ResizeKeepsFrontAndZeroFillsNewElements) {
  TVector V{1, 2, 3};
  V.Resize(1);
  EXPECT_EQ(V, TVector{1});
  // Growing refills every new position with zero even when the storage still holds the old values.
  V.Resize(3);  // within the storage: the old elements do not come back
  EXPECT_EQ(V, (TVector{1, 0, 0}));
  V.Resize(10);
  ASSERT_EQ(V.Count(), 10);
  EXPECT_EQ(V[0], 1.0L);
  for (int32_t i = 1; i < 10; ++i) EXPECT_EQ(V[i], 0.0L) << i;
  // SetScalar replaces the whole vector by a single element.
  V.SetScalar(5);
  EXPECT_EQ(V, TVector{5});
  // A negative size empties the vector, just like a size of 0.
  V.Resize(-1);
  EXPECT_TRUE(V.Empty());
}

using TBinary = void (*)(const TVector&, const TVector&, TVector&);
using TUnary = void (*)(const TVector&, TVector&);

struct TBinaryCase {
  const char* Name;
  TBinary Op;
  TVector A;
  TVector B;
  TVector Expected;
};

// Plus and minus pad the shorter operand with zeros: {5, 5} − {1, 2, 3} = {4, 3, −3}. Mul and div
// use the sum of B as a scalar: {1, 2} × (3 + 4) = {7, 14}, and an empty B counts as 0. Mod takes
// the sign of the divisor: −7 mod 3 = 2 and 7 mod −3 = −2. In the 1e12 + 5 case the quotient 1e11
// exceeds 32 bits.
TEST(Vector, BinaryArithmetic) {
  const TBinaryCase Cases[] = {
      {"plus longer first", VectorPlus, {1, 2, 3}, {10}, {11, 2, 3}},
      {"plus longer second", VectorPlus, {10}, {1, 2, 3}, {11, 2, 3}},
      {"plus empty", VectorPlus, {}, {}, {}},
      {"minus", VectorMinus, {5, 5}, {1, 2, 3}, {4, 3, -3}},
      {"minus from empty", VectorMinus, {}, {5}, {-5}},
      {"mul by sum", VectorMul, {1, 2}, {3, 4}, {7, 14}},
      {"mul by empty", VectorMul, {1, 2}, {}, {0, 0}},
      {"mul empty", VectorMul, {}, {3}, {}},
      {"div by sum", VectorDiv, {6}, {2, 1}, {2}},
      {"div positive by zero", VectorDiv, {5}, {0}, {Inf}},
      {"div negative by zero", VectorDiv, {-5}, {0}, {-Inf}},
      {"div zero by zero", VectorDiv, {0}, {0}, {0}},
      {"div by empty", VectorDiv, {3, -3, 0}, {}, {Inf, -Inf, 0}},
      {"div by infinity", VectorDiv, {5}, {Inf}, {0}},
      {"div by sum zero", VectorDiv, {2}, {1, -1}, {Inf}},
      {"mod", VectorMod, {7}, {3}, {1}},
      {"mod negative dividend", VectorMod, {-7}, {3}, {2}},
      {"mod negative divisor", VectorMod, {7}, {-3}, {-2}},
      {"mod fraction", VectorMod, {7.5L}, {2}, {1.5L}},
      {"mod each element", VectorMod, {7, 8, 9}, {3}, {1, 2, 0}},
      {"mod by zero", VectorMod, {7, -7, 0}, {0}, {Inf, -Inf, 0}},
      {"mod beyond 32-bit quotient", VectorMod, {1e12L + 5}, {10}, {5}},
  };
  for (const TBinaryCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The result starts with six 99s, more than any expected length, so any leftover element would
    // fail the comparison.
    TVector Result{99, 99, 99, 99, 99, 99};  // stale content must not survive
    Case.Op(Case.A, Case.B, Result);
    EXPECT_TRUE(VectorsMatch(Case.Expected, Result, 0));
  }
}

// The result may be one of the arguments, as the statistics folds rely on.
TEST(Vector, BinaryArithmeticIntoAnArgument) {
  for (const TBinaryCase& Case : {TBinaryCase{"plus", VectorPlus, {1}, {1, 2, 3}, {2, 2, 3}},
                                  TBinaryCase{"mul", VectorMul, {1, 2}, {3, 4}, {7, 14}},
                                  TBinaryCase{"div", VectorDiv, {6, 3}, {3}, {2, 1}}}) {
    SCOPED_TRACE(Case.Name);
    TVector A = Case.A;
    // Here the first argument is also the result, and below the second one is.
    Case.Op(A, Case.B, A);
    EXPECT_EQ(A, Case.Expected);
    TVector B = Case.B;
    Case.Op(Case.A, B, B);
    EXPECT_EQ(B, Case.Expected);
  }
}

TEST(Vector, UnaryArithmetic) {
  const struct {
    const char* Name;
    TUnary Op;
    TVector A;
    TVector Expected;
  } Cases[] = {
      {"neg", VectorNeg, {1, -2, 0}, {-1, 2, -0.0L}},
      {"neg empty", VectorNeg, {}, {}},
      {"sqr", VectorSqr, {3, -4}, {9, 16}},
      {"sqrt", VectorSqrt, {9, 2.25L}, {3, 1.5L}},
      {"sqrt of a negative", VectorSqrt, {4, -4}, {2, NaN}},
      {"sqrt of infinity", VectorSqrt, {Inf}, {Inf}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVector Result{1, 1, 1, 1, 1, 1, 1};
    Case.Op(Case.A, Result);
    EXPECT_TRUE(VectorsMatch(Case.Expected, Result, 0));
  }
}

}  // namespace
