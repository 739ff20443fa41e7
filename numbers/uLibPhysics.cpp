// The physics library: gravitational acceleration.
#include <array>

#include "numbers/uNamespace.h"

namespace {

constexpr long double StandardGravity = 9.80665L;
constexpr long double EarthRadius = 6378000.0L;

// Without arguments standard gravity; otherwise the acceleration at a distance of x metres
// from the earth's centre (inverse square), no value for x <= 0.
void Gravity(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) {
    Result.SetScalar(StandardGravity);
    return;
  }
  const long double X = Args[0].Scalar();
  if (X > 0) Result.SetScalar(StandardGravity * (EarthRadius / X) * (EarthRadius / X));
}

constexpr std::array PhysicsTable = {
    TFunctionDef{"Physics", "Gravity", Gravity,
                 "([Distance from the earth's centre in metres]) "
                 "https://en.wikipedia.org/wiki/Gravity_of_Earth"},
};
static_assert(SlotsDistinct(PhysicsTable));

}  // namespace

std::span<const TFunctionDef> LibPhysics() { return PhysicsTable; }
