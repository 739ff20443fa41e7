// Builds small ELF images with note segments for the tests of the version reader: the
// header, one program-header table and the segments, in either class and byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The owner's length is written including its NUL terminator, so the owner "ab" is recorded as 3.
struct TTestNote {
  std::string Owner;  // written with its terminating NUL
  uint32_t Type = 1;
  std::string Desc;
};

// Align is used both for padding the notes inside the segment and as the segment's p_align.
struct TTestSegment {
  uint32_t Type = 4;  // PT_NOTE
  uint64_t Align = 4;
  std::vector<TTestNote> Notes;
};

struct TTestElf {
  bool Is64 = true;
  bool BigEndian = false;
  std::vector<TTestSegment> Segments;
};

// Grows Out as needed and writes the low Size bytes of Value at Pos. For example, Value 0x0102
// with Size 2 is written as 02 01 in little-endian order and as 01 02 in big-endian order.
inline void PutUnsigned(std::vector<uint8_t>& Out, size_t Pos, uint64_t Value, size_t Size, bool BigEndian) {
  if (Out.size() < Pos + Size) Out.resize(Pos + Size);
  for (size_t i = 0; i < Size; ++i) {
    const uint8_t byte = static_cast<uint8_t>(Value >> (8 * i));
    Out[BigEndian ? Pos + Size - 1 - i : Pos + i] = byte;
  }
}

// Writes the three 4-byte words namesz, descsz and type, then the owner with its NUL and the
// descriptor, each padded up to Align. With owner "ab", a 5-byte descriptor and Align 4: 12 + 3 →
// 16, then 16 + 5 → 24 bytes. Align is the divisor of the padding, so it has to be positive.
inline std::vector<uint8_t> NoteBytes(const TTestNote& Note, uint64_t Align, bool BigEndian) {
  std::vector<uint8_t> out;
  auto pad = [&] { out.resize((out.size() + Align - 1) / Align * Align); };
  PutUnsigned(out, 0, Note.Owner.size() + 1, 4, BigEndian);
  PutUnsigned(out, 4, Note.Desc.size(), 4, BigEndian);
  PutUnsigned(out, 8, Note.Type, 4, BigEndian);
  out.insert(out.end(), Note.Owner.begin(), Note.Owner.end());
  out.push_back(0);
  pad();
  out.insert(out.end(), Note.Desc.begin(), Note.Desc.end());
  pad();
  return out;
}

// The whole file: ELF header, program headers right after it, then each segment's bytes.
inline std::vector<uint8_t> MakeTestElf(const TTestElf& Elf) {
  const bool be = Elf.BigEndian;
  const size_t ehSize = Elf.Is64 ? 64 : 52;
  const size_t phSize = Elf.Is64 ? 56 : 32;
  std::vector<uint8_t> out(ehSize, 0);
  // The e_ident bytes: class 2 for 64-bit or 1 for 32-bit, data encoding 2 for big-endian or 1 for
  // little-endian, and version 1.
  out[0] = 0x7f;
  out[1] = 'E';
  out[2] = 'L';
  out[3] = 'F';
  out[4] = Elf.Is64 ? 2 : 1;
  out[5] = be ? 2 : 1;
  out[6] = 1;
  PutUnsigned(out, 16, 2, 2, be);  // ET_EXEC
  if (Elf.Is64) {
    // e_phoff is set to the header size, so the program-header table immediately follows the
    // header. After it come e_ehsize, e_phentsize and e_phnum.
    PutUnsigned(out, 32, ehSize, 8, be);
    PutUnsigned(out, 52, ehSize, 2, be);
    PutUnsigned(out, 54, phSize, 2, be);
    PutUnsigned(out, 56, Elf.Segments.size(), 2, be);
  } else {
    PutUnsigned(out, 28, ehSize, 4, be);
    PutUnsigned(out, 40, ehSize, 2, be);
    PutUnsigned(out, 42, phSize, 2, be);
    PutUnsigned(out, 44, Elf.Segments.size(), 2, be);
  }
  size_t dataPos = ehSize + phSize * Elf.Segments.size();
  out.resize(dataPos, 0);
  for (size_t s = 0; s < Elf.Segments.size(); ++s) {
    const TTestSegment& seg = Elf.Segments[s];
    std::vector<uint8_t> bytes;
    for (const TTestNote& note : seg.Notes) {
      const std::vector<uint8_t> n = NoteBytes(note, seg.Align, be);
      bytes.insert(bytes.end(), n.begin(), n.end());
    }
    // Each segment's data starts on an 8-byte boundary. For a 32-bit image with one segment, 52 +
    // 32 = 84 rounds up to 88.
    dataPos = (dataPos + 7) / 8 * 8;
    const size_t ph = ehSize + phSize * s;
    // p_type, p_offset, p_filesz, p_memsz and p_align, where both sizes are the length of the note
    // bytes.
    PutUnsigned(out, ph, seg.Type, 4, be);
    if (Elf.Is64) {
      PutUnsigned(out, ph + 8, dataPos, 8, be);
      PutUnsigned(out, ph + 32, bytes.size(), 8, be);
      PutUnsigned(out, ph + 40, bytes.size(), 8, be);
      PutUnsigned(out, ph + 48, seg.Align, 8, be);
    } else {
      PutUnsigned(out, ph + 4, dataPos, 4, be);
      PutUnsigned(out, ph + 16, bytes.size(), 4, be);
      PutUnsigned(out, ph + 20, bytes.size(), 4, be);
      PutUnsigned(out, ph + 28, seg.Align, 4, be);
    }
    // Zero-fills the gap up to the aligned offset before appending this segment's bytes.
    out.resize(dataPos, 0);
    out.insert(out.end(), bytes.begin(), bytes.end());
    // The next segment's data starts after this one's bytes.
    dataPos = out.size();
  }
  return out;
}

// "Key=Value" texts as a note descriptor: each text followed by NUL.
inline std::string VersionTexts(const std::vector<std::string>& Pairs) {
  // With no pairs, the descriptor is empty.
  std::string desc;
  for (const std::string& p : Pairs) {
    desc += p;
    desc.push_back('\0');
  }
  return desc;
}
