// Fixed-size hash table of records by 32-bit key: one slot per key modulo the capacity, no
// probing, no growth; adding into an occupied slot replaces its record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Key of a name: h := h * 31 + code unit over the name in capital letters (wrapping, from
// 0). The UTF-8 name is read as UTF-16 code units (a surrogate pair above U+FFFF); a
// malformed byte counts as the unit of its own value. Only ASCII letters change case.
constexpr uint32_t HashKey(std::string_view Name) noexcept {
  uint32_t h = 0;
  const size_t n = Name.size();
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(Name[i]);
    if (b < 0x80) {  // the common case: one ASCII code unit
      h = h * 31u + (b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b);
      ++i;
      continue;
    }
    // Continuation bytes of the sequence that b starts; -1 when b cannot start one.
    int32_t Extra = b >= 0xF8   ? -1
                    : b >= 0xF0 ? 3
                    : b >= 0xE0 ? 2
                    : b >= 0xC0 ? 1
                                : -1;
    uint32_t Cp = b & (0x7Fu >> (Extra > 0 ? Extra + 1 : 0));
    bool Valid = Extra >= 0 && i + static_cast<size_t>(Extra) < n;
    for (int32_t k = 1; Valid && k <= Extra; ++k) {
      const auto c = static_cast<unsigned char>(Name[i + static_cast<size_t>(k)]);
      Valid = (c & 0xC0) == 0x80;
      Cp = (Cp << 6) | (c & 0x3Fu);
    }
    if (!Valid) {
      Cp = b;
      Extra = 0;
    }
    if (Cp >= 'a' && Cp <= 'z') Cp -= 'a' - 'A';
    if (Cp >= 0x10000) {
      h = h * 31u + (0xD800u + ((Cp - 0x10000u) >> 10));
      h = h * 31u + (0xDC00u + ((Cp - 0x10000u) & 0x3FFu));
    } else {
      h = h * 31u + Cp;
    }
    i += static_cast<size_t>(Extra) + 1;
  }
  return h;
}

template <typename TValue>
class THashTable {
 public:
  // Sizes the key and value lists to InitialCapacity slots.
  explicit THashTable(int32_t InitialCapacity)
      : FCapacity(InitialCapacity < 0 ? 0 : InitialCapacity),
        FModMagic(FCapacity == 0 ? 0 : UINT64_MAX / static_cast<uint32_t>(FCapacity) + 1),
        FKeys(static_cast<size_t>(FCapacity), 0),
        FValues(static_cast<size_t>(FCapacity)) {}

  int32_t Count() const noexcept { return FCount; }
  int32_t Capacity() const noexcept { return FCapacity; }

  // Slot of a key: Key modulo Capacity, by two multiplications instead of a division
  // (exact for every 32-bit key and capacity, D. Lemire's "faster remainder by direct
  // computation"). Only for a capacity above 0.
  int32_t SlotOf(uint32_t Key) const noexcept {
    const uint64_t Fraction = FModMagic * Key;
    return static_cast<int32_t>(
        (static_cast<unsigned __int128>(Fraction) * static_cast<uint32_t>(FCapacity)) >> 64);
  }

  // Stores key and a copy of Data in the key's slot, replacing whatever was there.
  void Add(uint32_t Key, const TValue& Data) {
    if (FCapacity == 0) return;
    const int32_t Slot = SlotOf(Key);
    if (FKeys[Slot] == 0 && Key != 0) ++FCount;
    if (FKeys[Slot] != 0 && Key == 0) --FCount;
    FKeys[Slot] = Key;
    FValues[Slot] = Data;
  }

  // The record in the key's slot when the stored key equals Key, else nullptr.
  const TValue* Find(uint32_t Key) const noexcept {
    if (FCapacity == 0) return nullptr;
    const int32_t Slot = SlotOf(Key);
    return FKeys[Slot] == Key ? &FValues[Slot] : nullptr;
  }

  // Keys are unique per slot, so there is never a further match.
  const TValue* FindNext() const noexcept { return nullptr; }

  // The record of a slot; nullptr outside 0..Capacity - 1.
  const TValue* Get(int32_t Index) const noexcept {
    return Index >= 0 && Index < FCapacity ? &FValues[Index] : nullptr;
  }

  uint32_t KeyAt(int32_t Index) const noexcept {
    return Index >= 0 && Index < FCapacity ? FKeys[Index] : 0;
  }

  // Slots whose key is not 0, in slot order.
  std::vector<int32_t> GetUsedKeyIndexes() const {
    std::vector<int32_t> Result;
    Result.reserve(static_cast<size_t>(FCount));
    for (int32_t i = 0; i < FCapacity; ++i)
      if (FKeys[i] != 0) Result.push_back(i);
    return Result;
  }

  // Count / Capacity; 1 for a table without slots.
  double LoadFactor() const noexcept {
    return FCapacity == 0 ? 1.0 : static_cast<double>(FCount) / FCapacity;
  }

  void Clear() {
    std::fill(FKeys.begin(), FKeys.end(), 0u);
    std::fill(FValues.begin(), FValues.end(), TValue{});
    FCount = 0;
  }

 private:
  int32_t FCount = 0;
  int32_t FCapacity;
  uint64_t FModMagic;  // 2^64 / Capacity rounded up, for SlotOf
  std::vector<uint32_t> FKeys;
  std::vector<TValue> FValues;
};
