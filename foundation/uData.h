// TData: the framework's general container, a growable array of fixed-size items in one
// memory block, used either as a list of owned objects or as a list of plain records.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

// Base of the objects a TData list can own: a virtual destructor, a class name and a text.
class TObject {
 public:
  virtual ~TObject() = default;
  // The dynamic class name ("TDTimer").
  std::string ClassName() const;
  // The readable name of a class ("TDTimer").
  static std::string ClassNameOf(const std::type_info& Type);
  // A diagnostic text; the class name unless a class says more.
  virtual std::string ToString() const;
};

// A list in one block of power-of-two slots: item i lives at Data + i * ItemMemSize.
//
// Object mode (a fresh list): each item is a TObject pointer owned by the list; Clear and the
// destructor delete them. Setting ItemSize (on an empty list) turns it into a record list for
// good: items are raw bytes that are copied with memcpy, so only trivially copyable records
// belong there. Capacity follows GrowCapacity (uMath.h): 1..8 items allocate 8, 9 allocate 16.
//
// Iteration idiom:  for (auto* P = L.GetFirst<TRec>(); P; L.Next(P)) { ... }
class TData : public TObject {
 public:
  // Empty object list. ClearCreated: newly counted and inserted items are zero-filled.
  explicit TData(bool ClearCreated = true);
  ~TData() override;
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  // Object mode: deletes every referenced object (in order, nulls skipped). Releases the
  // block; count and capacity become 0.
  void Clear();

  // Appends an item (zero-filled when ClearCreated); its address, null when ItemSize is 0.
  void* Add();
  // Appends an item and stores the pointer P in its first bytes; the item's address.
  void* Add(const void* P);
  // Appends an item holding the object reference (owned in object mode).
  void Add(TObject* NewObject);
  // Makes room at Index (0 <= Index; past the end the list grows to Index + 1 items) and
  // returns the item's address; null when ItemSize is 0 or Index < 0.
  void* Insert(int32_t Index);
  // Inserts the object reference at Index.
  void Insert(int32_t Index, TObject* Item);
  // Sets the count; the block grows by the growth rule and is released at 0. New items are
  // zero-filled when ClearCreated is set (always in object mode, so no stale reference is owned).
  void SetCount(int32_t NewCount);

  // Remove one item, moving the later slots down; the capacity stays. In object mode the
  // removed object is not deleted (the caller takes it). Indexes outside the list do nothing.
  void DeleteFirst();
  void DeleteLast();
  void Delete(int32_t Index);
  // First(); when that gave an object, DeleteFirst. The object (now the caller's) or null.
  TObject* GetAndDeleteFirst();

  // Copies ItemSize bytes from Item over item Index; nothing outside the list.
  void Replace(int32_t Index, const void* Item);
  // Stores the object reference at Index without deleting the old one; nothing outside the list.
  void ReplaceObject(int32_t Index, TObject* Item);
  // Exchanges the ItemSize bytes of two items; nothing when either is outside the list.
  void Swap(int32_t I1, int32_t I2);

  // Address of item Index; null outside 0..Count-1.
  void* Get(int32_t Index) const;
  template <class T>
  T* Get(int32_t Index) const {
    return static_cast<T*>(Get(Index));
  }
  // The object reference at Index; null outside the list.
  TObject* GetObject(int32_t Index) const;

  // Resets the iteration position to 0 and returns Get(0).
  void* GetFirst();
  template <class T>
  T* GetFirst() {
    return static_cast<T*>(GetFirst());
  }
  // Get(Count - 1); null for an empty list.
  void* GetLast() const;
  // Pointer iteration: advances the position and moves P one slot on; null past the last item.
  void Next(void*& P);
  template <class T>
  void Next(T*& P) {
    void* p = P;
    Next(p);
    P = static_cast<T*>(p);
  }
  // Object iteration: resets the position; the object at item 0 or null.
  TObject* First();
  // Advances the position; the object there or null past the end.
  TObject* Next();

  bool IsEmpty() const { return FItemCount == 0; }
  // "ItemSize: 8, ItemCount: 2, Items: a,b"; see the .cpp for the forms.
  std::string ToString() const override;

  int32_t Count() const { return FItemCount; }
  int32_t Capacity() const { return FItemAlloc; }
  uint32_t ItemSize() const { return FItemSize; }
  // Turns the list into a record list of items of Size bytes; throws EFramework when the
  // list holds items (their slots would be misread).
  void SetItemSize(uint32_t Size);
  uint32_t ItemSh() const { return FItemSh; }
  uint32_t ItemMemSize() const { return FItemMemSize; }
  int32_t Index() const { return FObjectCounter; }
  bool ClearCreated() const { return FClearCreated; }
  bool Objects() const { return FObjects; }
  // The item block (null when nothing is allocated).
  void* Data() const { return FData; }

 private:
  uint8_t* Slot(int32_t Index) const { return FData + (static_cast<size_t>(Index) << FItemSh); }
  TObject* ObjectAt(int32_t Index) const;
  void StoreObject(int32_t Index, const void* Ref);
  void RequirePointerItems() const;

  uint8_t* FData = nullptr;
  bool FClearCreated;
  bool FObjects = true;
  uint32_t FItemSize = sizeof(void*);
  uint32_t FItemSh = 0;
  uint32_t FItemMemSize = 0;
  int32_t FItemCount = 0;
  int32_t FItemAlloc = 0;
  int32_t FObjectCounter = 0;
};
