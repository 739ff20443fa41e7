// The logic library: truth constants and bitwise operations folded over their arguments.
#include <array>
#include <cstdint>

#include "numbers/uLibCommon.h"
#include "numbers/uNamespace.h"

namespace {

void ConstFalse(TVector& Result) { Result.SetScalar(0.0L); }
void ConstTrue(TVector& Result) { Result.SetScalar(1.0L); }

// Shift counts are taken modulo 256; shifting a 64-bit value by 64 or more clears it.
int64_t Shl(int64_t A, int64_t B) {
  const auto Count = static_cast<uint64_t>(B) & 0xFFu;
  return Count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(A) << Count);
}
int64_t Shr(int64_t A, int64_t B) {
  const auto Count = static_cast<uint64_t>(B) & 0xFFu;
  return Count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(A) >> Count);
}
int64_t And(int64_t A, int64_t B) { return A & B; }
int64_t Or(int64_t A, int64_t B) { return A | B; }
int64_t Xor(int64_t A, int64_t B) { return A ^ B; }
int64_t Xnor(int64_t A, int64_t B) { return ~(A ^ B); }

// r := first argument; then every element of r, rounded to a 64-bit integer, is combined
// with the scalar of each further argument, rounded the same way.
template <int64_t (*Op)(int64_t, int64_t)>
void Fold(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  Result = Args[0];
  for (int32_t i = 1; i <= HighIndex; ++i) {
    const int64_t B = RoundClamped64(Args[i].Scalar());
    for (long double& R : Result)
      R = static_cast<long double>(Op(RoundClamped64(R), B));
  }
}

// The complement of the folded or, as one element.
void Nor(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  Fold<Or>(Args, HighIndex, Result);
  Result.SetScalar(static_cast<long double>(~RoundClamped64(Result.Scalar())));
}

constexpr std::string_view Logic = "Logic";

constexpr std::array LogicTable = {
    TFunctionDef{Logic, "false", ConstFalse},
    TFunctionDef{Logic, "true", ConstTrue},
    TFunctionDef{Logic, "shl", Fold<Shl>, "https://en.wikipedia.org/wiki/Logical_shift"},
    TFunctionDef{Logic, "shr", Fold<Shr>, "https://en.wikipedia.org/wiki/Logical_shift"},
    TFunctionDef{Logic, "and", Fold<And>, "https://en.wikipedia.org/wiki/Bitwise_operation#AND"},
    TFunctionDef{Logic, "or", Fold<Or>, "https://en.wikipedia.org/wiki/Bitwise_operation#OR"},
    TFunctionDef{Logic, "nor", Nor, "https://en.wikipedia.org/wiki/Logical_NOR"},
    TFunctionDef{Logic, "xor", Fold<Xor>, "https://en.wikipedia.org/wiki/Bitwise_operation#XOR"},
    TFunctionDef{Logic, "xnor", Fold<Xnor>, "https://en.wikipedia.org/wiki/XNOR_gate"},
};
static_assert(SlotsDistinct(LogicTable));

}  // namespace

std::span<const TFunctionDef> LibLogic() { return LogicTable; }
