/*
 * Finds version texts in an ELF file through its program headers only, so files without section
 * headers still give them. ParseWith does all the parsing through a TReadAt callback, which
 * ParseVersionInfo backs with a bounds-checked span and ReadVersionInfo with pread. Each note
 * segment within the size limit is read whole and walked by ScanNotes, and AddDescriptorTexts
 * splits each matching note's descriptor into pairs. A failed check skips a segment or ends the
 * walk, and the pairs found so far are kept.
 */
#include "platform/uVersionInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Reads Size bytes at Offset into Out; false when they are not all there.
using TReadAt = std::function<bool(uint64_t Offset, size_t Size, uint8_t* Out)>;

// Program header type of a note segment in the ELF format.
constexpr uint32_t PtNote = 4;
// Limits that keep a damaged or hostile file from making the reader allocate much.
constexpr uint32_t MaxProgramHeaders = 4096;
constexpr uint64_t MaxNoteSegment = 1 << 20;

struct TElfLayout {
  bool Is64 = false;
  bool BigEndian = false;
};

// Builds the value most significant byte first, taking bytes from the front for big-endian and
// from the back otherwise: little-endian bytes 0x34 0x12 give 0x1234.
uint64_t ReadUnsigned(const uint8_t* P, size_t Size, bool BigEndian) {
  uint64_t v = 0;
  for (size_t i = 0; i < Size; ++i) {
    const size_t k = BigEndian ? i : Size - 1 - i;
    v = (v << 8) | P[k];
  }
  return v;
}

// Appends the "Key=Value" texts of one note descriptor: NUL-terminated texts, a text without
// "=" is skipped.
void AddDescriptorTexts(const uint8_t* Desc, size_t Size, TVersionValues& Values) {
  std::string_view all(reinterpret_cast<const char*>(Desc), Size);
  // Empty texts from repeated or padding NULs have no '=' and add nothing, and neither does a text
  // starting with '='; the texts a=1, b and =x give only the pair a and 1.
  while (!all.empty()) {
    const size_t end = all.find('\0');
    const std::string_view text = all.substr(0, end);
    const size_t eq = text.find('=');
    if (eq != std::string_view::npos && eq > 0)
      Values.emplace_back(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
}

// Walks the notes of one note segment; Align is 4 or 8 (the segment's alignment decides).
void ScanNotes(const std::vector<uint8_t>& Seg, uint64_t Align, bool BigEndian, TVersionValues& Values) {
  // Rounds up to a multiple of Align, which must be a power of two: with 4, 23 becomes 24.
  auto align = [Align](uint64_t v) { return (v + Align - 1) & ~(Align - 1); };
  uint64_t pos = 0;
  while (pos + 12 <= Seg.size()) {
    const uint64_t nameSize = ReadUnsigned(&Seg[pos], 4, BigEndian);
    const uint64_t descSize = ReadUnsigned(&Seg[pos + 4], 4, BigEndian);
    const uint64_t type = ReadUnsigned(&Seg[pos + 8], 4, BigEndian);
    // For a note at pos 0 with the 11-byte owner name, the descriptor starts at align(12 + 11) =
    // 24.
    const uint64_t namePos = pos + 12;
    // Name and descriptor each start at the alignment, counted from the segment's start.
    const uint64_t descPos = align(namePos + nameSize);
    // Compared by subtraction so sizes read from the file cannot wrap a sum; any overrun ends the
    // walk of this segment.
    if (nameSize > Seg.size() || descPos > Seg.size() || descSize > Seg.size() - descPos) return;
    const std::string_view name(reinterpret_cast<const char*>(&Seg[namePos]), nameSize);
    // The owner name is stored with its terminating NUL.
    if (type == VersionNoteType && name.size() == VersionNoteOwner.size() + 1 &&
        name.substr(0, VersionNoteOwner.size()) == VersionNoteOwner && name.back() == '\0')
      AddDescriptorTexts(&Seg[descPos], descSize, Values);
    pos = descPos + align(descSize);
  }
}

TVersionValues ParseWith(const TReadAt& ReadAt) {
  TVersionValues values;
  std::array<uint8_t, 64> header{};
  if (!ReadAt(0, 52, header.data())) return values;
  if (std::memcmp(header.data(), "\x7f" "ELF", 4) != 0) return values;
  TElfLayout elf;
  if (header[4] != 1 && header[4] != 2) return values;
  if (header[5] != 1 && header[5] != 2) return values;
  elf.Is64 = header[4] == 2;
  elf.BigEndian = header[5] == 2;
  if (elf.Is64 && !ReadAt(0, 64, header.data())) return values;
  const bool be = elf.BigEndian;
  // e_phoff, e_phentsize and e_phnum lie at 28, 42 and 44 in a 32-bit header and at 32, 54 and 56
  // in a 64-bit one.
  const uint64_t phOff = elf.Is64 ? ReadUnsigned(&header[32], 8, be) : ReadUnsigned(&header[28], 4, be);
  const uint64_t phEntSize = ReadUnsigned(&header[elf.Is64 ? 54 : 42], 2, be);
  const uint64_t phNum = ReadUnsigned(&header[elf.Is64 ? 56 : 44], 2, be);
  const uint64_t minEntSize = elf.Is64 ? 56 : 32;
  // minEntSize is the size of one 32-bit or 64-bit program header, so each field read below lies
  // inside its entry; larger entries are stepped over by phEntSize.
  if (phOff == 0 || phNum == 0 || phNum > MaxProgramHeaders || phEntSize < minEntSize) return values;
  std::vector<uint8_t> table(phEntSize * phNum);
  if (!ReadAt(phOff, table.size(), table.data())) return values;
  for (uint64_t i = 0; i < phNum; ++i) {
    const uint8_t* ph = &table[i * phEntSize];
    if (ReadUnsigned(ph, 4, be) != PtNote) continue;
    // p_offset, p_filesz and p_align lie at 4, 16 and 28 for 32-bit entries and at 8, 32 and 48
    // for 64-bit ones.
    const uint64_t offset = elf.Is64 ? ReadUnsigned(ph + 8, 8, be) : ReadUnsigned(ph + 4, 4, be);
    const uint64_t fileSize = elf.Is64 ? ReadUnsigned(ph + 32, 8, be) : ReadUnsigned(ph + 16, 4, be);
    const uint64_t align = elf.Is64 ? ReadUnsigned(ph + 48, 8, be) : ReadUnsigned(ph + 28, 4, be);
    // An empty, oversized or unreadable segment is skipped, and later segments are still scanned.
    if (fileSize == 0 || fileSize > MaxNoteSegment) continue;
    std::vector<uint8_t> seg(fileSize);
    if (!ReadAt(offset, seg.size(), seg.data())) continue;
    ScanNotes(seg, align == 8 ? 8 : 4, be, values);
  }
  return values;
}

}  // namespace

TVersionValues ParseVersionInfo(std::span<const uint8_t> Image) {
  return ParseWith([Image](uint64_t Offset, size_t Size, uint8_t* Out) {
    // Tested as a subtraction so Offset plus Size cannot overflow.
    if (Offset > Image.size() || Size > Image.size() - Offset) return false;
    std::memcpy(Out, Image.data() + Offset, Size);
    return true;
  });
}

TVersionValues ReadVersionInfo(const std::string& FileName) {
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  TVersionValues values = ParseWith([fd](uint64_t Offset, size_t Size, uint8_t* Out) {
    size_t done = 0;
    while (done < Size) {
      // An interrupted call is retried; an error or end of file (0 bytes) fails the read because
      // bytes are missing.
      const ssize_t n = ::pread(fd, Out + done, Size - done, static_cast<off_t>(Offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  });
  ::close(fd);
  return values;
}

std::string VersionValue(const TVersionValues& Values, std::string_view Key) {
  // Walked from the back so the last pair with Key wins.
  for (auto it = Values.rbegin(); it != Values.rend(); ++it)
    if (it->first == Key) return it->second;
  return {};
}
