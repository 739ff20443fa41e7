// TDIniFile: the program's settings file. Sections of "key=value" lines held in memory, typed
// read and write operations, and a registry of read/write callbacks through which every
// subsystem loads and saves its settings. Loaded lazily, written only when its content changed.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/uDFile.h"
#include "foundation/uTypes.h"

struct TStringPair {
  std::string Name;
  std::string Value;
};
// A section's keys live in its file's key pool, so a whole file's key arrays take one block.
using TKeys = std::pmr::vector<TStringPair>;

struct TIniSection {
  int32_t KeyCount = 0;  // keys in use; Keys may hold spare capacity
  std::string Name;
  TKeys Keys;
  int32_t Reserved = 0;
};

// A registered read/write callback: a plain code pointer and the object it works on.
// Two callbacks are the same when their code is the same; the object part is not compared.
struct TRWOptions {
  using TCode = void (*)(void* Self, bool Save);
  TCode Code = nullptr;
  void* Self = nullptr;

  void operator()(bool Save) const { Code(Self, Save); }
  // The callback that calls Obj->*Method(Save).
  template <auto Method, class T>
  static TRWOptions Of(T* Obj) {
    return {[](void* s, bool save) { (static_cast<T*>(s)->*Method)(save); }, Obj};
  }
  // The callback that calls Function(Save).
  template <void (*Function)(bool)>
  static TRWOptions Of() {
    return {[](void*, bool save) { Function(save); }, nullptr};
  }
};

// A Boolean stored in one byte whose true value reads back with all bits set.
struct TByteBool {
  uint8_t Value = 0;
};

class TDIniFile : public TDFile {
 public:
  explicit TDIniFile(const std::string& FileName);
  ~TDIniFile() override;
  TDIniFile(const TDIniFile&) = delete;
  TDIniFile& operator=(const TDIniFile&) = delete;

  bool FileSaved() const { return FFileSaved; }
  int32_t SectionCount();

  // Structure.
  void FreeData();
  void LoadFromFile(const std::string& FileName);
  void AddSection(const std::string& Section);
  void EmptySection(const std::string& Section);
  void DeleteSection(const std::string& Section);
  void DeleteValue(const std::string& Section, const std::string& Ident);
  void AddValue(int32_t SectionIndex, const std::string& Ident);
  int32_t GetSectionIndex(const std::string& Section);
  TIniSection* GetSection(const std::string& Section);
  std::string GetSectionName(int32_t SectionIndex);
  int32_t GetValueIndex(int32_t SectionIndex, const std::string& Ident);
  int32_t GetValueIndex(const TIniSection* Section, const std::string& Ident) const;
  std::string GetKeyValue(int32_t SectionIndex, int32_t ValueIndex);
  bool SectionExists(const std::string& Section);
  bool ValueExists(const std::string& Section, const std::string& Ident);
  // Replaces Strings by one "name=value" item per key of the section.
  void ReadSection(const std::string& Section, std::vector<std::string>& Strings);

  // Typed reads give Default for a missing section or key; every write goes through WriteString.
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default);
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  int32_t ReadNum(const std::string& Section, const std::string& Ident, int32_t Default);
  int64_t ReadNum(const std::string& Section, const std::string& Ident, int64_t Default);
  long double ReadNum(const std::string& Section, const std::string& Ident, long double Default);
  void WriteNum(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteNum(const std::string& Section, const std::string& Ident, int64_t Value);
  void WriteNum(const std::string& Section, const std::string& Ident, long double Value);
  double ReadDate(const std::string& Section, const std::string& Ident, double Default);
  void WriteDate(const std::string& Section, const std::string& Ident, double Value);
  double ReadTime(const std::string& Section, const std::string& Ident, double Default);
  void WriteTime(const std::string& Section, const std::string& Ident, double Value);
  double ReadDateTime(const std::string& Section, const std::string& Ident, double Default);
  void WriteDateTime(const std::string& Section, const std::string& Ident, double Value);

  // Read-or-write operations: Save false reads with the variable's value as default.
  void RWString(const std::string& Section, const std::string& Ident, std::string& Value, bool Save);
  void RWFileName(const std::string& Section, const std::string& Ident, std::string& Value, bool Save);
  void RWMultilineString(const std::string& Section, const std::string& Ident, std::string& Value, bool Save);
  void RWBool(const std::string& Section, const std::string& Ident, bool& Value, bool Save);
  void RWBool(const std::string& Section, const std::string& Ident, TByteBool& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, int8_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, uint8_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, int16_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, uint16_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, int32_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, uint32_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, int64_t& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, float& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, double& Value, bool Save);
  void RWNum(const std::string& Section, const std::string& Ident, long double& Value, bool Save);
  void RWPoint(const std::string& Section, const std::string& Ident, TPoint& Value, bool Save);
  void RWDate(const std::string& Section, const std::string& Ident, double& Value, bool Save);
  void RWTime(const std::string& Section, const std::string& Ident, double& Value, bool Save);
  void RWDateTime(const std::string& Section, const std::string& Ident, double& Value, bool Save);
  // Enumeration by name: TypeName is the type's name ("TWindowState" gives the key
  // "WindowState"), Names the enumerator names in ordinal order.
  void RWEnum(const std::string& Section, std::string_view TypeName, std::span<const std::string_view> Names,
              uint8_t& Value, bool Save);
  void RWFileNames(const std::string& Section, std::vector<std::string>& Values, bool Save);
  void RWStrings(const std::string& Section, std::vector<std::string>& Val, bool Save);

  // Functional forms: Save writes SaveVal and returns it, else the stored value or DefVal.
  std::string RWStringF(const std::string& Section, const std::string& Ident, const std::string& SaveVal,
                        const std::string& DefVal, bool Save);
  int32_t RWSGF(const std::string& Section, const std::string& Ident, int32_t SaveVal, int32_t DefVal, bool Save);
  bool RWBGF(const std::string& Section, const std::string& Ident, bool SaveVal, bool DefVal, bool Save);
  long double RWFGF(const std::string& Section, const std::string& Ident, long double SaveVal,
                    long double DefVal, bool Save);

  // Callback registry: RegisterRW loads at once; UnregisterRW saves before removal.
  void RegisterRW(TRWOptions RWOptions);
  void UnregisterRW(TRWOptions RWOptions);

  // Save false: empty memory and reload through every callback (the file is tried again
  // even after an ignored failure); Save true (the periodic save): store through every
  // callback, then write the file, unless an earlier read or write failed this run.
  void RWData(bool Save) override;

  // Writes the file when memory differs from it (loading it first when needed). False without
  // writing when the file could not be read: memory then does not hold its content.
  bool Save();
  // The file could not be read; the run goes on with the defaults.
  bool ReadFailed() const { return FReadFailed; }
  // The file's text as written: CR LF first, sections separated by one blank line.
  std::string ToText();

 private:
  void EnsureLoaded();
  void ParseText(std::string_view Text);
  // Replaces the key pool by an empty one whose first block holds Bytes; only while no
  // section exists, since every key array points at the pool.
  void ResetKeyPool(size_t Bytes);
  void AppendSection(std::string_view Section);
  TIniSection* FindSection(const std::string& Section);
  const std::string* FindValue(const std::string& Section, const std::string& Ident);

  // Says once per run that the settings will not be kept (Text names the file as %1).
  void TellNotKept(const std::string& Text);

  bool FInMemory = false;
  bool FFileSaved = true;
  bool FReadFailed = false;   // the last load failed: nothing is written over the file
  bool FWriteFailed = false;  // a periodic save failed: the periodic saves stop
  bool FToldNotKept = false;
  int32_t FSectionCount = 0;
  // Declared before the sections, which it outlives. A key array that grows leaves its old
  // room in the pool until the next load or FreeData.
  std::optional<std::pmr::monotonic_buffer_resource> FKeyPool;
  std::vector<TIniSection> FSections;
  std::vector<TRWOptions> FRWList;
};

// Integer text by the number rule: commas removed, leading tabs and spaces skipped, a run of
// signs ("-" flips), then decimal digits without overflow check. No digits give 0.
int64_t NumberRule(std::string_view Text);
// Escaping of multi-line strings for the settings file.
std::string EscapeMultiline(std::string_view Text);
std::string UnescapeMultiline(std::string_view Text);

// The program's one settings file while it exists (nullptr otherwise).
TDIniFile* MainIni();
void SetMainIni(TDIniFile* Ini);
