// TFile: the one class through which the program reads and writes files. It wraps an
// operating-system handle and adds a 128 KiB buffer for line reading and small writes,
// byte-order-mark detection and writing, protected rewriting (the target is replaced
// atomically on a proper close only) and Retry/Ignore handling of every failed system call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uFileIO.h"

enum TFileMode : uint8_t { fmReadOnly, fmRewrite, fmAppend, fmReadAndWrite };

// Display names: the enumerator without "fm", a blank before a capital that follows a small letter.
inline constexpr std::array<std::string_view, 4> FileModeNames = {"Read Only", "Rewrite", "Append",
                                                                  "Read And Write"};
static_assert(FileModeNames.size() == fmReadAndWrite + 1);

// Character set of a text file, identified by its byte-order mark. Only fcAnsi, fcUTF8 and
// fcUTF16LE can be read and written as text; the others are recognised to be reported.
enum TFileCharset : uint8_t {
  fcAnsi,
  fcUTF8,
  fcUTF16BE,
  fcUTF16LE,
  fcUTF32BE,
  fcUTF32LE,
  fcUTF7a,
  fcUTF7b,
  fcUTF7c,
  fcUTF7d,
  fcUTF1,
  fcUTFEBCDIC,
  fcSCSU,
  fcBOCU1,
  fcBOCU1b,
  fcGB18030
};

struct TByteOrderMark {
  uint8_t Length;
  std::array<uint8_t, 4> Bytes;
};

// The byte-order mark of each charset in enumerator order; detection tries them in this order.
inline constexpr std::array<TByteOrderMark, 16> ByteOrderMarks = {{
    {0, {}},
    {3, {0xEF, 0xBB, 0xBF}},
    {2, {0xFE, 0xFF}},
    {2, {0xFF, 0xFE}},
    {4, {0x00, 0x00, 0xFE, 0xFF}},
    {4, {0xFF, 0xFE, 0x00, 0x00}},
    {4, {0x2B, 0x2F, 0x76, 0x38}},
    {4, {0x2B, 0x2F, 0x76, 0x39}},
    {4, {0x2B, 0x2F, 0x76, 0x2B}},
    {4, {0x2B, 0x2F, 0x76, 0x2F}},
    {3, {0xF7, 0x64, 0x4C}},
    {4, {0xDD, 0x73, 0x66, 0x73}},
    {3, {0x0E, 0xFE, 0xFF}},
    {3, {0xFB, 0xEE, 0x28}},
    {4, {0xFB, 0xEE, 0x28, 0xFF}},
    {4, {0x84, 0x31, 0x95, 0x33}},
}};
static_assert(ByteOrderMarks.size() == fcGB18030 + 1);
static_assert(ByteOrderMarks[fcAnsi].Length == 0 && ByteOrderMarks[fcUTF8].Length == 3);

// True for the charsets that Readln and Write convert.
constexpr bool IsTextCharset(TFileCharset Charset) {
  return Charset == fcAnsi || Charset == fcUTF8 || Charset == fcUTF16LE;
}

// Open flags. Every caller passes FileFlagSequentialScan; the other two skip charset handling.
inline constexpr uint32_t FileFlagSequentialScan = 0x08000000;
inline constexpr uint32_t FileFlagNoBuffering = 0x20000000;
inline constexpr uint32_t FileFlagNoByteOrderMark = 0x00000008;

// Length of the line and write buffer; line reading refills at multiples of it.
inline constexpr int64_t FileBufferSize = 0x20000;

// Program-wide counters of successful block transfers (the run statistics store them).
struct TFileCounters {
  uint32_t ReadCount = 0;
  uint64_t ReadBytes = 0;
  uint32_t WriteCount = 0;
  uint64_t WriteBytes = 0;
};
TFileCounters& FileCounters();

// A byte count as text for the log lines of file operations: "1 byte", "1023 bytes",
// "1.5 KiB", "12.3 MiB", ... (binary units, fixed form, up to two decimals).
std::string FileSizeText(int64_t Bytes);

class TFile {
 public:
  TFile();
  // An object still open is closed forced, with a warning; a protected write is discarded.
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  bool Open(const std::string& FileName, TFileMode Mode, uint32_t Flags = FileFlagSequentialScan);
  // Writes the buffer, closes, and finishes a protected write unless Forced.
  bool Close(bool ChangeDate = true, bool Forced = false);

  bool Seek(int64_t Pos);
  bool SeekBegin() { return Seek(0); }
  bool SeekEnd() { return Seek(FFileSize); }
  // One transfer of Count bytes at FilePos, not through the line buffer.
  bool BlockRead(void* Buf, uint32_t Count);
  bool BlockWrite(const void* Buf, uint32_t Count);
  // Writes Count zero bytes.
  bool FillWrite(uint64_t Count);

  // Next line without its LF (CRs dropped) as raw bytes; False at end of file.
  bool ReadlnNoConversion(std::string& Line);
  // Next line converted from Charset to UTF-8. The system's 8-bit text is UTF-8 on this
  // platform, so this one form serves 8-bit and Unicode callers alike.
  bool Readln(std::string& Line);
  // Appends raw bytes through the buffer.
  bool WriteNoConversion(const void* Line, size_t LineLength);
  bool WriteNoConversion(std::string_view Line) { return WriteNoConversion(Line.data(), Line.size()); }
  // Converts UTF-8 text to Charset and writes it through the buffer.
  bool Write(std::string_view Line);
  bool Writeln(std::string_view Line);

  // Ends the file at FilePos.
  bool Truncate();
  bool FlushFileBuffers();
  bool Eof() const { return FFilePos >= FFileSize; }
  bool Lock(int64_t From, int64_t Count);
  bool UnLock(int64_t From, int64_t Count);

  TFileCharset Charset() const { return FCharset; }
  void SetCharset(TFileCharset Value) { FCharset = Value; }
  bool Protection() const { return FProtection; }
  void SetProtection(bool Value) { FProtection = Value; }
  TFileCharset DefaultCharset() const { return FDefaultCharset; }
  void SetDefaultCharset(TFileCharset Value) { FDefaultCharset = Value; }
  bool DeleteAfterClose() const { return FDeleteAfterClose; }
  void SetDeleteAfterClose(bool Value) { FDeleteAfterClose = Value; }
  TFileHandle Handle() const { return FHandle; }
  bool Opened() const { return FHandle != InvalidFileHandle; }
  const std::string& FileName() const { return FFileName; }
  // The name actually opened: the temporary file of a protected write, else the absolute name.
  const std::string& TempFileName() const { return FTempFileName; }
  TFileMode Mode() const { return FMode; }
  int64_t FilePos() const { return FFilePos; }
  int64_t FileSize() const { return FFileSize; }
  // Length of the byte-order mark skipped on reading (physical offset of position 0).
  int64_t FileBegin() const { return FFileBegin; }

 private:
  bool ProtectedWrite() const;
  // Shows the system error of a failed call; True when the user chose Retry.
  bool ErrorRetry(int32_t Code);
  bool SysSeek(int64_t PhysicalPos);
  void DetectCharset();
  bool WriteByteOrderMark();
  void ResetBuffer();
  bool SaveBuffer();
  // ReadlnNoConversion that also tells whether the line is all ASCII (needs no conversion).
  bool ReadRawLine(std::string& Line, bool& Ascii);
  // Loads the buffer range that holds FilePos for reading; False at a read failure.
  bool FillReadBuffer();
  // Starts a write range at FilePos, keeping the file's existing bytes in it.
  bool StartWriteBuffer();
  // One system read into ReadBuf, or, when ReadBuf is nullptr, write from WriteBuf at FilePos,
  // with retry, counters and log lines.
  bool Transfer(void* ReadBuf, const void* WriteBuf, uint32_t Count);
  void Warn(const std::string& Text, const std::string& Name);
  bool FinishProtectedWrite();

  TFileCharset FCharset = fcUTF8;
  bool FProtection = true;
  TFileCharset FDefaultCharset = fcAnsi;
  bool FDeleteAfterClose = false;
  TFileHandle FHandle = InvalidFileHandle;
  std::string FFileName;
  std::string FTempFileName;
  std::string FTargetName;   // FFileName made absolute
  std::string FReplaceName;  // the file a protected write replaces (a link's target)
  TFileMode FMode = fmReadOnly;
  std::vector<char> FBuffer;
  int64_t FBufStart = INT64_MAX;
  int64_t FBufEnd = 0;
  bool FNeedSaveBuffer = false;
  bool FBufFilled = false;  // the range was read from the file: all its bytes are valid
  int64_t FDirtyFrom = 0;   // logical range of the bytes written into the buffer
  int64_t FDirtyTo = -1;
  int64_t FFileBegin = 0;
  int64_t FFilePos = 0;
  int64_t FFileSize = 0;
  int64_t FSysPos = -1;  // physical position of the handle, -1 when unknown
  bool FCharsetWarned = false;
  std::string FRaw;  // line under construction, reused between calls
};
