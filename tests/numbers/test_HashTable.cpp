#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "numbers/uHashTable.h"
#include "numbers/uNamespace.h"

namespace {

TEST(HashTable, KeyOfNames) {
  const struct {
    std::string_view Name;
    uint32_t Key;
  } Cases[] = {
      {"", 0},
      {"A", 65},
      {"a", 65},
      {"AB", 65 * 31 + 66},
      {"sin", 82104},
      {"SIN", 82104},
      {"sIn", 82104},
      {"ABCDEFGHIJKLMNOP", 2475544840u},  // wraps around 32 bits
      {"abcdefghijklmnop", 2475544840u},
      {"\xC3\xA9", 0xE9},                 // U+00E9 is one code unit and keeps its case
      {"\xF0\x9F\x98\x80", 1772899},      // U+1F600 is a surrogate pair
      {"\xFF", 0xFF},                     // a malformed byte counts as itself
      {"\xC3", 0xC3},                     // so does a cut sequence
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(HashKey(Case.Name), Case.Key);
  }
}

TEST(HashTable, OneSlotPerKeyWithoutProbing) {
  THashTable<int> Table(10);
  EXPECT_EQ(Table.Capacity(), 10);
  EXPECT_EQ(Table.Count(), 0);
  Table.Add(3, 30);
  ASSERT_NE(Table.Find(3), nullptr);
  EXPECT_EQ(*Table.Find(3), 30);
  EXPECT_EQ(Table.Find(13), nullptr);  // same slot, other key
  EXPECT_EQ(Table.Find(4), nullptr);
  EXPECT_EQ(Table.FindNext(), nullptr);

  Table.Add(13, 130);  // replaces the record of slot 3
  EXPECT_EQ(Table.Find(3), nullptr);
  ASSERT_NE(Table.Find(13), nullptr);
  EXPECT_EQ(*Table.Find(13), 130);
  EXPECT_EQ(Table.Count(), 1);

  Table.Add(0xFFFFFFFFu, 7);  // slot 4294967295 mod 10 = 5
  EXPECT_EQ(Table.Count(), 2);
  EXPECT_EQ(Table.GetUsedKeyIndexes(), (std::vector<int32_t>{3, 5}));
  EXPECT_DOUBLE_EQ(Table.LoadFactor(), 0.2);
}

// The slot is the key modulo the capacity for every key, however it is computed.
TEST(HashTable, SlotIsKeyModuloCapacity) {
  std::mt19937 Random(7);
  for (const int32_t Capacity : {1, 2, 3, 7, 10, 641, 10240, 65521, 999983, 1 << 20}) {
    const THashTable<char> Table(Capacity);
    const auto C = static_cast<uint32_t>(Capacity);
    std::vector<uint32_t> Keys = {0u, 1u, C - 1, C, C + 1, 2 * C - 1, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                  0x80000000u, 0x7FFFFFFFu};
    for (int i = 0; i < 2000; ++i) Keys.push_back(static_cast<uint32_t>(Random()));
    for (const uint32_t Key : Keys)
      ASSERT_EQ(Table.SlotOf(Key), static_cast<int32_t>(Key % C))
          << "key " << Key << ", capacity " << Capacity;
  }
}

TEST(HashTable, GetByIndexWithinCapacityOnly) {
  THashTable<int> Table(4);
  Table.Add(6, 60);
  const struct {
    int32_t Index;
    const int* Expected;
  } Cases[] = {{-1, nullptr}, {4, nullptr}, {100, nullptr}};
  for (const auto& Case : Cases) EXPECT_EQ(Table.Get(Case.Index), Case.Expected) << Case.Index;
  ASSERT_NE(Table.Get(2), nullptr);
  EXPECT_EQ(*Table.Get(2), 60);
  ASSERT_NE(Table.Get(0), nullptr);
  EXPECT_EQ(*Table.Get(0), 0);
}

TEST(HashTable, ClearEmptiesEverySlot) {
  THashTable<int> Table(8);
  for (uint32_t Key : {1u, 2u, 3u}) Table.Add(Key, 1);
  Table.Clear();
  EXPECT_EQ(Table.Count(), 0);
  EXPECT_TRUE(Table.GetUsedKeyIndexes().empty());
  EXPECT_EQ(Table.Find(1), nullptr);
  EXPECT_DOUBLE_EQ(Table.LoadFactor(), 0.0);
}

TEST(HashTable, WithoutSlotsNothingIsStored) {
  THashTable<int> Table(0);
  Table.Add(5, 1);
  EXPECT_EQ(Table.Find(5), nullptr);
  EXPECT_EQ(Table.Count(), 0);
  EXPECT_DOUBLE_EQ(Table.LoadFactor(), 1.0);
}

// The namespace holds every function of every library, each name in a slot of its own.
TEST(HashTable, EveryRegisteredNameHasItsOwnSlot) {
  const THashTable<TFunction>& Table = FunctionTable();
  EXPECT_EQ(Table.Capacity(), 10240);
  std::set<int32_t> Slots;
  int32_t Total = 0;
  for (auto Library : Libraries) {
    for (const TFunctionDef& Def : Library()) {
      SCOPED_TRACE(Def.Name);
      ++Total;
      const int32_t Slot = Table.SlotOf(HashKey(Def.Name));
      EXPECT_TRUE(Slots.insert(Slot).second) << "slot " << Slot << " taken twice";
      const TFunction* Entry = Table.Find(HashKey(Def.Name));
      ASSERT_NE(Entry, nullptr);
      EXPECT_EQ(Entry->Name, Def.Name);
      EXPECT_EQ(Entry->Group, Def.Group);
      EXPECT_EQ(Entry->ArgCount, Def.ArgCount);
    }
  }
  EXPECT_GE(Table.Count(), Total);
  // 33 arithmetic, 9 logic, 12 trigonometry, 13 statistics, 1 physics, 5 chess functions
  EXPECT_EQ(Total, 73);
}

}  // namespace
