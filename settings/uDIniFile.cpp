/*
 * Keeps a settings file in memory as an ordered list of sections, each an ordered list of
 * Name=Value keys whose arrays draw on one key pool, and writes it back as UTF-8 with CRLF line
 * ends. Every lookup calls EnsureLoaded, so the file loads on first access, and ParseText appends
 * what ReadIniText decoded. The typed Read, Write and RW methods all go through FindValue and
 * WriteString. Registered callbacks load their values when registered and run again in RWData,
 * which reloads or saves; FReadFailed and FWriteFailed stop writing after a failure, and
 * TellNotKept warns once.
 */
#include "settings/uDIniFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "messages/uMessages.h"
#include "foundation/uMath.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "platform/uCharset.h"
#include "platform/uFileIO.h"
#include "foundation/uLogger.h"

namespace {

// The program's main settings file, set by SetMainIni; the destructor of that object clears it, so
// MainIni does not keep returning a destroyed file.
TDIniFile* GMainIni = nullptr;

constexpr std::string_view CRLF = "\r\n";
// The range of extended floats that the settings file accepts.
constexpr long double MaxExtended = 1.1e4932L;

// The smallest first block of a key pool: room for eight keys.
constexpr size_t MinKeyPoolBytes = 8 * sizeof(TStringPair);
// A read buffer that grew beyond this is released after the load instead of kept.
constexpr size_t KeptReadBufferBytes = size_t{1} << 20;

// Grows a section or key array by the program's capacity rule before appending.
template <class V>
void ReserveFor(V& Vector, int32_t Needed) {
  // GrowCapacity gets the current capacity and the needed count; when it returns true, the count
  // it wrote back is reserved, so growth follows the program's rule rather than the standard
  // library's.
  int32_t capacity = Needed;
  if (GrowCapacity(static_cast<int32_t>(Vector.capacity()), capacity)) Vector.reserve(static_cast<size_t>(capacity));
}

// The capacity a new key array gets for Count keys (none for no keys).
size_t KeyCapacity(int32_t Count) {
  int32_t capacity = Count;
  // Asks GrowCapacity to grow from nothing to Count; the result is 0 when it declines.
  return GrowCapacity(0, capacity) ? static_cast<size_t>(capacity) : 0;
}

// Reads the whole file after its byte-order mark into Buffer as UTF-8 text (8-bit and UTF-16
// text converted as ReadFileText converts it). Buffer keeps its memory between loads, so a
// load does not allocate and free a block of the file's size each time.
bool ReadIniText(const std::string& FileName, std::string& Buffer) {
  TFile f;
  if (!f.Open(FileName, fmReadOnly)) return false;
  // Measured from the current position, so bytes before it (the byte-order mark) are not read; max
  // keeps a position past the end from giving a negative size.
  const int64_t size = std::max<int64_t>(f.FileSize() - f.FilePos(), 0);
  Buffer.resize(static_cast<size_t>(size));
  // An empty file counts as read without a call to BlockRead.
  const bool read = size == 0 || f.BlockRead(Buffer.data(), static_cast<uint32_t>(size));
  const TFileCharset charset = f.Charset();
  // The file is closed even when the read failed; a failure of either one fails the load.
  if (!f.Close(false) || !read) return false;
  // UTF-8 text is kept as read; UTF-16LE text and any other charset are converted.
  if (charset == fcUTF16LE) Buffer = Utf16LEToUtf8(Buffer);
  else if (charset != fcUTF8) Buffer = AnsiToUtf8(Buffer);
  return true;
}

std::string IntText(int64_t Value) {
  // 24 bytes hold any int64; the longest is the minimum, at 20 characters.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof(buf), Value);
  return std::string(buf, r.ptr);
}

// The fixed date form: yyyy-mm-dd, the zero date as an empty text.
std::string DateText(double Date) {
  if (Date == 0) return {};
  return DateToText(nfPlain, Date);
}

// Value of one hex digit, or -1, which ends an x, u or U escape.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

TDIniFile* MainIni() { return GMainIni; }
void SetMainIni(TDIniFile* Ini) { GMainIni = Ini; }

// Parses a whole number leniently: commas are skipped anywhere, leading spaces and tabs are
// skipped, each '-' among the leading signs flips the sign, and digits are taken up to the first
// other character. Overflow wraps modulo 2^64. Examples: ' -1,234x' gives -1234, '--5' gives 5,
// and 'abc' and the empty text give 0.
int64_t NumberRule(std::string_view Text) {
  size_t i = 0;
  auto next = [&]() -> int {
    while (i < Text.size() && Text[i] == ',') ++i;
    return i < Text.size() ? static_cast<unsigned char>(Text[i]) : -1;
  };
  while (next() == ' ' || next() == '\t') ++i;
  bool negative = false;
  for (int c = next(); c == '+' || c == '-'; c = next()) {
    if (c == '-') negative = !negative;
    ++i;
  }
  uint64_t value = 0;
  for (int c = next(); c >= '0' && c <= '9'; c = next()) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    ++i;
  }
  // Negated in unsigned arithmetic, so even the value 2^63 maps to the int64 minimum without
  // signed overflow.
  return static_cast<int64_t>(negative ? 0 - value : value);
}

// Turns control codes 7 to 13 and 27 into backslash escapes and doubles each backslash, so the
// text holds no line break and fits on one settings line; a line feed becomes a backslash and n.
std::string EscapeMultiline(std::string_view Text) {
  std::string s;
  s.reserve(Text.size());
  for (char c : Text) {
    switch (c) {
      case 7: s += "\\a"; break;
      case 8: s += "\\b"; break;
      case 9: s += "\\t"; break;
      case 10: s += "\\n"; break;
      case 11: s += "\\v"; break;
      case 12: s += "\\f"; break;
      case 13: s += "\\r"; break;
      case 27: s += "\\e"; break;
      case '\\': s += "\\\\"; break;
      default: s += c;
    }
  }
  return s;
}

// Reverses EscapeMultiline and accepts more: x takes up to two hex digits, u and U up to four, and
// a digit 0 to 7 starts up to three octal digits; each code is appended as UTF-8. Example:
// backslash 101 gives code 65, the letter A.
std::string UnescapeMultiline(std::string_view Text) {
  std::string s;
  s.reserve(Text.size());
  size_t i = 0;
  while (i < Text.size()) {
    char c = Text[i++];
    if (c != '\\') {
      s += c;
      continue;
    }
    if (i >= Text.size()) break;  // a backslash at the very end is dropped
    char e = Text[i++];
    switch (e) {
      case 'a': s += '\a'; break;
      case 'b': s += '\b'; break;
      case 'f': s += '\f'; break;
      case 'n': s += '\n'; break;
      case 'r': s += '\r'; break;
      case 't': s += '\t'; break;
      case 'v': s += '\v'; break;
      case 'e':
      case 'E': s += '\x1B'; break;
      case 'x':
      case 'u':
      case 'U': {
        size_t maxDigits = e == 'x' ? 2 : 4;
        uint32_t code = 0;
        size_t n = 0;
        while (n < maxDigits && i < Text.size() && HexDigit(Text[i]) >= 0) {
          code = code * 16 + static_cast<uint32_t>(HexDigit(Text[i++]));
          ++n;
        }
        AppendUtf8(s, code);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          uint32_t code = static_cast<uint32_t>(e - '0');
          for (int n = 1; n < 3 && i < Text.size() && Text[i] >= '0' && Text[i] <= '7'; ++n)
            code = code * 8 + static_cast<uint32_t>(Text[i++] - '0');
          AppendUtf8(s, code);
        } else {
          s += e;  // \" \' \? \\ and any other character stand for themselves
        }
    }
  }
  return s;
}

// The memory starts empty and unloaded; the first access loads the file.
TDIniFile::TDIniFile(const std::string& FileName) : TDFile() {
  FFileName = FileName;
  FFileSaved = true;
  // The pool starts at its minimum; ParseText resizes it before a load into empty memory.
  ResetKeyPool(MinKeyPoolBytes);
  // Watched from the start: a change from outside before the first save is noticed too.
  FileNameChanged();
}

TDIniFile::~TDIniFile() {
  // The last, explicit save: it may ask once more after an ignored failure.
  if (!FFileSaved) Save();
  // Cleared only when the main pointer refers to this object.
  if (GMainIni == this) GMainIni = nullptr;
}

int32_t TDIniFile::SectionCount() {
  // Every query runs the lazy load first.
  EnsureLoaded();
  return FSectionCount;
}

void TDIniFile::EnsureLoaded() {
  // An empty name keeps FFileName.
  if (!FInMemory) LoadFromFile(std::string());
}

void TDIniFile::FreeData() {
  // The sections are cleared before the key pool is replaced, since their key arrays draw on it.
  FSections.clear();
  FSectionCount = 0;
  ResetKeyPool(MinKeyPoolBytes);
  // Marked loaded so the empty memory is used as it is; RWData clears the mark afterwards to force
  // a reload. Marked unsaved, since the file still holds the old content.
  FInMemory = true;
  FFileSaved = false;
}

void TDIniFile::LoadFromFile(const std::string& FileName_) {
  if (!FileName_.empty()) FFileName = FileName_;
  // A missing file is not an error: memory stays as it is, counts as saved and has no read
  // failure.
  if (!PathExists(FFileName)) {
    FInMemory = true;
    FFileSaved = true;
    FReadFailed = false;
    return;
  }
  FFileSaved = true;
  // Settings are loaded on one thread at a time; each thread keeps its own read buffer.
  thread_local std::string text;
  // On success ParseText appends to the sections already in memory rather than replacing them.
  const bool read = ReadIniText(FFileName, text);
  if (read) ParseText(text);
  // Only a buffer above 1 MiB is freed; a smaller one stays with the thread.
  if (text.capacity() > KeptReadBufferBytes) std::string().swap(text);
  // A file that could not be read (and the user ignored it) is not read again by every later
  // access: the run goes on with the defaults, and only a reload tries again.
  FInMemory = true;
  FReadFailed = !read;
  if (!read) TellNotKept("The settings file %1 cannot be read. The program runs on its default settings, which will not be kept.");
}

void TDIniFile::TellNotKept(const std::string& Text) {
  // Only the first call warns and no method here clears the flag, so a read failure and a later
  // write failure give only the first warning.
  if (FToldNotKept) return;
  FToldNotKept = true;
  ShowWarning(Text, {FFileName});
}

void TDIniFile::ResetKeyPool(size_t Bytes) {
  // emplace destroys the old pool and builds one of at least MinKeyPoolBytes; the key arrays that
  // used the old pool must be gone by then.
  FKeyPool.emplace(std::max(Bytes, MinKeyPoolBytes));
}

// Calls Line for every non-empty line of Text; CR LF, a lone CR and a lone LF each end a line.
template <class F>
static void ForEachLine(std::string_view Text, F&& Line) {
  const char* p = Text.data();
  const char* const end = p + Text.size();
  // The next LF and the next CR ahead of p; each is searched again only once passed.
  auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* lf = find(p, '\n');
  const char* cr = find(p, '\r');
  while (p < end) {
    // The nearer of LF and CR ends the line, and an empty line is skipped: the text a CR LF CR LF
    // b gives the lines a and b.
    const char* q = lf < cr ? lf : cr;
    if (q > p) Line(std::string_view(p, static_cast<size_t>(q - p)));
    // A CR directly followed by an LF is one line end.
    if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n') ++q;
    p = q + 1;
    // Searched again only once passed and only while text remains, so memchr never starts past the
    // end.
    if (lf < p && p < end) lf = find(p, '\n');
    if (cr < p && p < end) cr = find(p, '\r');
  }
}

void TDIniFile::ParseText(std::string_view Text) {
  // First pass: count the sections and the keys of each, so every array is sized once and
  // the key arrays of a load into empty memory share one block of the key pool.
  std::vector<int32_t> keyCounts;
  ForEachLine(Text, [&](std::string_view line) {
    // Lines are never empty here, so front() is safe; keys before the first section are not
    // counted, just as the second pass ignores them.
    if (line.front() == '[') keyCounts.push_back(0);
    else if (!keyCounts.empty()) ++keyCounts.back();
  });
  // The pool is resized only for empty memory, since sections already loaded still use the current
  // pool. Example: sections of 3 and 5 keys reserve KeyCapacity(3) plus KeyCapacity(5) pairs.
  if (FSections.empty()) {
    size_t keys = 0;
    for (int32_t count : keyCounts) keys += KeyCapacity(count);
    ResetKeyPool(keys * sizeof(TStringPair));
  }
  // Reserving all sections here keeps FSections from moving while the second pass holds a pointer
  // into it.
  ReserveFor(FSections, FSectionCount + static_cast<int32_t>(keyCounts.size()));

  TIniSection* section = nullptr;
  size_t sectionNumber = 0;
  ForEachLine(Text, [&](std::string_view line) {
    if (line.front() == '[') {
      // The name is what follows '[', less one closing ']' when there is one; '[ab' still names
      // section ab.
      std::string_view name = line.substr(1);
      if (!name.empty() && name.back() == ']') name.remove_suffix(1);
      AppendSection(name);
      // Names are not checked for repeats, so a repeated header adds a second section that lookups
      // by name, which take the first match, do not reach.
      section = &FSections[static_cast<size_t>(FSectionCount - 1)];
      ReserveFor(section->Keys, keyCounts[sectionNumber++]);
      return;
    }
    if (!section) return;  // lines before the first section are ignored
    // Everything before the first '=' is the name and the rest is the value, neither trimmed; a
    // line without '=' becomes a key with an empty value.
    size_t eq = line.find('=');
    TStringPair& pair = section->Keys.emplace_back();
    if (eq == std::string_view::npos) {
      pair.Name.assign(line);
    } else {
      pair.Name.assign(line.substr(0, eq));
      pair.Value.assign(line.substr(eq + 1));
    }
    ++section->KeyCount;
  });
}

std::string TDIniFile::ToText() {
  EnsureLoaded();
  // Output starts with a blank line, puts one blank line between sections and ends each header and
  // key with CRLF: [A] with x=1 gives CRLF, [A] CRLF, x=1 CRLF.
  std::string text(CRLF);
  for (int32_t s = 0; s < FSectionCount; ++s) {
    const TIniSection& section = FSections[static_cast<size_t>(s)];
    if (s > 0) text += CRLF;
    text += '[';
    text += section.Name;
    text += ']';
    text += CRLF;
    for (int32_t k = 0; k < section.KeyCount; ++k) {
      const TStringPair& key = section.Keys[static_cast<size_t>(k)];
      text += key.Name;
      text += '=';
      text += key.Value;
      text += CRLF;
    }
  }
  return text;
}

bool TDIniFile::Save() {
  // Writing memory that does not hold the file's content would replace settings that could
  // not be read.
  if (FReadFailed) return false;
  std::string text = ToText();
  // The saved flag follows the write result, so after a failed write the destructor tries to save
  // again.
  FFileSaved = WriteFileText(FFileName, text, false, fcUTF8);
  return FFileSaved;
}

void TDIniFile::AddSection(const std::string& Section) {
  EnsureLoaded();
  // No check for a section of the same name; WriteString looks first.
  AppendSection(Section);
}

void TDIniFile::AppendSection(std::string_view Section) {
  ReserveFor(FSections, FSectionCount + 1);
  // Each key array takes its memory from the current key pool.
  FSections.push_back(TIniSection{.Name = std::string(Section), .Keys = TKeys(&*FKeyPool)});
  ++FSectionCount;
}

TIniSection* TDIniFile::FindSection(const std::string& Section) {
  int32_t i = GetSectionIndex(Section);
  // nullptr when absent; the pointer lasts until FSections changes.
  return i < 0 ? nullptr : &FSections[static_cast<size_t>(i)];
}

void TDIniFile::EmptySection(const std::string& Section) {
  if (TIniSection* s = FindSection(Section)) {
    s->Keys.clear();
    s->KeyCount = 0;
  }
}

void TDIniFile::DeleteSection(const std::string& Section) {
  int32_t i = GetSectionIndex(Section);
  if (i < 0) return;
  FSections.erase(FSections.begin() + i);
  --FSectionCount;
}

void TDIniFile::DeleteValue(const std::string& Section, const std::string& Ident) {
  TIniSection* s = FindSection(Section);
  // A missing section gives a null pointer, which GetValueIndex turns into -1.
  int32_t k = GetValueIndex(s, Ident);
  if (k < 0) return;
  s->Keys.erase(s->Keys.begin() + k);
  --s->KeyCount;
}

void TDIniFile::AddValue(int32_t SectionIndex, const std::string& Ident) {
  EnsureLoaded();
  // An out-of-range index is ignored, and the key is appended without a check for duplicates.
  if (SectionIndex < 0 || SectionIndex >= FSectionCount) return;
  TIniSection& s = FSections[static_cast<size_t>(SectionIndex)];
  ReserveFor(s.Keys, s.KeyCount + 1);
  s.Keys.push_back({Ident, std::string()});
  ++s.KeyCount;
}

int32_t TDIniFile::GetSectionIndex(const std::string& Section) {
  EnsureLoaded();
  // Linear search with exact, case-sensitive comparison; with a repeated name the first section
  // wins.
  for (int32_t i = 0; i < FSectionCount; ++i)
    if (FSections[static_cast<size_t>(i)].Name == Section) return i;
  return -1;
}

TIniSection* TDIniFile::GetSection(const std::string& Section) { return FindSection(Section); }

std::string TDIniFile::GetSectionName(int32_t SectionIndex) {
  EnsureLoaded();
  if (SectionIndex < 0 || SectionIndex >= FSectionCount) return {};
  return FSections[static_cast<size_t>(SectionIndex)].Name;
}

int32_t TDIniFile::GetValueIndex(int32_t SectionIndex, const std::string& Ident) {
  EnsureLoaded();
  if (SectionIndex < 0 || SectionIndex >= FSectionCount) return -1;
  return GetValueIndex(&FSections[static_cast<size_t>(SectionIndex)], Ident);
}

// Does not load; callers have already loaded or hold a pointer from loaded memory.
int32_t TDIniFile::GetValueIndex(const TIniSection* Section, const std::string& Ident) const {
  if (!Section) return -1;
  for (int32_t k = 0; k < Section->KeyCount; ++k)
    if (Section->Keys[static_cast<size_t>(k)].Name == Ident) return k;
  return -1;
}

std::string TDIniFile::GetKeyValue(int32_t SectionIndex, int32_t ValueIndex) {
  EnsureLoaded();
  if (SectionIndex < 0 || SectionIndex >= FSectionCount) return {};
  const TIniSection& s = FSections[static_cast<size_t>(SectionIndex)];
  if (ValueIndex < 0 || ValueIndex >= s.KeyCount) return {};
  return s.Keys[static_cast<size_t>(ValueIndex)].Value;
}

bool TDIniFile::SectionExists(const std::string& Section) { return GetSectionIndex(Section) >= 0; }

bool TDIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  return FindValue(Section, Ident) != nullptr;
}

const std::string* TDIniFile::FindValue(const std::string& Section, const std::string& Ident) {
  TIniSection* s = FindSection(Section);
  int32_t k = GetValueIndex(s, Ident);
  // The pointer stays valid until the keys of that section change.
  return k < 0 ? nullptr : &s->Keys[static_cast<size_t>(k)].Value;
}

void TDIniFile::ReadSection(const std::string& Section, std::vector<std::string>& Strings) {
  Strings.clear();
  // Each key as Name=Value in file order; Strings is left empty when the section is absent.
  if (const TIniSection* s = FindSection(Section))
    for (int32_t k = 0; k < s->KeyCount; ++k)
      Strings.push_back(s->Keys[static_cast<size_t>(k)].Name + "=" + s->Keys[static_cast<size_t>(k)].Value);
}

std::string TDIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
  const std::string* v = FindValue(Section, Ident);
  return v ? *v : Default;
}

void TDIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  // Creates the section and then the key as needed, each appended at the end; indexes are used
  // across AddSection and AddValue because they may move the arrays.
  int32_t si = GetSectionIndex(Section);
  if (si < 0) {
    AddSection(Section);
    si = FSectionCount - 1;
  }
  TIniSection& s = FSections[static_cast<size_t>(si)];
  int32_t k = GetValueIndex(&s, Ident);
  if (k < 0) {
    AddValue(si, Ident);
    k = s.KeyCount - 1;
  }
  s.Keys[static_cast<size_t>(k)].Value = Value;
  // Marked unsaved even when the value is unchanged.
  FFileSaved = false;
}

bool TDIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  const std::string* v = FindValue(Section, Ident);
  // Missing or empty gives Default; otherwise any non-zero number is true, so 'yes' reads as false
  // and '2' as true.
  if (!v || v->empty()) return Default;
  return NumberRule(*v) != 0;
}

void TDIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

int32_t TDIniFile::ReadNum(const std::string& Section, const std::string& Ident, int32_t Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v || v->empty()) return Default;
  // Keeps the low 32 bits of the parsed number: 4294967297 reads as 1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NumberRule(*v))));
}

int64_t TDIniFile::ReadNum(const std::string& Section, const std::string& Ident, int64_t Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v || v->empty()) return Default;
  return NumberRule(*v);
}

long double TDIniFile::ReadNum(const std::string& Section, const std::string& Ident, long double Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v) return Default;
  // Bounded to plus or minus MaxExtended; a missing key gives Default.
  return ParseFloatValue(*v, ifIO, nullptr, -MaxExtended, Default, MaxExtended);
}

void TDIniFile::WriteNum(const std::string& Section, const std::string& Ident, int32_t Value) {
  WriteString(Section, Ident, IntText(Value));
}

void TDIniFile::WriteNum(const std::string& Section, const std::string& Ident, int64_t Value) {
  WriteString(Section, Ident, IntText(Value));
}

void TDIniFile::WriteNum(const std::string& Section, const std::string& Ident, long double Value) {
  WriteString(Section, Ident, FloatToText(nfPlain, Value));
}

double TDIniFile::ReadDate(const std::string& Section, const std::string& Ident, double Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v) return Default;
  return ParseDate(*v, ifIO, nullptr);
}

void TDIniFile::WriteDate(const std::string& Section, const std::string& Ident, double Value) {
  // Only the whole-day part is written, and zero gives an empty value.
  WriteString(Section, Ident, DateText(std::trunc(Value)));
}

double TDIniFile::ReadTime(const std::string& Section, const std::string& Ident, double Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v) return Default;
  return ParseTime(*v, ifIO);
}

void TDIniFile::WriteTime(const std::string& Section, const std::string& Ident, double Value) {
  // Only the fraction of the day is written.
  WriteString(Section, Ident, DayTimeToText(3, nfPlain, Value - std::trunc(Value)));
}

double TDIniFile::ReadDateTime(const std::string& Section, const std::string& Ident, double Default) {
  const std::string* v = FindValue(Section, Ident);
  if (!v) return 0;
  if (v->empty()) return Default;
  return ParseDateTime(*v, ifIO);
}

void TDIniFile::WriteDateTime(const std::string& Section, const std::string& Ident, double Value) {
  // Zero is stored as an empty value; any other value as date and time of day joined by one space.
  if (Value == 0) {
    WriteString(Section, Ident, std::string());
    return;
  }
  double date = std::trunc(Value);
  WriteString(Section, Ident, DateText(date) + " " + DayTimeToText(3, nfPlain, Value - date));
}

void TDIniFile::RWString(const std::string& Section, const std::string& Ident, std::string& Value, bool Save) {
  if (Save) WriteString(Section, Ident, Value);
  else Value = ReadString(Section, Ident, Value);
}

void TDIniFile::RWFileName(const std::string& Section, const std::string& Ident, std::string& Value, bool Save) {
  RWString(Section, Ident, Value, Save);
}

void TDIniFile::RWMultilineString(const std::string& Section, const std::string& Ident, std::string& Value,
                                  bool Save) {
  if (Save) {
    WriteString(Section, Ident, EscapeMultiline(Value));
  } else if (const std::string* v = FindValue(Section, Ident)) {
    // A missing key leaves Value unchanged.
    Value = UnescapeMultiline(*v);
  }
}

void TDIniFile::RWBool(const std::string& Section, const std::string& Ident, bool& Value, bool Save) {
  if (Save) WriteBool(Section, Ident, Value);
  else Value = ReadBool(Section, Ident, Value);
}

void TDIniFile::RWBool(const std::string& Section, const std::string& Ident, TByteBool& Value, bool Save) {
  if (Save) WriteBool(Section, Ident, Value.Value != 0);
  else Value.Value = ReadBool(Section, Ident, Value.Value != 0) ? 0xFF : 0;
}

namespace {
// Reads or writes a whole number of up to 32 bits as a 32-bit text, truncating on reading.
template <class T>
void RWSmall(TDIniFile& Ini, const std::string& Section, const std::string& Ident, T& Value, bool Save) {
  // Goes through int32 both ways, so a read keeps only the bits that fit T: 300 read into uint8_t
  // gives 44.
  if (Save) Ini.WriteNum(Section, Ident, static_cast<int32_t>(Value));
  else Value = static_cast<T>(Ini.ReadNum(Section, Ident, static_cast<int32_t>(Value)));
}
// A stored float that does not parse is reported with the conversion error and the setting
// keeps its value, so one damaged line cannot stop the rest of a subsystem's settings loading.
template <class T>
void RWFloat(TDIniFile& Ini, const std::string& Section, const std::string& Ident, T& Value, bool Save) {
  if (Save) {
    Ini.WriteNum(Section, Ident, static_cast<long double>(Value));
    return;
  }
  try {
    Value = static_cast<T>(Ini.ReadNum(Section, Ident, static_cast<long double>(Value)));
  } catch (const EConvertError& e) {
    ShowWarning("Invalid value of %1 in section %2: %3", {Ident, Section, e.what()});
  }
}
}  // namespace

void TDIniFile::RWNum(const std::string& S, const std::string& I, int8_t& V, bool Save) { RWSmall(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, uint8_t& V, bool Save) { RWSmall(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, int16_t& V, bool Save) { RWSmall(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, uint16_t& V, bool Save) { RWSmall(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, int32_t& V, bool Save) { RWSmall(*this, S, I, V, Save); }

void TDIniFile::RWNum(const std::string& S, const std::string& I, uint32_t& V, bool Save) {
  // Saved through int64 so values above 2^31 stay positive in the file; a read keeps the low 32
  // bits.
  if (Save) WriteNum(S, I, static_cast<int64_t>(V));
  else V = static_cast<uint32_t>(ReadNum(S, I, static_cast<int64_t>(V)));
}

void TDIniFile::RWNum(const std::string& S, const std::string& I, int64_t& V, bool Save) {
  if (Save) WriteNum(S, I, V);
  else V = ReadNum(S, I, V);
}

void TDIniFile::RWNum(const std::string& S, const std::string& I, float& V, bool Save) { RWFloat(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, double& V, bool Save) { RWFloat(*this, S, I, V, Save); }
void TDIniFile::RWNum(const std::string& S, const std::string& I, long double& V, bool Save) { RWFloat(*this, S, I, V, Save); }

void TDIniFile::RWPoint(const std::string& Section, const std::string& Ident, TPoint& Value, bool Save) {
  if (Save) {
    WriteString(Section, Ident, IntText(Value.X) + ";" + IntText(Value.Y));
    return;
  }
  const std::string* v = FindValue(Section, Ident);
  // A missing or empty value leaves the point unchanged.
  if (!v || v->empty()) return;
  Value.X = static_cast<int32_t>(NumberRule(*v));
  size_t semi = v->find(';');
  // X is read up to the ';', where NumberRule stops; Y follows it and is 0 when there is no ';'.
  // Example: '10;-4' gives 10 and -4.
  Value.Y = semi == std::string::npos ? 0 : static_cast<int32_t>(NumberRule(std::string_view(*v).substr(semi + 1)));
}

void TDIniFile::RWDate(const std::string& Section, const std::string& Ident, double& Value, bool Save) {
  if (Save) WriteDate(Section, Ident, Value);
  else Value = ReadDate(Section, Ident, Value);
}

void TDIniFile::RWTime(const std::string& Section, const std::string& Ident, double& Value, bool Save) {
  if (Save) WriteTime(Section, Ident, Value);
  else Value = ReadTime(Section, Ident, Value);
}

void TDIniFile::RWDateTime(const std::string& Section, const std::string& Ident, double& Value, bool Save) {
  if (Save) WriteDateTime(Section, Ident, Value);
  else Value = ReadDateTime(Section, Ident, Value);
}

void TDIniFile::RWEnum(const std::string& Section, std::string_view TypeName, std::span<const std::string_view> Names,
                       uint8_t& Value, bool Save) {
  std::string key(TypeName);
  // The key is TypeName without a leading 'T': TAbc is stored under Abc.
  if (!key.empty() && key.front() == 'T') key.erase(0, 1);
  // An index outside Names is saved as an empty value.
  std::string current = Value < Names.size() ? std::string(Names[Value]) : std::string();
  if (Save) {
    WriteString(Section, key, current);
    return;
  }
  std::string text = ReadString(Section, key, current);
  // Names are matched without regard to case.
  auto equalNoCase = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (size_t i = 0; i < Names.size(); ++i) {
    if (equalNoCase(Names[i], text)) {
      Value = static_cast<uint8_t>(i);
      return;
    }
  }
  // Otherwise a text starting with a digit is read as an index, of which the low 8 bits are kept;
  // any other text keeps Value.
  if (!text.empty() && text.front() >= '0' && text.front() <= '9') Value = static_cast<uint8_t>(NumberRule(text));
}

void TDIniFile::RWFileNames(const std::string& Section, std::vector<std::string>& Values, bool Save) {
  int32_t count = static_cast<int32_t>(Values.size());
  // Count comes first; on loading, its value decides how many keys named 0, 1 and so on are read,
  // and a missing one gives an empty name.
  RWNum(Section, "Count", count, Save);
  if (!Save) {
    Values.clear();
    for (int32_t i = 0; i < count; ++i) Values.push_back(ReadString(Section, IntText(i), std::string()));
    return;
  }
  for (int32_t i = 0; i < count; ++i) WriteString(Section, IntText(i), Values[static_cast<size_t>(i)]);
}

void TDIniFile::RWStrings(const std::string& Section, std::vector<std::string>& Val, bool Save) {
  int32_t count = static_cast<int32_t>(Val.size());
  RWNum(Section, "LineCount", count, Save);
  if (Save) {
    for (int32_t i = 0; i < count; ++i) WriteString(Section, "Line" + IntText(i), Val[static_cast<size_t>(i)]);
    // Removes the Line keys a longer earlier list left behind, stopping at the first gap.
    for (int32_t i = count; ValueExists(Section, "Line" + IntText(i)); ++i) DeleteValue(Section, "Line" + IntText(i));
    return;
  }
  for (int32_t i = 0; i < count; ++i) Val.push_back(ReadString(Section, "Line" + IntText(i), std::string()));
}

std::string TDIniFile::RWStringF(const std::string& Section, const std::string& Ident, const std::string& SaveVal,
                                 const std::string& DefVal, bool Save) {
  // Returns the value just saved or the value read, so a call can stand in an expression.
  if (Save) {
    WriteString(Section, Ident, SaveVal);
    return SaveVal;
  }
  return ReadString(Section, Ident, DefVal);
}

int32_t TDIniFile::RWSGF(const std::string& Section, const std::string& Ident, int32_t SaveVal, int32_t DefVal,
                         bool Save) {
  if (Save) {
    WriteNum(Section, Ident, SaveVal);
    return SaveVal;
  }
  return ReadNum(Section, Ident, DefVal);
}

bool TDIniFile::RWBGF(const std::string& Section, const std::string& Ident, bool SaveVal, bool DefVal, bool Save) {
  if (Save) {
    WriteBool(Section, Ident, SaveVal);
    return SaveVal;
  }
  return ReadBool(Section, Ident, DefVal);
}

long double TDIniFile::RWFGF(const std::string& Section, const std::string& Ident, long double SaveVal,
                             long double DefVal, bool Save) {
  if (Save) {
    WriteNum(Section, Ident, SaveVal);
    return SaveVal;
  }
  return ReadNum(Section, Ident, DefVal);
}

void TDIniFile::RegisterRW(TRWOptions RWOptions) {
  // A callback without code is ignored.
  if (!RWOptions.Code) return;
  LogAdd("RegisterRW " + IntText(static_cast<int64_t>(reinterpret_cast<uintptr_t>(RWOptions.Code))), mlDebug);
  FRWList.push_back(RWOptions);
  // The callback's values are loaded right away, so registering also applies the stored settings.
  RWOptions(false);
}

void TDIniFile::UnregisterRW(TRWOptions RWOptions) {
  LogAdd("UnregisterRW " + IntText(static_cast<int64_t>(reinterpret_cast<uintptr_t>(RWOptions.Code))), mlDebug);
  // The callback's values are saved into memory before it is removed; only the first entry with
  // the same code is removed.
  if (RWOptions.Code) RWOptions(true);
  auto it = std::find_if(FRWList.begin(), FRWList.end(), [&](const TRWOptions& r) { return r.Code == RWOptions.Code; });
  if (it != FRWList.end()) FRWList.erase(it);
}

void TDIniFile::RWData(bool Save_) {
  if (!Save_) {
    // A reload is asked for by the user: the file is tried again.
    FreeData();
    // FreeData left memory marked as loaded; clearing the mark makes the first callback's read
    // load the file afresh.
    FInMemory = false;
    FReadFailed = false;
    FWriteFailed = false;
    // Iterates a copy, so callbacks may register or unregister while the list runs.
    for (const TRWOptions& rw : std::vector<TRWOptions>(FRWList)) rw(false);
    return;
  }
  // The callbacks write into memory first, and the file is written once after all of them.
  for (const TRWOptions& rw : std::vector<TRWOptions>(FRWList)) rw(true);
  // The periodic save: after a write failure the user ignored, it asks no more.
  if (FReadFailed || FWriteFailed) return;
  if (!Save()) {
    // Only RWData(false) clears this again.
    FWriteFailed = true;
    TellNotKept("The settings file %1 cannot be written. The settings of this run will not be kept.");
  }
}
