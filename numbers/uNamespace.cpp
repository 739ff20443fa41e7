#include "numbers/uNamespace.h"

#include "foundation/uTypes.h"

namespace {

void Put(THashTable<TFunction>& Table, const TFunctionDef& Def) {
  Table.Add(HashKey(Def.Name),
            TFunction{Def.Name, Def.Group, Def.ArgCount, Def.Address, Def.Description});
}

// The table is created on first use and filled with the libraries in their order.
THashTable<TFunction>& Table() {
  static THashTable<TFunction> Instance = [] {
    THashTable<TFunction> T(NamespaceCapacity);
    for (auto Library : Libraries)
      for (const TFunctionDef& Def : Library()) Put(T, Def);
    return T;
  }();
  return Instance;
}

// Bytes that differ only in the case bit (0x20) are the same when they are an ASCII letter.
bool SameNameIgnoringCase(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto Diff = static_cast<unsigned char>(a ^ static_cast<unsigned char>(B[i]));
    if (Diff == 0) continue;
    const auto Lower = static_cast<unsigned char>(a | 0x20);
    if (Diff != 0x20 || Lower < 'a' || Lower > 'z') return false;
  }
  return true;
}

[[noreturn]] void InvalidArgumentCount() {
  throw EFramework("Invalid number of function arguments.");
}

}  // namespace

void AddFunction(const TFunctionDef& Def) { Put(Table(), Def); }

const THashTable<TFunction>& FunctionTable() { return Table(); }

// Besides the key, the stored name must match too, so that an unknown name whose key
// equals a registered one's is not taken for that function.
const TFunction* FindFunction(std::string_view Name, uint32_t Key, int32_t Count) {
  const TFunction* F = Table().Find(Key);
  if (F == nullptr || F->Name.empty() || !SameNameIgnoringCase(F->Name, Name)) return nullptr;
  return TakesArgCount(*F, Count) ? F : nullptr;
}

const TFunction* FindFunction(std::string_view Name, int32_t Count) {
  return FindFunction(Name, HashKey(Name), Count);
}

void CallFunction(const TFunction& Function, std::span<const TVector> Args, TVector& Result) {
  const auto N = static_cast<int32_t>(Args.size());
  if (Function.ArgCount != AnyArgCount && Function.ArgCount != N) InvalidArgumentCount();
  Result.Clear();
  switch (Function.ArgCount) {
    case 0:
      Function.Address.F0(Result);
      break;
    case 1:
      Function.Address.F1(Args[0], Result);
      break;
    case 2:
      Function.Address.F2(Args[0], Args[1], Result);
      break;
    case 3:
      Function.Address.F3(Args[0], Args[1], Args[2], Result);
      break;
    case AnyArgCount:
      Function.Address.FN(Args.data(), N - 1, Result);
      break;
    default:
      InvalidArgumentCount();
  }
}

bool CallFunction(std::string_view Name, std::span<const TVector> Args, TVector& Result) {
  const TFunction* F = FindFunction(Name, static_cast<int32_t>(Args.size()));
  if (F == nullptr) {
    Result.Clear();
    return false;
  }
  CallFunction(*F, Args, Result);
  return true;
}

TVector CallFunction(std::string_view Name, std::span<const TVector> Args) {
  TVector Result;
  CallFunction(Name, Args, Result);
  return Result;
}
