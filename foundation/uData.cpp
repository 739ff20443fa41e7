/*
 * Gives TObject its run-time class name and implements TData, a growable array of fixed-size raw
 * records in one malloc block. Each record occupies 1 << FItemSh bytes. Count changes go through
 * SetCount, which reallocates only when growing past the capacity or shrinking to nothing. In
 * object mode, the constructor's default, each record holds a TObject pointer that Clear deletes;
 * SetItemSize switches to record mode and is allowed only on an empty list. GetFirst/Next and
 * First/Next share one cursor, FObjectCounter.
 */
#include "foundation/uData.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "foundation/uMath.h"
#include "foundation/uTypes.h"

std::string TObject::ClassName() const { return ClassNameOf(typeid(*this)); }

// Uses the C++ ABI demangler and falls back to the mangled name when it fails; unique_ptr frees
// the returned buffer with free.
std::string TObject::ClassNameOf(const std::type_info& Type) {
  const char* mangled = Type.name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

std::string TObject::ToString() const { return ClassName(); }

// SetItemSize clears FObjects, so object mode is switched on after it, with pointer-sized items.
TData::TData(bool ClearCreated) : FClearCreated(ClearCreated) { SetItemSize(sizeof(void*)); FObjects = true; }

TData::~TData() { Clear(); }

// In object mode each referenced object is deleted, a null entry included as a no-op; then the
// block is freed and the capacity and cursor are reset.
void TData::Clear() {
  if (FObjects) {
    // Each deletion may run arbitrary destructors; read the references first by index.
    for (int32_t i = 0; i < FItemCount; ++i) delete ObjectAt(i);
  }
  std::free(FData);
  FData = nullptr;
  FItemCount = 0;
  FItemAlloc = 0;
  FObjectCounter = 0;
}

// Existing bytes would not fit a new slot size, so only an empty list may change it. The block is
// released and the list leaves object mode. Size 0 allocates no slot bytes, and Insert then
// returns null.
void TData::SetItemSize(uint32_t Size) {
  if (FItemCount > 0) throw EFramework("Item size of a filled list.");
  std::free(FData);
  FData = nullptr;
  FItemAlloc = 0;
  FObjects = false;
  FItemSize = Size;
  FItemSh = Size == 0 ? 0 : static_cast<uint32_t>(CeilLog2(Size));
  FItemMemSize = Size == 0 ? 0 : uint32_t{1} << FItemSh;
}

// Shrinking within the capacity only lowers the count and keeps the bytes. Growing zero-fills the
// new slots when clearing or object mode is on. A failed realloc throws bad_alloc and leaves the
// old block in place.
void TData::SetCount(int32_t NewCount) {
  if (NewCount < 0) throw EFramework("Invalid item count.");
  const int32_t oldCount = FItemCount;
  int32_t newAlloc = NewCount;
  // Within the capacity (and not releasing) the growth rule never reallocates.
  if ((NewCount > FItemAlloc || NewCount == 0) && GrowCapacity(FItemAlloc, newAlloc)) {
    if (newAlloc == 0) {
      std::free(FData);
      FData = nullptr;
    } else if (FItemMemSize > 0) {
      void* block = std::realloc(FData, static_cast<size_t>(newAlloc) << FItemSh);
      if (!block) throw std::bad_alloc();
      FData = static_cast<uint8_t*>(block);
    }
    FItemAlloc = newAlloc;
  }
  FItemCount = NewCount;
  if (NewCount > oldCount && FData && (FClearCreated || FObjects))
    std::memset(Slot(oldCount), 0, static_cast<size_t>(NewCount - oldCount) << FItemSh);
}

void* TData::Add() { return Insert(FItemCount); }

void* TData::Add(const void* P) {
  RequirePointerItems();
  void* item = Add();
  std::memcpy(item, &P, sizeof(P));
  return item;
}

void TData::Add(TObject* NewObject) { Insert(FItemCount, NewObject); }

// Example: on count 2, Insert(5) grows the list to 6 and returns slot 5, with slots 2 to 4
// zero-filled when clearing. Insert(0) moves both items up one slot and clears slot 0.
void* TData::Insert(int32_t Index) {
  if (FItemSize == 0 || Index < 0) return nullptr;
  const int32_t oldCount = FItemCount;
  SetCount(std::max(oldCount, Index) + 1);  // zero-fills the new items past the old end
  if (Index < oldCount) {
    std::memmove(Slot(Index + 1), Slot(Index), static_cast<size_t>(oldCount - Index) << FItemSh);
    if (FClearCreated || FObjects) std::memset(Slot(Index), 0, FItemMemSize);
  }
  return Slot(Index);
}

void TData::Insert(int32_t Index, TObject* Item) {
  RequirePointerItems();
  if (Insert(Index)) StoreObject(Index, Item);
}

void TData::DeleteFirst() { Delete(0); }

void TData::DeleteLast() { Delete(FItemCount - 1); }

// Only the record is removed: an object is not deleted, and the capacity stays.
void TData::Delete(int32_t Index) {
  if (Index < 0 || Index >= FItemCount) return;
  std::memmove(Slot(Index), Slot(Index + 1), static_cast<size_t>(FItemCount - Index - 1) << FItemSh);
  --FItemCount;
}

// Returns null and removes nothing when the list is empty or its first reference is null.
TObject* TData::GetAndDeleteFirst() {
  TObject* first = First();
  if (first) DeleteFirst();
  return first;
}

void TData::Replace(int32_t Index, const void* Item) {
  if (Index < 0 || Index >= FItemCount) return;
  std::memcpy(Slot(Index), Item, FItemSize);
}

void TData::ReplaceObject(int32_t Index, TObject* Item) {
  RequirePointerItems();
  if (Index < 0 || Index >= FItemCount) return;
  StoreObject(Index, Item);
}

void TData::Swap(int32_t I1, int32_t I2) {
  if (I1 < 0 || I1 >= FItemCount || I2 < 0 || I2 >= FItemCount || I1 == I2) return;
  Exchange(Slot(I1), Slot(I2), FItemSize);
}

void* TData::Get(int32_t Index) const {
  if (Index < 0 || Index >= FItemCount || !FData) return nullptr;
  return Slot(Index);
}

TObject* TData::GetObject(int32_t Index) const {
  RequirePointerItems();
  if (Index < 0 || Index >= FItemCount) return nullptr;
  return ObjectAt(Index);
}

void* TData::GetFirst() {
  FObjectCounter = 0;
  return Get(0);
}

void* TData::GetLast() const { return Get(FItemCount - 1); }

// Steps by the slot size and yields null once the shared cursor reaches the count; P is expected
// to come from GetFirst or an earlier Next.
void TData::Next(void*& P) {
  ++FObjectCounter;
  if (!P || FObjectCounter >= FItemCount)
    P = nullptr;
  else
    P = static_cast<uint8_t*>(P) + FItemMemSize;
}

TObject* TData::First() {
  FObjectCounter = 0;
  return GetObject(0);
}

TObject* TData::Next() {
  ++FObjectCounter;
  return GetObject(FObjectCounter);
}

// Forms: "ItemSize: N, ItemCount: C" (or "VariableSize, ItemCount: C"), followed in object
// mode by ", Items: " and each object's text (null for an empty reference) separated by ",",
// and in record mode with 4-byte items the same with each item's signed value. An empty list
// ends in "Items:".
std::string TData::ToString() const {
  // Example on a 64-bit build: an object list holding A and a null entry gives "ItemSize: 8,
  // ItemCount: 2, Items: A,null".
  std::string s = FItemSize == 0 ? std::string("VariableSize") : "ItemSize: " + std::to_string(FItemSize);
  s += ", ItemCount: " + std::to_string(FItemCount);
  const bool listObjects = FObjects;
  const bool listValues = !FObjects && FItemSize == 4;
  if (!listObjects && !listValues) return s;
  s += ", Items: ";
  for (int32_t i = 0; i < FItemCount; ++i) {
    if (listObjects) {
      const TObject* object = ObjectAt(i);
      s += object ? object->ToString() : std::string("null");
    } else {
      int32_t value = 0;
      std::memcpy(&value, Slot(i), sizeof(value));
      s += std::to_string(value);
    }
    s += ',';
  }
  s.pop_back();
  return s;
}

// Copies the stored pointer out of the slot's bytes.
TObject* TData::ObjectAt(int32_t Index) const {
  TObject* object = nullptr;
  std::memcpy(&object, Slot(Index), sizeof(object));
  return object;
}

void TData::StoreObject(int32_t Index, const void* Ref) { std::memcpy(Slot(Index), &Ref, sizeof(Ref)); }

// Calls that store or read references need slots at least as large as a pointer.
void TData::RequirePointerItems() const {
  if (FItemSize < sizeof(void*)) throw EFramework("Items too small for references.");
}
