/*
 * Implements TFile on the platform file calls. Every system call loops on ErrorRetry, so a failure
 * either repeats or makes the method return false. Positions are logical, counted after the
 * byte-order mark: SysSeek and Transfer add FFileBegin, and FSysPos tracks the handle so that
 * needless seeks are skipped. One buffer serves either reading, as aligned ranges loaded by
 * FillReadBuffer, or writing, as a dirty span FDirtyFrom..FDirtyTo. SaveBuffer runs before each
 * direct transfer, refill, truncate, sync or close. Protected writes go to a temporary file that
 * replaces the target at Close.
 */
#include "files/uFile.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <unistd.h>

#include "files/uByteScan.h"
#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "foundation/uMath.h"
#include "messages/uMessages.h"
#include "platform/uCharset.h"
#include "platform/uFolders.h"

namespace {

// Totals for every TFile, added to by each successful Transfer and exposed through FileCounters.
TFileCounters GCounters;
// Atomic, so names drawn at the same time still differ; the pid in the name keeps processes apart.
std::atomic<uint32_t> GTempCounter = 0;

// The text after the last slash, or the whole path when it has none: "/a/b.txt" gives "b.txt".
std::string NamePart(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Keeps the slash so the result can prefix a name directly: "/a/b.txt" gives "/a/", and a bare
// name gives "".
std::string FolderPart(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// A name in the target's folder that no file has yet: ".~" + name + "." + pid + "-" + n.
std::string TemporaryNameFor(const std::string& Target) {
  const std::string Base = FolderPart(Target) + ".~" + NamePart(Target) + "." +
                           std::to_string(getpid()) + "-";
  std::string Name;
  // Tries successive counter values until PathExists reports no file of that name.
  do {
    Name = Base + std::to_string(++GTempCounter);
  } while (PathExists(Name));
  return Name;
}

void Debug(const std::string& Line) { LogAdd(Line, mlDebug); }

}  // namespace

TFileCounters& FileCounters() { return GCounters; }

std::string FileSizeText(int64_t Bytes) {
  // The magnitude is taken in unsigned arithmetic, so INT64_MIN negates without overflow; the sign
  // comes back as text.
  const uint64_t Magnitude = Bytes < 0 ? 0 - static_cast<uint64_t>(Bytes) : static_cast<uint64_t>(Bytes);
  const TByteSize Size = ScaleByteCount(Magnitude);
  std::string Text = Bytes < 0 ? "-" : "";
  // A negative Unit means plain bytes, with Scaled the count itself; only exactly 1 takes the
  // singular.
  if (Size.Unit < 0) return Text + std::to_string(Size.Scaled) + (Size.Scaled == 1 ? " byte" : " bytes");
  // Trailing zeros of the fraction are dropped, and the point with them.
  uint64_t Scale = 1;
  for (int32_t I = 0; I < Size.Decimals; ++I) Scale *= 10;
  uint64_t Fraction = Size.Scaled % Scale;
  int32_t Digits = Size.Decimals;
  while (Digits > 0 && Fraction % 10 == 0) {
    Fraction /= 10;
    --Digits;
  }
  Text += std::to_string(Size.Scaled / Scale);
  if (Digits > 0) {
    const std::string F = std::to_string(Fraction);
    Text += "." + std::string(static_cast<size_t>(Digits) - F.size(), '0') + F;
  }
  // Unit indexes this string: 0 gives KiB, 1 gives MiB, up to 5 for EiB.
  static constexpr char Units[] = "KMGTPE";
  return Text + " " + Units[Size.Unit] + "iB";
}

TFile::TFile() = default;

TFile::~TFile() {
  if (!Opened()) return;
  try {
    Warn("Forcing close of file %1.", FFileName);
    Close(true, true);
  } catch (...) {
    // A destructor must not throw; the handle is released below in any case.
  }
  // Close clears FHandle once FileClose has run, so this runs only when Close threw before
  // reaching it.
  if (Opened()) FileClose(FHandle);
}

bool TFile::ProtectedWrite() const {
  // Reading and appending work on the file in place; only the modes that may overwrite existing
  // bytes get a temporary copy.
  return FProtection && (FMode == fmRewrite || FMode == fmReadAndWrite);
}

void TFile::Warn(const std::string& Text, const std::string& Name) { ShowWarning(Text, {Name}); }

// The user is asked about the file they know; the temporary file of a protected write, a
// name of the program's own, goes to the log only.
bool TFile::ErrorRetry(int32_t Code) {
  if (FTempFileName != FTargetName) Debug(SystemErrorText(Code) + " on the temporary file " + FTempFileName);
  return AskFileRetry(FTargetName, Code);
}

// After a failed seek FSysPos is -1, so the next Transfer seeks again instead of trusting a
// position the handle may not have.
bool TFile::SysSeek(int64_t PhysicalPos) {
  for (;;) {
    const int32_t Code = FileSeek(FHandle, PhysicalPos);
    if (Code == 0) {
      FSysPos = PhysicalPos;
      return true;
    }
    FSysPos = -1;
    if (!ErrorRetry(Code)) return false;
  }
}

bool TFile::Open(const std::string& FileName, TFileMode Mode, uint32_t Flags) {
  if (Opened()) {
    Warn("Forcing close file %1.", FFileName);
    Close(true, false);
  }
  // Every position, size and buffer field is reset before the name is resolved, so nothing of the
  // previous file survives, even when this Open fails.
  FFileName = FileName;
  FFilePos = 0;
  FFileSize = 0;
  FFileBegin = 0;
  FMode = Mode;
  FSysPos = -1;
  FCharsetWarned = false;
  ResetBuffer();
  FTargetName = ExpandPath(FileName);
  // A protected write goes to a new file beside the target that replaces it at Close.
  TFileCreation Creation = Mode == fmReadOnly ? fcrOpenExisting : fcrOpenAlways;
  if (ProtectedWrite()) {
    // A symbolic link stays a link: the file it points to is the one replaced.
    FReplaceName = PathStatus(FTargetName, false).IsLink ? CanonicalPath(FTargetName) : FTargetName;
    FTempFileName = TemporaryNameFor(FReplaceName);
    Creation = fcrCreateNew;
    // Read-and-write must see the current content, so the target is copied to the temporary file,
    // which is then opened as it is; a missing target leaves a new empty file.
    if (Mode == fmReadAndWrite && PathExists(FReplaceName)) {
      if (!CopyFileLogged(FReplaceName, FTempFileName, true)) return false;
      Creation = fcrOpenExisting;
    }
  } else {
    FTempFileName = FTargetName;
  }
  Debug("Opening for " + std::string(FileModeNames[Mode]) + " " + FTempFileName);

  const TFileAccess Access = Mode == fmReadOnly ? faRead : Mode == fmReadAndWrite ? faReadWrite : faWrite;
  for (;;) {
    const int32_t Code =
        FileOpen(FTempFileName, Access, Creation, (Flags & FileFlagSequentialScan) != 0, FHandle);
    if (Code == 0) break;
    if (!ErrorRetry(Code)) {
      // Creation is fcrOpenExisting under protection only after the copy above, so exactly that
      // copy is removed when the open is abandoned.
      if (ProtectedWrite() && Creation == fcrOpenExisting) DeleteFileLogged(FTempFileName);
      return false;
    }
  }
  FSysPos = 0;
  if (ProtectedWrite()) FileCopyMode(FReplaceName, FHandle);
  for (;;) {
    const int32_t Code = FileGetSize(FHandle, FFileSize);
    if (Code == 0) break;
    if (!ErrorRetry(Code)) {
      // Forced, so a protected write is not moved onto the target and its temporary file is
      // deleted; no date change.
      Close(false, true);
      return false;
    }
  }
  const bool NoByteOrderMark = (Flags & FileFlagNoByteOrderMark) != 0;
  switch (Mode) {
    case fmReadOnly:
    case fmReadAndWrite:
      // Without buffering, detection is skipped: FCharset keeps whatever value it had before Open,
      // and FFileBegin stays 0.
      if (!NoByteOrderMark && (Flags & FileFlagNoBuffering) == 0) DetectCharset();
      break;
    case fmRewrite:
      // FFilePos is 0 here, so the file is emptied and starts with the mark of FCharset.
      Truncate();
      if (!NoByteOrderMark) WriteByteOrderMark();
      break;
    case fmAppend:
      // Appending to a non-empty file adds no mark, and since no detection runs in this mode,
      // SeekEnd goes past all existing bytes.
      if (FFileSize > 0)
        SeekEnd();
      else if (!NoByteOrderMark)
        WriteByteOrderMark();
      break;
  }
  return true;
}

void TFile::DetectCharset() {
  std::array<uint8_t, 4> Head;
  // Blanks fill the bytes a short file lacks, so a one-byte file compares its byte followed by
  // three blanks rather than stale memory.
  Head.fill(0x20);
  const uint32_t Count = static_cast<uint32_t>(std::min<int64_t>(4, FFileSize));
  if (Count > 0) BlockRead(Head.data(), Count);
  FCharset = FDefaultCharset;
  // Starting at fcUTF8 skips fcAnsi, whose empty mark would match anything; the first match in
  // enum order wins.
  for (size_t C = fcUTF8; C < ByteOrderMarks.size(); ++C) {
    const TByteOrderMark& Mark = ByteOrderMarks[C];
    if (std::memcmp(Head.data(), Mark.Bytes.data(), Mark.Length) == 0) {
      FCharset = static_cast<TFileCharset>(C);
      // The mark moves logical position 0: every later seek adds FFileBegin, and FFileSize counts
      // only the bytes after the mark.
      FFileBegin = Mark.Length;
      FFileSize -= Mark.Length;
      break;
    }
  }
  // BlockRead advanced FFilePos by up to four bytes; this returns to the first byte after the
  // mark.
  SeekBegin();
}

bool TFile::WriteByteOrderMark() {
  const TByteOrderMark& Mark = ByteOrderMarks[FCharset];
  // fcAnsi's mark has length 0, which writes nothing and succeeds.
  return Mark.Length == 0 || BlockWrite(Mark.Bytes.data(), Mark.Length);
}

// Only the handle moves: pending buffered bytes keep their own logical span and SaveBuffer writes
// them at FDirtyFrom, so no save is needed here.
bool TFile::Seek(int64_t Pos) {
  if (!SysSeek(Pos + FFileBegin)) return false;
  FFilePos = Pos;
  return true;
}

bool TFile::Transfer(void* ReadBuf, const void* WriteBuf, uint32_t Count) {
  const bool Writing = ReadBuf == nullptr;
  for (;;) {
    const int64_t Physical = FFilePos + FFileBegin;
    // The seek is skipped when the handle already stands at the physical offset, so consecutive
    // transfers need no seek calls.
    if (FSysPos != Physical && !SysSeek(Physical)) return false;
    uint32_t Done = 0;
    const int32_t Code = Writing ? FileWrite(FHandle, WriteBuf, Count, Done)
                                 : FileRead(FHandle, ReadBuf, Count, Done);
    // The handle moved by Done even on failure, and FSysPos follows it.
    FSysPos = Physical + Done;
    if (Code != 0) {
      if (ErrorRetry(Code)) continue;  // the next round seeks back to FilePos
      // On Ignore the partial bytes still count: the position, and when writing the size, advance
      // by Done.
      FFilePos += Done;
      if (FFilePos > FFileSize && Writing) FFileSize = FFilePos;
      return false;
    }
    if (Writing) {
      ++GCounters.WriteCount;
      GCounters.WriteBytes += Done;
    } else {
      ++GCounters.ReadCount;
      GCounters.ReadBytes += Done;
    }
    FFilePos += Done;
    if (FFilePos > FFileSize && Writing) FFileSize = FFilePos;
    const char* Verb = Writing ? "Writing " : "Reading ";
    const char* Prep = Writing ? " to " : " from ";
    if (Done == Count) {
      if (LogLevelActive(mlDebug)) Debug(Verb + FileSizeText(Count) + Prep + FTempFileName);
      return true;
    }
    ShowWarning(Writing ? "Writing only %1/%2 to %3" : "Reading only %1/%2 from %3",
                {FileSizeText(Done), FileSizeText(Count), FTargetName});
    // A short write is warned about but returns true, while a short read returns false: reading
    // 100 bytes with 60 left moves FFilePos by 60 and gives false.
    return Writing;
  }
}

bool TFile::BlockRead(void* Buf, uint32_t Count) {
  // Bytes still in the write buffer belong in the file before it is read directly.
  if (!SaveBuffer()) return false;
  return Transfer(Buf, nullptr, Count);
}

bool TFile::BlockWrite(const void* Buf, uint32_t Count) {
  if (!SaveBuffer()) return false;
  // A buffered copy of the bytes about to change would be stale.
  if (FFilePos <= FBufEnd && FFilePos + Count > FBufStart) FBufStart = INT64_MAX, FBufEnd = 0;
  return Transfer(nullptr, Buf, Count);
}

bool TFile::FillWrite(uint64_t Count) {
  if (Count == 0) return true;
  // Zeros is at most one buffer long, so 300 KiB of zeros goes out in pieces of 128, 128 and 44
  // KiB.
  const std::vector<char> Zeros(static_cast<size_t>(std::min<uint64_t>(Count, FileBufferSize)), 0);
  while (Count > 0) {
    const uint32_t Piece = static_cast<uint32_t>(std::min<uint64_t>(Count, Zeros.size()));
    if (!BlockWrite(Zeros.data(), Piece)) return false;
    Count -= Piece;
  }
  return true;
}

void TFile::ResetBuffer() {
  // INT64_MAX and 0 make an empty range, so every in-range test fails until a range is loaded or
  // started.
  FBufStart = INT64_MAX;
  FBufEnd = 0;
  FBufFilled = false;
  FNeedSaveBuffer = false;
}

// Writes only the dirty span: with a range starting at 131072 and bytes 131080..131089 dirty, 10
// bytes go out from buffer offset 8. FFilePos is borrowed for Transfer and restored, and a failure
// leaves the bytes pending for the next call.
bool TFile::SaveBuffer() {
  if (!FNeedSaveBuffer) return true;
  const int64_t Pos = FFilePos;
  FFilePos = FDirtyFrom;
  const bool Ok = Transfer(nullptr, FBuffer.data() + (FDirtyFrom - FBufStart),
                           static_cast<uint32_t>(FDirtyTo - FDirtyFrom + 1));
  FFilePos = Pos;
  if (Ok) FNeedSaveBuffer = false;
  return Ok;
}

bool TFile::FillReadBuffer() {
  if (!SaveBuffer()) return false;
  if (FBuffer.empty()) FBuffer.resize(FileBufferSize);
  const int64_t Pos = FFilePos;
  // Ranges are aligned to FileBufferSize, a power of two: position 200000 loads 131072..262143,
  // cut short at the end of the file. FBufEnd stays the full range end, so readers clip with
  // FFileSize.
  const int64_t Start = Pos & ~(FileBufferSize - 1);
  const int64_t Last = std::min(Start + FileBufferSize - 1, FFileSize - 1);
  FFilePos = Start;
  const bool Ok = Transfer(FBuffer.data(), nullptr, static_cast<uint32_t>(Last - Start + 1));
  const int64_t Done = FFilePos - Start;
  FFilePos = Pos;
  FBufStart = Start;
  FBufEnd = Start + FileBufferSize - 1;
  FBufFilled = true;
  // A file that shrank or failed to read ends where the bytes end.
  if (!Ok) FFileSize = std::min(FFileSize, Start + Done);
  return Ok;
}

bool TFile::ReadlnNoConversion(std::string& Line) {
  bool Ascii;
  return ReadRawLine(Line, Ascii);
}

bool TFile::ReadRawLine(std::string& Line, bool& Ascii) {
  Ascii = true;
  Line.clear();
  // False only when the position is already at the end; a last line without LF still returns true,
  // and the call after it returns false.
  if (Eof()) return false;
  if (Line.capacity() < 256) Line.reserve(256);
  const int64_t Unit = FCharset == fcUTF16LE ? 2 : 1;
  while (!Eof()) {
    // Refills when the position is outside the loaded range, or when the range holds written bytes
    // that were never read (FBufFilled false).
    if (!FBufFilled || FFilePos < FBufStart || FFilePos > FBufEnd) {
      FillReadBuffer();
      // A failed read that got no bytes shrinks FFileSize to the current range start, which Eof
      // then reports, so the line ends here.
      if (Eof()) break;
    }
    const char* P = FBuffer.data() + (FFilePos - FBufStart);
    // Counts from FFilePos to the range end or the last byte of the file, whichever is first: at
    // 131070 in a 131075-byte file with range 0..131071, Avail is 2.
    const size_t Avail = static_cast<size_t>(std::min(FBufEnd, FFileSize - 1) - FFilePos + 1);
    if (Unit == 1) {
      // Text up to the next CR or LF goes to the line; a CR is dropped, an LF ends it.
      const char* End = P + Avail;
      bool NonAscii = false;
      const char* Q = P;
      for (;;) {
        const char* Stop = FindFirstOf<'\n', '\r'>(Q, End, NonAscii);
        Line.append(Q, static_cast<size_t>(Stop - Q));
        if (Stop == End) break;
        Q = Stop + 1;
        if (*Stop == '\n') {
          Ascii &= !NonAscii;
          // Q - P counts every byte taken from this range, CRs included, through the LF.
          FFilePos += Q - P;
          return true;
        }
      }
      Ascii &= !NonAscii;
      // No LF in this range: the whole rest is consumed and the line continues after a refill.
      FFilePos += static_cast<int64_t>(Avail);
      continue;
    }
    // UTF-16LE: whole code units; one that straddles the buffer end is taken byte-wise
    // through a refill, so units are assembled from the buffer one byte at a time there.
    size_t I = 0;
    while (I + 1 < Avail) {
      const unsigned char Low = static_cast<unsigned char>(P[I]);
      const unsigned char High = static_cast<unsigned char>(P[I + 1]);
      I += 2;
      if (High == 0 && Low == '\n') {
        FFilePos += static_cast<int64_t>(I);
        return true;
      }
      // A CR unit is dropped wherever it stands, not only before an LF.
      if (High == 0 && Low == '\r') continue;
      Line += static_cast<char>(Low);
      Line += static_cast<char>(High);
    }
    FFilePos += static_cast<int64_t>(I);
    if (I < Avail) {
      // One byte left in this buffer range: its partner is the next range's first byte,
      // or nothing at the end of the file.
      const char Low = P[I];
      ++FFilePos;
      if (Eof()) {
        Line += Low;
        break;
      }
      if (FFilePos > FBufEnd) FillReadBuffer();
      if (Eof()) {
        Line += Low;
        break;
      }
      const char High = FBuffer[static_cast<size_t>(FFilePos - FBufStart)];
      ++FFilePos;
      if (High == 0 && Low == '\n') return true;
      if (High == 0 && Low == '\r') continue;
      Line += Low;
      Line += High;
    }
  }
  return true;
}

bool TFile::Readln(std::string& Line) {
  bool Result;
  switch (FCharset) {
    case fcAnsi:
    case fcUTF8: {
      bool Ascii;
      Result = ReadRawLine(Line, Ascii);
      // Only a line with a high byte is checked, and only an invalid one is converted, so an
      // fcAnsi file that holds UTF-8 text reads unchanged.
      if (!Ascii && !IsValidUtf8(Line))
        Line = FCharset == fcAnsi ? Windows1252ToUtf8(Line) : SanitizeUtf8(Line);
      return Result;
    }
    case fcUTF16LE:
      // The raw bytes go through FRaw, reused between calls, and the whole line is converted at
      // once.
      Result = ReadlnNoConversion(FRaw);
      Line = Utf16LEToUtf8(FRaw);
      return Result;
    default:
      Result = ReadlnNoConversion(FRaw);
      // Unsupported charsets give empty lines but still advance the position, so a loop on Readln
      // still reaches the end of the file.
      Line.clear();
      // Once per open: a file of lines would otherwise raise one warning per line.
      if (!FCharsetWarned) {
        FCharsetWarned = true;
        Warn("Unsupported charset in file %1", FFileName);
      }
      return Result;
  }
}

bool TFile::StartWriteBuffer() {
  if (!SaveBuffer()) return false;
  if (FBuffer.empty()) FBuffer.resize(FileBufferSize);
  // Nothing is read from the file: with FBufFilled false, only the bytes later written into this
  // range are valid.
  FBufStart = FFilePos;
  FBufEnd = FFilePos + FileBufferSize - 1;
  FBufFilled = false;
  return true;
}

bool TFile::WriteNoConversion(const void* Line, size_t LineLength) {
  const char* Src = static_cast<const char*>(Line);
  while (LineLength > 0) {
    // The buffer takes bytes inside its range; a range that was not read from the file
    // holds valid bytes only in its written part, so writes there must continue it.
    const bool InRange = FFilePos >= FBufStart && FFilePos <= FBufEnd;
    const bool Continues = FBufFilled || !FNeedSaveBuffer ||
                           (FFilePos >= FDirtyFrom && FFilePos <= FDirtyTo + 1);
    // With bytes 100..199 dirty in an unread range, a write at 300 would leave 200..299 undefined,
    // so 100..199 is saved and a new range starts at 300.
    if ((!InRange || !Continues) && !StartWriteBuffer()) return false;
    char* Base = FBuffer.data();
    if (FFilePos > FFileSize) {
      // Bytes between the end of the file and the write position read as zeros.
      const int64_t GapFrom = std::max(FFileSize, FBufStart);
      std::memset(Base + (GapFrom - FBufStart), 0, static_cast<size_t>(FFilePos - GapFrom));
      // The zero gap joins the dirty span, so SaveBuffer writes the zeros together with the new
      // bytes.
      if (!FNeedSaveBuffer || GapFrom < FDirtyFrom) FDirtyFrom = GapFrom;
      if (!FNeedSaveBuffer) FDirtyTo = GapFrom;
      FNeedSaveBuffer = true;
    }
    const size_t Count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(LineLength), FBufEnd - FFilePos + 1));
    std::memcpy(Base + (FFilePos - FBufStart), Src, Count);
    const int64_t Last = FFilePos + static_cast<int64_t>(Count) - 1;
    if (!FNeedSaveBuffer) {
      FDirtyFrom = FFilePos;
      FDirtyTo = Last;
    } else {
      FDirtyFrom = std::min(FDirtyFrom, FFilePos);
      FDirtyTo = std::max(FDirtyTo, Last);
    }
    FNeedSaveBuffer = true;
    FFilePos += static_cast<int64_t>(Count);
    // The logical size grows at once, although the bytes reach the file only when SaveBuffer runs.
    if (FFilePos > FFileSize) FFileSize = FFilePos;
    Src += Count;
    LineLength -= Count;
  }
  return true;
}

bool TFile::Write(std::string_view Line) {
  if (Line.empty()) return true;
  switch (FCharset) {
    case fcAnsi:  // the system's 8-bit text is UTF-8 on this platform
    case fcUTF8:
      return WriteNoConversion(Line);
    case fcUTF16LE:
      return WriteNoConversion(Utf8ToUtf16LE(Line));
    default:
      Warn("Unsupported charset in file %1", FFileName);
      return false;
  }
}

// Lines end with CR LF; ReadRawLine reads them back by dropping the CR.
bool TFile::Writeln(std::string_view Line) { return Write(Line) && Write("\r\n"); }

bool TFile::Truncate() {
  // Pending bytes are written first, even those past the new end, which the resize then cuts off.
  if (!SaveBuffer()) return false;
  for (;;) {
    // The physical size includes the mark, so it is FFileBegin plus the logical position.
    const int32_t Code = FileSetSize(FHandle, FFilePos + FFileBegin);
    if (Code == 0) break;
    if (!ErrorRetry(Code)) return false;
  }
  FFileSize = FFilePos;
  // Buffered bytes past the new end are gone from the file.
  if (FFilePos <= FBufEnd) FBufStart = INT64_MAX, FBufEnd = 0, FBufFilled = false;
  return true;
}

bool TFile::FlushFileBuffers() {
  // Pending buffer bytes reach the handle first, so the sync covers them.
  if (!SaveBuffer()) return false;
  for (;;) {
    const int32_t Code = FileSync(FHandle);
    if (Code == 0) return true;
    if (!ErrorRetry(Code)) return false;
  }
}

bool TFile::Lock(int64_t From, int64_t Count) {
  for (;;) {
    // From is passed unchanged, not shifted by FFileBegin as Seek positions are.
    const int32_t Code = FileLockRange(FHandle, From, Count, FMode != fmReadOnly);
    if (Code == 0) return true;
    if (!ErrorRetry(Code)) return false;
  }
}

bool TFile::UnLock(int64_t From, int64_t Count) {
  for (;;) {
    const int32_t Code = FileUnlockRange(FHandle, From, Count);
    if (Code == 0) return true;
    if (!ErrorRetry(Code)) return false;
  }
}

bool TFile::FinishProtectedWrite() {
  for (;;) {
    const int32_t Code = FileReplace(FTempFileName, FReplaceName);
    if (Code == 0) return true;
    if (!ErrorRetry(Code)) return false;
  }
}

bool TFile::Close(bool ChangeDate, bool Forced) {
  if (!Opened()) {
    Warn("Cannot again close file %1.", FTargetName);
    return false;
  }
  Debug("Closing " + FTempFileName);
  // A failed save does not stop the close; it only makes Ok false, which prevents the replace
  // below.
  bool Ok = SaveBuffer();
  ResetBuffer();
  // Swapping with an empty vector frees the buffer's memory, which clear would keep.
  std::vector<char>().swap(FBuffer);
  if (ChangeDate && FMode != fmReadOnly) FileTouch(FHandle);
  const bool Protected = ProtectedWrite();
  // The new content must be on the device before it replaces the target.
  if (Protected && !Forced && Ok) Ok = FlushFileBuffers();
  const int32_t Code = FileClose(FHandle);
  FHandle = InvalidFileHandle;
  FSysPos = -1;
  if (Code != 0) {
    ShowFileError(FTargetName, Code);
    Ok = false;
  }
  if (Protected) {
    // The target is replaced only by a proper close that succeeded and is not marked for deletion;
    // every other case discards the temporary file and leaves the target as it was.
    if (!Forced && Ok && !FDeleteAfterClose) Ok = FinishProtectedWrite();
    if (PathExists(FTempFileName)) DeleteFileLogged(FTempFileName);
  }
  // Unprotected files and forced closes delete the target itself when DeleteAfterClose is set.
  if ((!Protected || Forced) && FDeleteAfterClose) DeleteFileLogged(FTargetName);
  return Ok;
}
