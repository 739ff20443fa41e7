// inih handlers shared by the settings benchmarks: one that only counts the keys, and one that
// builds the structure the settings file keeps (sections in file order, each with its name and
// value pairs).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct TStoredSection {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Keys;
};

// User points at an int64_t key count.
inline int CountHandler(void* User, const char*, const char*, const char*) {
  ++*static_cast<int64_t*>(User);
  return 1;
}

// User points at a std::vector<TStoredSection>; inih reports the section of every key, and a
// new section starts when that name changes.
inline int StoreHandler(void* User, const char* Section, const char* Name, const char* Value) {
  auto& Sections = *static_cast<std::vector<TStoredSection>*>(User);
  if (Sections.empty() || std::strcmp(Sections.back().Name.c_str(), Section) != 0) Sections.push_back({Section, {}});
  Sections.back().Keys.emplace_back(Name, Value);
  return 1;
}
