// The chess-rating library: rating difference for a score, score for a difference,
// performance rating and rating change.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numbers/uLibCommon.h"
#include "numbers/uNamespace.h"

namespace {

// Rating difference for the scores 1.00, 0.99, ..., 0.50.
constexpr std::array<int16_t, 51> D = {
    765, 677, 589, 538, 501, 470, 444, 422, 401, 383, 368, 351, 336, 322, 309, 296, 284,
    273, 262, 251, 240, 230, 220, 211, 202, 193, 184, 175, 166, 158, 149, 141, 133, 125,
    117, 110, 102, 95,  87,  80,  72,  65,  57,  50,  43,  36,  29,  21,  14,  7,   0};
static_assert(D.front() == 765 && D.back() == 0);
static_assert([] {
  for (size_t i = 1; i < D.size(); ++i)
    if (D[i] >= D[i - 1]) return false;
  return true;
}(), "the differences fall as the score nears one half");

// Rating difference for a score p of 0..1.
long double Dp(long double P) {
  if (std::isnan(P)) return P;
  if (P >= 1) return D[0];
  if (P <= 0) return -D[0];
  const auto Percent = static_cast<int32_t>(RoundHalfEven(100.0L * P));
  if (P >= 0.5L) return D[static_cast<size_t>(100 - Percent)];
  return -D[static_cast<size_t>(Percent)];
}

// The first score of 0.00, 0.01, ..., 1.00 whose difference is nearest to Difference.
long double ArcDp(long double Difference) {
  int32_t Best = 0;
  long double BestDistance = std::numeric_limits<long double>::infinity();
  for (int32_t i = 0; i <= 100; ++i) {
    const long double Distance = std::fabs(Dp(i / 100.0L) - Difference);
    if (Distance < BestDistance) {
      Best = i;
      BestDistance = Distance;
    }
  }
  return Best / 100.0L;
}

// One argument: the difference for its score; k + 1 arguments: the sum of the first k
// scalars plus the difference for the last one's score, divided by k.
void Elo(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  const long double Last = Dp(Args[HighIndex].Scalar());
  if (HighIndex == 0) {
    Result.SetScalar(Last);
    return;
  }
  long double Total = 0.0L;
  for (int32_t i = 0; i < HighIndex; ++i) Total += Args[i].Scalar();
  Result.SetScalar((Total + Last) / HighIndex);
}

// The score for the sum of the scalars (0 without arguments).
void ArcElo(const TVector* Args, int32_t HighIndex, TVector& Result) {
  long double Total = 0.0L;
  for (int32_t i = 0; i <= HighIndex; ++i) Total += Args[i].Scalar();
  Result.SetScalar(ArcDp(Total));
}

// Odd count (your rating; opponent rating; result; ...): the performance rating over the
// opponents rated above 0. Even count (coefficient; your rating; pairs): the rating change,
// opponents rated more than 300 below you counting as 300 below.
void EloPerformance(const TVector* Args, int32_t HighIndex, TVector& Result) {
  const int32_t N = HighIndex + 1;
  if (N < 3) return;
  const bool Change = N % 2 == 0;
  const int32_t First = Change ? 2 : 1;
  const long double Own = Args[First - 1].Scalar();
  int32_t Games = 0;
  long double Ratings = 0.0L;
  long double Results = 0.0L;
  for (int32_t i = First; i + 1 < N; i += 2) {
    long double Opponent = Args[i].Scalar();
    if (!(Opponent > 0)) continue;
    if (Change && Opponent < Own - 300) Opponent = Own - 300;
    ++Games;
    Ratings += Opponent;
    Results += Args[i + 1].Scalar();
  }
  if (Games == 0) return;
  const long double AverageOpponent = RoundHalfEven(Ratings / Games);
  if (!Change) {
    Result.SetScalar(AverageOpponent + Dp(Results / Games));
    return;
  }
  const long double Expected = RoundHalfEven(ArcDp(Own - AverageOpponent) * Games * 100) / 100;
  Result.SetScalar((Results - Expected) * RoundHalfEven(Args[0].Scalar()));
}

constexpr std::string_view Chess = "Chess";

constexpr std::array ChessTable = {
    TFunctionDef{Chess, "Elo", Elo,
                 "Probably Elo difference for result <0..1>. "
                 "https://en.wikipedia.org/wiki/Elo_rating_system"},
    TFunctionDef{Chess, "ArcElo", ArcElo,
                 "Probably result <0..1> for Elo difference. "
                 "https://en.wikipedia.org/wiki/Elo_rating_system"},
    TFunctionDef{Chess, "EloC", EloPerformance,
                 "([Coef.]; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; "
                 "2nd opponent result...)"},
    TFunctionDef{Chess, "EloDif", EloPerformance,
                 "Return elo difference (Coef.; Your elo; 1st opponent elo; 1st opponent "
                 "result; 2nd opponent elo; 2nd opponent result...) "
                 "https://en.wikipedia.org/wiki/Elo_rating_system"},
    TFunctionDef{Chess, "EloPerfo", EloPerformance,
                 "Return Elo performance (Your elo; 1st opponent elo; 1st opponent result; 2nd "
                 "opponent elo; 2nd opponent result...) "
                 "https://en.wikipedia.org/wiki/Performance_rating_(chess)"},
};
static_assert(SlotsDistinct(ChessTable));

}  // namespace

std::span<const TFunctionDef> LibChess() { return ChessTable; }
