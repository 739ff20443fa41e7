// The trigonometry library: pi and the circular and hyperbolic functions, angles in radians.
#include <array>
#include <cmath>

#include "numbers/uLibCommon.h"
#include "numbers/uNamespace.h"

namespace {

// Takes no arguments, so its ArgCount is 0 and CallFunction invokes it through F0 on an already
// cleared Result; the literal is long double, so it keeps more digits than a double would.
void ConstPi(TVector& Result) { Result.SetScalar(3.1415926535897932385L); }

// Each wrapper takes and returns long double so that OfScalar can use it as its template argument,
// which applies it to the argument's scalar.
long double Sin(long double X) { return std::sin(X); }
long double Cos(long double X) { return std::cos(X); }
long double Tan(long double X) { return std::tan(X); }
long double ArcSin(long double X) { return std::asin(X); }
long double ArcCos(long double X) { return std::acos(X); }
long double Sinh(long double X) { return std::sinh(X); }
long double Cosh(long double X) { return std::cosh(X); }
long double Tanh(long double X) { return std::tanh(X); }
long double ArcSinh(long double X) { return std::asinh(X); }
long double ArcCosh(long double X) { return std::acosh(X); }
long double ArcTanh(long double X) { return std::atanh(X); }

// Stored as every entry's Group, which the program never reads.
constexpr std::string_view Gonio = "Goniometic";

// The entries' argument counts come from their types: ConstPi gives 0, and each OfScalar
// instantiation gives 1.
constexpr std::array GoniometricTable = {
    TFunctionDef{Gonio, "PI", ConstPi, "https://en.wikipedia.org/wiki/Pi"},
    TFunctionDef{Gonio, "Sin", OfScalar<Sin>, "https://en.wikipedia.org/wiki/Sine_and_cosine"},
    TFunctionDef{Gonio, "Cos", OfScalar<Cos>, "https://en.wikipedia.org/wiki/Sine_and_cosine"},
    TFunctionDef{Gonio, "Tan", OfScalar<Tan>,
                 "https://en.wikipedia.org/wiki/Trigonometric_functions"},
    TFunctionDef{Gonio, "ArcSin", OfScalar<ArcSin>,
                 "https://en.wikipedia.org/wiki/Inverse_trigonometric_functions"},
    TFunctionDef{Gonio, "ArcCos", OfScalar<ArcCos>,
                 "https://en.wikipedia.org/wiki/Inverse_trigonometric_functions"},
    TFunctionDef{Gonio, "Sinh", OfScalar<Sinh>,
                 "https://en.wikipedia.org/wiki/Hyperbolic_functions"},
    TFunctionDef{Gonio, "Cosh", OfScalar<Cosh>,
                 "https://en.wikipedia.org/wiki/Hyperbolic_functions"},
    TFunctionDef{Gonio, "Tanh", OfScalar<Tanh>,
                 "https://en.wikipedia.org/wiki/Hyperbolic_functions"},
    TFunctionDef{Gonio, "ArcSinh", OfScalar<ArcSinh>,
                 "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions"},
    TFunctionDef{Gonio, "ArcCosh", OfScalar<ArcCosh>,
                 "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions"},
    TFunctionDef{Gonio, "ArcTanh", OfScalar<ArcTanh>,
                 "https://en.wikipedia.org/wiki/Inverse_hyperbolic_functions"},
};
// Compilation stops if two names here share a slot (HashKey modulo 10240), since a later
// AddFunction would replace the earlier entry.
static_assert(SlotsDistinct(GoniometricTable));

}  // namespace

// Registered third, after the arithmetic and logic libraries, when the namespace table is first
// used.
std::span<const TFunctionDef> LibGoniometric() { return GoniometricTable; }
