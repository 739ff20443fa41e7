// The process-wide function namespace: every operator and function name of the expression
// language, looked up without regard to case. Values are vectors of extended floats.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numbers/uHashTable.h"
#include "numbers/uVector.h"

// Implementations by argument count; each writes its value into Result, which is never one
// of the arguments. A function of any count gets the arguments and their highest index
// (-1 when there are none).
using TFunction0 = void (*)(TVector& Result);
using TFunction1 = void (*)(const TVector& A, TVector& Result);
using TFunction2 = void (*)(const TVector& A, const TVector& B, TVector& Result);
using TFunction3 = void (*)(const TVector& A, const TVector& B, const TVector& C,
                            TVector& Result);
using TFunctionN = void (*)(const TVector* Args, int32_t HighIndex, TVector& Result);

// Argument count of a function that takes any number of arguments.
inline constexpr int32_t AnyArgCount = -1;

// The implementation; the entry's ArgCount tells which member is set.
union TFunctionAddress {
  TFunction0 F0;
  TFunction1 F1;
  TFunction2 F2;
  TFunction3 F3;
  TFunctionN FN;
  constexpr TFunctionAddress() noexcept : F0(nullptr) {}
  constexpr TFunctionAddress(TFunction0 F) noexcept : F0(F) {}
  constexpr TFunctionAddress(TFunction1 F) noexcept : F1(F) {}
  constexpr TFunctionAddress(TFunction2 F) noexcept : F2(F) {}
  constexpr TFunctionAddress(TFunction3 F) noexcept : F3(F) {}
  constexpr TFunctionAddress(TFunctionN F) noexcept : FN(F) {}
};

// Argument count that belongs to an implementation type.
template <typename F> inline constexpr int32_t ArgCountOf = -2;
template <> inline constexpr int32_t ArgCountOf<TFunction0> = 0;
template <> inline constexpr int32_t ArgCountOf<TFunction1> = 1;
template <> inline constexpr int32_t ArgCountOf<TFunction2> = 2;
template <> inline constexpr int32_t ArgCountOf<TFunction3> = 3;
template <> inline constexpr int32_t ArgCountOf<TFunctionN> = AnyArgCount;

// One namespace entry. Group and Description are stored, never read by the program.
struct TFunction {
  std::string_view Name;
  std::string_view Group;
  int32_t ArgCount = 0;
  TFunctionAddress Address;
  std::string_view Description;
};

// A library's registration record: the argument count follows from the implementation's type.
struct TFunctionDef {
  std::string_view Group;
  std::string_view Name;
  int32_t ArgCount;
  TFunctionAddress Address;
  std::string_view Description;

  template <typename F>
  constexpr TFunctionDef(std::string_view AGroup, std::string_view AName, F Fn,
                         std::string_view ADescription = {}) noexcept
      : Group(AGroup), Name(AName), ArgCount(ArgCountOf<F>), Address(Fn),
        Description(ADescription) {
    static_assert(ArgCountOf<F> != -2, "not a function implementation type");
  }
};

// Slots of the namespace table.
inline constexpr int32_t NamespaceCapacity = 10240;

// Whether every name of a registration table lands in its own namespace slot.
constexpr bool SlotsDistinct(std::span<const TFunctionDef> Defs) {
  for (size_t i = 0; i < Defs.size(); ++i)
    for (size_t k = i + 1; k < Defs.size(); ++k)
      if (HashKey(Defs[i].Name) % NamespaceCapacity == HashKey(Defs[k].Name) % NamespaceCapacity)
        return false;
  return true;
}

// Registers one function under the key of its name, replacing the slot's earlier entry.
// Names, groups and descriptions must outlive the program (string literals).
void AddFunction(const TFunctionDef& Def);

// The six libraries in registration order: arithmetic, logic, trigonometry, statistics,
// physics, chess ratings.
std::span<const TFunctionDef> LibArithmetic();
std::span<const TFunctionDef> LibLogic();
std::span<const TFunctionDef> LibGoniometric();
std::span<const TFunctionDef> LibStatistics();
std::span<const TFunctionDef> LibPhysics();
std::span<const TFunctionDef> LibChess();
inline constexpr std::array<std::span<const TFunctionDef> (*)(), 6> Libraries = {
    LibArithmetic, LibLogic, LibGoniometric, LibStatistics, LibPhysics, LibChess};

// The namespace table, filled with the six libraries on first use.
const THashTable<TFunction>& FunctionTable();

// Whether an entry takes Count arguments (either of them may be AnyArgCount).
constexpr bool TakesArgCount(const TFunction& Function, int32_t Count) noexcept {
  return Count == AnyArgCount || Function.ArgCount == AnyArgCount || Function.ArgCount == Count;
}

// The entry of Name (any case) when it takes Count arguments; nullptr otherwise.
const TFunction* FindFunction(std::string_view Name, int32_t Count);
// The same with the name's key already known (Key == HashKey(Name)), as for the operator
// names whose keys are compile-time constants.
const TFunction* FindFunction(std::string_view Name, uint32_t Key, int32_t Count);

// An operator name of the expression language with its key.
struct TOperatorName {
  std::string_view Name;
  uint32_t Key;
  explicit consteval TOperatorName(std::string_view AName) noexcept
      : Name(AName), Key(HashKey(AName)) {}
};

// Calls an entry with the arguments; throws EFramework "Invalid number of function
// arguments." when the entry's ArgCount is not 0..3 or -1 or does not match the arguments.
void CallFunction(const TFunction& Function, std::span<const TVector> Args, TVector& Result);

// Looks Name up with the number of arguments and calls it; an empty Result and false when
// no function matches.
bool CallFunction(std::string_view Name, std::span<const TVector> Args, TVector& Result);
TVector CallFunction(std::string_view Name, std::span<const TVector> Args);
