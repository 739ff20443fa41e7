/*
 * Tests TData, a growable list whose items are either owned TObject pointers or raw records of one
 * size, by filling lists and checking counts, capacities, slot spacing, contents and a deletion
 * log. A fresh TData is an object list that deletes its objects on Clear and on destruction, and
 * calling SetItemSize makes it a record list that deletes nothing. TProbe writes its name into a
 * shared vector when it is destroyed, so ownership shows up as log entries in deletion order.
 * FillInts and Ints write and read the int32 record lists most tests use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/uData.h"
#include "foundation/uTypes.h"

namespace {

// An owned object that records its deletion in a shared log.
class TProbe : public TObject {
 public:
  // Log is held by reference, so it must outlive every probe; each test declares its log before
  // any list that owns probes.
  TProbe(std::string Name, std::vector<std::string>& Log) : FName(std::move(Name)), FLog(Log) {}
  // The destructor is the only writer to the log, so an entry means the probe was deleted and the
  // entry order is the deletion order.
  ~TProbe() override { FLog.push_back(FName); }
  std::string ToString() const override { return FName; }

 private:
  std::string FName;
  std::vector<std::string>& FLog;
};

// Turns List into a record list of int32 values holding Values.
void FillInts(TData& List, const std::vector<int32_t>& Values) {
  // SetItemSize throws once the list holds items, so List must be empty when this is called.
  List.SetItemSize(sizeof(int32_t));
  // Add with no argument returns the address of the new slot, which is written through as an
  // int32.
  for (int32_t v : Values) *static_cast<int32_t*>(List.Add()) = v;
}

std::vector<int32_t> Ints(TData& List) {
  std::vector<int32_t> values;
  // The pointer iterator sets p to null after the last item, which ends the loop.
  for (auto* p = List.GetFirst<int32_t>(); p; List.Next(p)) values.push_back(*p);
  return values;
}

TEST(DataTest, FreshListIsAnObjectListThatDeletesItsObjectsInOrder) {
  std::vector<std::string> log;
  TData list;
  // A default list starts as an object list whose items are pointer-sized.
  EXPECT_TRUE(list.Objects());
  EXPECT_EQ(list.ItemSize(), sizeof(void*));
  list.Add(new TProbe("a", log));
  list.Add(static_cast<TObject*>(nullptr));  // nulls are skipped
  list.Add(new TProbe("b", log));
  list.Clear();
  // Clear deleted the two probes in list order, and the null entry produced no log line.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.Count(), 0);
  // Clear also frees the block: capacity drops to zero and Data becomes null.
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Data(), nullptr);
}

TEST(DataTest, DestructorDeletesOwnedObjects) {
  std::vector<std::string> log;
  {
    TData list;
    list.Add(new TProbe("x", log));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"x"}));
}

TEST(DataTest, RecordListNeverDeletes) {
  std::vector<std::string> log;
  TProbe probe("kept", log);
  TData list;
  list.SetItemSize(sizeof(void*));  // the same size still makes it a record list for good
  EXPECT_FALSE(list.Objects());
  list.Add(static_cast<const void*>(&probe));
  list.Clear();
  // Clear on a record list leaves the probe alive, so nothing is logged.
  EXPECT_TRUE(log.empty());
}

TEST(DataTest, ItemSizeOfAFilledListIsRefused) {
  TData list;
  FillInts(list, {1});
  // Changing the item size of a list with items throws EFramework; after Clear the same call
  // succeeds.
  EXPECT_THROW(list.SetItemSize(8), EFramework);
  list.Clear();
  list.SetItemSize(8);
  EXPECT_EQ(list.ItemSize(), 8u);
}

TEST(DataTest, SlotsArePowersOfTwo) {
  struct TCase {
    uint32_t Size, Sh, MemSize;
  };
  // Each item takes the next power of two at or above its size, with Sh as the shift: 12 bytes
  // need 16 with shift 4, 20 need 32 with shift 5, 33 need 64 with shift 6.
  for (const TCase& c : std::vector<TCase>{{1, 0, 1}, {4, 2, 4}, {12, 4, 16}, {16, 4, 16}, {20, 5, 32}, {33, 6, 64}}) {
    TData list;
    list.SetItemSize(c.Size);
    EXPECT_EQ(list.ItemSh(), c.Sh) << c.Size;
    EXPECT_EQ(list.ItemMemSize(), c.MemSize) << c.Size;
    list.SetCount(3);
    // Items 0 and 2 are two slots apart, so the distance is twice the slot size, 32 bytes for
    // 12-byte items.
    EXPECT_EQ(static_cast<uint8_t*>(list.Get(2)) - static_cast<uint8_t*>(list.Get(0)), 2 * static_cast<ptrdiff_t>(c.MemSize));
  }
}

TEST(DataTest, CapacityFollowsTheGrowthRule) {
  TData list;
  list.SetItemSize(4);
  struct TStep {
    int32_t Count, Capacity;
  };
  // 9 items give 16; shrinking keeps the block; 0 releases it.
  for (const TStep& s : std::vector<TStep>{{1, 8}, {8, 8}, {9, 16}, {3, 16}, {17, 32}, {0, 0}, {2, 8}}) {
    // The steps run on one list, so each capacity depends on the one before: 9 after 8 doubles to
    // 16, 3 keeps 16, 17 gives 32, 0 releases the block and 2 starts again at 8.
    list.SetCount(s.Count);
    EXPECT_EQ(list.Count(), s.Count);
    EXPECT_EQ(list.Capacity(), s.Capacity) << "count " << s.Count;
  }
  TData added;
  added.SetItemSize(4);
  // Nine single Adds reach the same capacity of 16 as SetCount(9).
  for (int i = 0; i < 9; ++i) added.Add();
  EXPECT_EQ(added.Capacity(), 16);
  added.SetCount(0);
  EXPECT_EQ(added.Data(), nullptr);
  EXPECT_THROW(added.SetCount(-1), EFramework);
}

TEST(DataTest, NewItemsAreZeroFilledWhenClearCreated) {
  for (bool clear : {true, false}) {
    // The constructor argument decides whether slots that come back into the list are zero-filled.
    TData list(clear);
    EXPECT_EQ(list.ClearCreated(), clear);
    list.SetItemSize(4);
    list.SetCount(4);
    // Fills all four slots with 0xAB bytes so stale contents can be told from zeroes.
    std::memset(list.Data(), 0xAB, 4 * 4);
    list.SetCount(1);
    list.SetCount(4);  // items 1..3 come back into the list
    int32_t v = 0;
    std::memcpy(&v, list.Get(3), 4);
    // With clearing off, shrinking to 1 and growing back to 4 inside the kept block exposes the
    // old 0xAB bytes.
    EXPECT_EQ(static_cast<uint32_t>(v), clear ? 0u : 0xABABABABu);
  }
}

TEST(DataTest, GetOutsideTheListIsNull) {
  TData list;
  FillInts(list, {10, 20, 30});
  // Indexes below zero or at Count give null rather than throwing.
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Get(3), nullptr);
  ASSERT_NE(list.Get(2), nullptr);
  EXPECT_EQ(*list.Get<int32_t>(2), 30);
  EXPECT_EQ(*static_cast<int32_t*>(list.GetLast()), 30);
  TData empty;
  EXPECT_EQ(empty.GetLast(), nullptr);
  EXPECT_EQ(empty.GetFirst(), nullptr);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(DataTest, InsertMovesLaterItemsUpAndGrowsPastTheEnd) {
  TData list;
  FillInts(list, {1, 2, 3});
  *static_cast<int32_t*>(list.Insert(1)) = 9;
  // Insert at 1 shifts 2 and 3 up one slot and returns the freed slot for the new value.
  EXPECT_EQ(Ints(list), (std::vector<int32_t>{1, 9, 2, 3}));

  TData two;
  FillInts(two, {1, 2});
  *static_cast<int32_t*>(two.Insert(5)) = 7;
  // Inserting at 5 in a two-item list grows it to six items; the test expects zeros in the gap at
  // 2 to 4 and the value at 5.
  EXPECT_EQ(two.Count(), 6);
  EXPECT_EQ(Ints(two), (std::vector<int32_t>{1, 2, 0, 0, 0, 7}));
  // A negative index returns null and leaves the count at six.
  EXPECT_EQ(two.Insert(-1), nullptr);
  EXPECT_EQ(two.Count(), 6);

  TData variable;
  // Item size 0 makes a variable-size list, in which Insert and Add return null.
  variable.SetItemSize(0);
  EXPECT_EQ(variable.Insert(0), nullptr);
  EXPECT_EQ(variable.Add(), nullptr);
}

TEST(DataTest, DeleteVariantsKeepCapacityAndIgnoreOutsideIndexes) {
  struct TCase {
    const char* Name;
    void (*Op)(TData&);
    std::vector<int32_t> Expected;
  };
  // Each case starts from a fresh list of 1 to 4; out-of-range deletes change nothing, and
  // capacity stays at the 8 the four Adds gave.
  const std::vector<TCase> cases = {
      {"DeleteFirst", [](TData& l) { l.DeleteFirst(); }, {2, 3, 4}},
      {"DeleteLast", [](TData& l) { l.DeleteLast(); }, {1, 2, 3}},
      {"Delete(1)", [](TData& l) { l.Delete(1); }, {1, 3, 4}},
      {"Delete(4)", [](TData& l) { l.Delete(4); }, {1, 2, 3, 4}},
      {"Delete(-1)", [](TData& l) { l.Delete(-1); }, {1, 2, 3, 4}},
  };
  for (const TCase& c : cases) {
    TData list;
    FillInts(list, {1, 2, 3, 4});
    c.Op(list);
    EXPECT_EQ(Ints(list), c.Expected) << c.Name;
    EXPECT_EQ(list.Capacity(), 8) << c.Name;
  }
  TData empty;
  empty.SetItemSize(4);
  // DeleteLast on an empty list does nothing.
  empty.DeleteLast();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(DataTest, DeletedObjectStaysAliveAndIsNotOwnedAgain) {
  std::vector<std::string> log;
  auto* kept = new TProbe("kept", log);
  {
    TData list;
    list.Add(new TProbe("a", log));
    list.Add(kept);
    // Delete removes only the pointer: the probe is not deleted, and the caller owns it from here.
    list.Delete(1);
    EXPECT_TRUE(log.empty());
    list.SetCount(2);  // the vacated slot returns empty, not holding "kept" again
    EXPECT_EQ(list.GetObject(1), nullptr);
  }
  // Destruction deletes only a; kept was handed back by Delete and is deleted by the test.
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  delete kept;
}

TEST(DataTest, GetAndDeleteFirstHandsTheObjectOver) {
  std::vector<std::string> log;
  TData list;
  auto* a = new TProbe("a", log);
  list.Add(a);
  list.Add(new TProbe("b", log));
  // GetAndDeleteFirst returns the first object without deleting it and shifts b down to index 0.
  TObject* first = list.GetAndDeleteFirst();
  EXPECT_EQ(first, a);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetObject(0)->ToString(), "b");
  delete first;
  list.Clear();
  EXPECT_EQ(list.GetAndDeleteFirst(), nullptr);
  // a was deleted by the test and b by Clear.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(DataTest, ReplaceSwapAndReplaceObject) {
  struct TRec {
    int32_t A, B, C;  // 12 bytes in a 16-byte slot
  };
  TData list;
  list.SetItemSize(sizeof(TRec));
  *static_cast<TRec*>(list.Add()) = {1, 2, 3};
  *static_cast<TRec*>(list.Add()) = {4, 5, 6};
  const TRec r{7, 8, 9};
  // Replace copies the record into the slot; index 2 equals Count, so it is outside.
  list.Replace(0, &r);
  list.Replace(2, &r);  // outside: nothing
  EXPECT_EQ(list.Get<TRec>(0)->C, 9);
  list.Swap(0, 1);
  EXPECT_EQ(list.Get<TRec>(0)->A, 4);
  EXPECT_EQ(list.Get<TRec>(1)->A, 7);
  list.Swap(0, 5);  // outside: nothing
  EXPECT_EQ(list.Get<TRec>(0)->A, 4);
  EXPECT_EQ(list.Count(), 2);

  std::vector<std::string> log;
  TData objects;
  auto* old = new TProbe("old", log);
  objects.Add(old);
  // ReplaceObject stores the new pointer without deleting the old one, so the log stays empty and
  // the test deletes old itself.
  objects.ReplaceObject(0, new TProbe("new", log));
  objects.ReplaceObject(3, old);  // outside: nothing
  EXPECT_EQ(objects.GetObject(0)->ToString(), "new");
  EXPECT_TRUE(log.empty());
  delete old;
}

TEST(DataTest, ObjectIterationAndInsertOfObjects) {
  std::vector<std::string> log;
  TData list;
  list.Add(new TProbe("b", log));
  // Insert of an object places it at the index; inserting at 2 in a two-item list appends.
  list.Insert(0, new TProbe("a", log));
  list.Insert(2, new TProbe("c", log));
  std::string seen;
  // First and Next walk with the list's own cursor, and Next returns null past the last item.
  for (TObject* o = list.First(); o; o = list.Next()) seen += o->ToString();
  EXPECT_EQ(seen, "abc");
  // The cursor ends at 3, one past the last index.
  EXPECT_EQ(list.Index(), 3);
  TData empty;
  EXPECT_EQ(empty.First(), nullptr);
}

TEST(DataTest, PointerIterationVisitsEveryItemOnce) {
  TData list;
  FillInts(list, {5, 6, 7});
  EXPECT_EQ(Ints(list), (std::vector<int32_t>{5, 6, 7}));
  // Each Next(p) moves p one slot forward; past the last item it sets p to null.
  void* p = list.GetFirst();
  list.Next(p);
  list.Next(p);
  EXPECT_EQ(*static_cast<int32_t*>(p), 7);
  list.Next(p);
  EXPECT_EQ(p, nullptr);
}

TEST(DataTest, PointerItemsNeedRoomForAReference) {
  TData small;
  small.SetItemSize(4);
  int x = 0;
  // A four-byte slot cannot hold a pointer, so adding a pointer or reading an object throws, and
  // the list stays empty.
  EXPECT_THROW(small.Add(static_cast<const void*>(&x)), EFramework);
  EXPECT_THROW(small.GetObject(0), EFramework);
  EXPECT_EQ(small.Count(), 0);
}

TEST(DataTest, ToStringForms) {
  std::vector<std::string> log;
  TData objects;
  // Object lists print each item's ToString with null shown as null; int lists print their values.
  EXPECT_EQ(objects.ToString(), "ItemSize: 8, ItemCount: 0, Items:");
  objects.Add(new TProbe("alpha", log));
  objects.Add(static_cast<TObject*>(nullptr));
  objects.Add(new TProbe("beta", log));
  EXPECT_EQ(objects.ToString(), "ItemSize: 8, ItemCount: 3, Items: alpha,null,beta");

  TData ints;
  FillInts(ints, {3, -4});
  EXPECT_EQ(ints.ToString(), "ItemSize: 4, ItemCount: 2, Items: 3,-4");
  TData emptyInts;
  emptyInts.SetItemSize(4);
  EXPECT_EQ(emptyInts.ToString(), "ItemSize: 4, ItemCount: 0, Items:");

  TData records;
  records.SetItemSize(12);
  records.SetCount(2);
  // Records of other sizes print no items, and a variable-size list prints only its count.
  EXPECT_EQ(records.ToString(), "ItemSize: 12, ItemCount: 2");
  TData variable;
  variable.SetItemSize(0);
  EXPECT_EQ(variable.ToString(), "VariableSize, ItemCount: 0");
}

TEST(DataTest, ObjectDefaultTextIsItsClassName) {
  TData inner;
  // ClassName gives the type name, and TObject's default ToString returns it.
  EXPECT_EQ(inner.ClassName(), "TData");
  TObject plain;
  EXPECT_EQ(plain.ToString(), "TObject");
}

}  // namespace
