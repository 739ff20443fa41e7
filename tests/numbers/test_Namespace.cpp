/*
 * Checks the function namespace. FindFunction looks entries up by case-insensitive name and
 * argument count. CallFunction reports whether an entry was found and always replaces its result
 * vector. An entry called with the wrong argument count throws, and registering a name again
 * replaces its entry. A name's hash key selects a table slot, and the stored name must still
 * match. The registration test writes into the shared table, so it first checks that its name
 * lands in a free slot.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/uTypes.h"
#include "numbers/uNamespace.h"
#include "test_LibCases.h"

namespace {

// AnyArgCount matches whatever an entry takes, while Sin accepts exactly 1. The stored spelling
// comes back whatever case was asked for.
TEST(Namespace, LookupByNameAndArgumentCount) {
  const struct {
    const char* Name;
    int32_t Count;
    const char* Found;  // stored name of the entry, nullptr when none matches
  } Cases[] = {
      {"Sin", 1, "Sin"},
      {"SIN", 1, "Sin"},
      {"sIN", AnyArgCount, "Sin"},
      {"Sin", 0, nullptr},
      {"Sin", 2, nullptr},
      {"PI", 0, "PI"},
      {"pi", 1, nullptr},
      {"Avg", 0, "Avg"},
      {"avg", 7, "Avg"},
      {"MOD", 2, "mod"},   // infix operator between factors
      {"max", 2, "Max"},   // a function of any count serves as infix operator too
      {"IfElse", 3, "IfElse"},
      {"IfElse", 2, nullptr},
      {"NoSuchName", AnyArgCount, nullptr},
      {"NoSuchName", 1, nullptr},
      {"", AnyArgCount, nullptr},
      {"Sinus", 1, nullptr},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + "/" + std::to_string(Case.Count));
    const TFunction* F = FindFunction(Case.Name, Case.Count);
    if (Case.Found == nullptr) {
      EXPECT_EQ(F, nullptr);
    } else {
      ASSERT_NE(F, nullptr);
      EXPECT_EQ(F->Name, Case.Found);
    }
  }
}

// "SJ/" has the key of "SIN" and so lands in its slot; it must not be taken for Sin.
TEST(Namespace, NameWithAnotherFunctionsKeyIsUnknown) {
  // Asserting the shared key first keeps the lookup check meaningful: if the keys differed, a null
  // result would prove nothing.
  ASSERT_EQ(HashKey("SJ/"), HashKey("Sin"));
  EXPECT_EQ(FindFunction("SJ/", 1), nullptr);
  TVector Result{5};
  // The failed call returns false and empties Result even though it held 5.
  EXPECT_FALSE(CallFunction("SJ/", std::vector<TVector>{{0.5L}}, Result));
  EXPECT_TRUE(Result.Empty());
}

// plus adds element by element and keeps the longer vector's extra elements: {1, 2, 3} + {10} =
// {11, 2, 3}.
TEST(Namespace, CallsByNameGiveTheResultOrNothing) {
  const struct {
    const char* Name;
    std::vector<TVector> Args;
    bool Found;
    TVector Expected;
  } Cases[] = {
      {"plus", {{1, 2, 3}, {10}}, true, {11, 2, 3}},
      {"PLUS", {{1}, {}}, true, {1}},           // a missing operand is an empty vector
      {"minus", {{}, {5}}, true, {-5}},         // the leading sign: Minus(empty, 5)
      {"Count", {}, true, {0}},                 // any count, no arguments: highest index -1
      {"Count", {{}, {}, {}}, true, {3}},
      {"x", {}, true, {}},
      {"Sin", {{0}, {0}}, false, {}},           // wrong number of arguments
      {"NoSuchName", {{1}}, false, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Result starts non-empty so each row shows the call replaces it, whether or not the name is
    // found.
    TVector Result{42, 42};  // stale content must not survive a call
    EXPECT_EQ(CallFunction(Case.Name, Case.Args, Result), Case.Found);
    EXPECT_EQ(Result, Case.Expected);
    // The overload returning the vector must agree, giving empty when no entry matches.
    EXPECT_EQ(CallFunction(Case.Name, Case.Args), Case.Expected);
  }
}

TEST(Namespace, EntryCalledWithOtherArgumentCountThrows) {
  const TFunction* Sin = FindFunction("Sin", 1);
  ASSERT_NE(Sin, nullptr);
  // The copy keeps Sin's one-argument code but claims 4 arguments. Both 4 and 1 throw, so a call
  // must match the stored count and also suit the code held.
  TFunction Broken = *Sin;
  Broken.ArgCount = 4;
  const struct {
    const TFunction* Entry;
    int32_t ArgCount;
  } Cases[] = {{Sin, 0}, {Sin, 2}, {&Broken, 4}, {&Broken, 1}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.ArgCount);
    const std::vector<TVector> Args(static_cast<size_t>(Case.ArgCount), TVector{1});
    TVector Result;
    try {
      CallFunction(*Case.Entry, Args, Result);
      ADD_FAILURE() << "no exception";
    } catch (const EFramework& E) {
      EXPECT_STREQ(E.what(), "Invalid number of function arguments.");
    }
  }
}

// Twice has the one-vector form. Thrice takes an argument array with its highest index, registers
// with AnyArgCount, and leaves Result alone when HighIndex is -1.
void Twice(const TVector& A, TVector& Result) { VectorPlus(A, A, Result); }
void Thrice(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex >= 0) VectorMul(Args[0], TVector{3}, Result);
}

TEST(Namespace, RegistrationReplacesTheSlotsEntry) {
  constexpr std::string_view Name = "TestOnlyScaling";
  // The slot must be unused, so the registration cannot overwrite a real function other tests
  // call.
  ASSERT_EQ(FunctionTable().Get(FunctionTable().SlotOf(HashKey(Name)))->Name, "")
      << "the test name must land in a free slot";
  AddFunction(TFunctionDef{"Test", Name, Twice});
  ASSERT_NE(FindFunction("testonlyscaling", 1), nullptr);
  EXPECT_EQ(CallFunction(Name, std::vector<TVector>{{1, 2}}), (TVector{2, 4}));
  // The second registration replaces the first. The entry now takes any count and triples only the
  // first argument, so {1, 2}, {5} gives {3, 6}.
  AddFunction(TFunctionDef{"Test", Name, Thrice});
  EXPECT_EQ(FindFunction(Name, AnyArgCount)->ArgCount, AnyArgCount);
  EXPECT_EQ(CallFunction(Name, std::vector<TVector>{{1, 2}, {5}}), (TVector{3, 6}));
}

}  // namespace
