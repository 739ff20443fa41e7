/*
 * Reads sound files into an in-memory image of a RIFF WAVE file that the sound output takes as a
 * whole. ReadFromFile and ReadFromBytes wrap the file or bytes in a TWaveSource and run a
 * TWaveReader, which walks RIFF chunks for wave files and otherwise decodes through libsndfile,
 * loaded only when first needed. A-law, µ-law and decoded sounds become 16-bit PCM in a canonical
 * image whose header MakeCanonicalImage writes; other wave files keep their own bytes up to the
 * end of the data. The sample accessors, SetSampleCount and ConvertChannels work on that image,
 * and Play records a missing device for SoundDeviceProblem.
 */
#include "sounds/uWave.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "files/uFile.h"
#include "foundation/uLogger.h"
#include "foundation/uTranslate.h"
#include "foundation/uTypes.h"
#include "messages/uMessages.h"
#include "platform/uSharedLibrary.h"
#include "platform/uSound.h"

namespace {

// Format tags accepted besides PCM, A-law and µ-law; data in these formats is kept as read,
// without expansion.
constexpr uint16_t WaveFormatADPCM = 2;
constexpr uint16_t WaveFormatIMAADPCM = 17;
// LIST chunks nested deeper than this are skipped (a crafted file cannot exhaust the stack).
constexpr int32_t MaxListDepth = 16;
// The largest data part a canonical image can describe in its 32-bit size fields.
constexpr uint64_t MaxCanonicalData = std::numeric_limits<uint32_t>::max() - 36;
// Frames decoded per call of the decoder.
constexpr sf_count_t DecodeBlockFrames = 4096;

// libsndfile (with its FLAC, Vorbis, Opus and MPEG codecs) is opened when the first sound
// that is not a wave file is read, not at start-up.
#define VORKLE_SNDFILE_FUNCTIONS(X) \
  X(sf_command)                     \
  X(sf_open_virtual)                \
  X(sf_readf_short)                 \
  X(sf_close)

VORKLE_LIBRARY_API(TSndfileApi, VORKLE_SNDFILE_FUNCTIONS)

TLazyLibrary<TSndfileApi> SndfileLibrary("libsndfile.so.1");

// Compares the four bytes of a chunk id; Name must hold at least four characters.
bool IdIs(const char (&Id)[4], std::string_view Name) { return std::memcmp(Id, Name.data(), 4) == 0; }

// Stores the expansion of every possible code, so each conversion afterwards is a single lookup.
std::array<int16_t, 256> ExpansionTable(int16_t (*Expand)(uint8_t)) {
  std::array<int16_t, 256> Table{};
  for (size_t i = 0; i < Table.size(); ++i) Table[i] = Expand(static_cast<uint8_t>(i));
  return Table;
}

// Bit 7 of the toggled code is the sign, bits 4 to 6 the segment and bits 0 to 3 the step;
// example: 0xD5 toggles to 0x80, segment 0 and step 0 give T = 8, and the set sign bit keeps it
// +8.
int16_t ExpandALaw(uint8_t Code) {
  Code ^= 0x55;
  int32_t T = (Code & 0x0F) << 4;
  const int32_t Segment = (Code & 0x70) >> 4;
  if (Segment == 0)
    T += 8;
  else
    T = (T + 0x108) << (Segment - 1);
  return static_cast<int16_t>((Code & 0x80) ? T : -T);
}

// Example: 0xFF inverts to 0x00, so T = 0x84 shifted by 0 and, with the sign bit clear, T - 0x84 =
// 0; 0x7F inverts to 0x80 and also gives 0.
int16_t ExpandMuLaw(uint8_t Code) {
  Code = static_cast<uint8_t>(~Code);
  const int32_t T = (((Code & 0x0F) << 3) + 0x84) << ((Code & 0x70) >> 4);
  return static_cast<int16_t>((Code & 0x80) ? 0x84 - T : T - 0x84);
}

// Writes the fixed header at the front of Image with the format as given and DataBytes as the data
// chunk's size; Image must hold at least sizeof(TCompleteWave) bytes.
void WriteCanonicalHeader(uint8_t* Image, const TWaveFormatChunk& Format, uint32_t DataBytes) {
  TCompleteWave Head{};
  std::memcpy(Head.Head.GroupID, "RIFF", 4);
  Head.Head.BytesFollowing = DataBytes + 36;
  std::memcpy(Head.Head.RiffType, "WAVE", 4);
  std::memcpy(Head.FormatChunk.ChunkId, "fmt ", 4);
  Head.FormatChunk.ChunkSize = sizeof(TWaveFormatChunk);
  Head.Format = Format;
  std::memcpy(Head.DataChunk.ChunkId, "data", 4);
  Head.DataChunk.ChunkSize = DataBytes;
  std::memcpy(Image, &Head, sizeof(Head));
}

// Saturates instead of wrapping: 5'000'000'000 becomes 4'294'967'295.
uint32_t ClampToU32(uint64_t Value) {
  return static_cast<uint32_t>(std::min<uint64_t>(Value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

int16_t ALawToLinear(uint8_t Code) {
  // Built once, on the first call.
  static const std::array<int16_t, 256> Table = ExpansionTable(ExpandALaw);
  return Table[Code];
}

int16_t MuLawToLinear(uint8_t Code) {
  static const std::array<int16_t, 256> Table = ExpansionTable(ExpandMuLaw);
  return Table[Code];
}

std::vector<std::string> SoundFileExtensions() {
  std::string LoadError;
  const TSndfileApi* Sf = SndfileLibrary.Get(LoadError);
  // Without the library only wave files can be read, so only "wav" is offered.
  if (Sf == nullptr) return {"wav"};
  // "oga" comes first, then each major format's extension as the library reports it, without
  // duplicates; formats whose query fails or that report no extension are skipped.
  std::vector<std::string> Extensions = {"oga"};
  int Count = 0;
  Sf->sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &Count, sizeof(Count));
  for (int i = 0; i < Count; ++i) {
    SF_FORMAT_INFO Info{};
    Info.format = i;
    if (Sf->sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &Info, sizeof(Info)) != 0 || Info.extension == nullptr) continue;
    if (std::find(Extensions.begin(), Extensions.end(), Info.extension) == Extensions.end())
      Extensions.emplace_back(Info.extension);
  }
  return Extensions;
}

// Where the reader takes a file's bytes from: the open file or a block in memory.
class TWaveSource {
 public:
  virtual ~TWaveSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads Count bytes at Pos; the range lies inside the source.
  virtual bool ReadAt(uint64_t Pos, void* Buf, size_t Count) = 0;
};

namespace {

class TFileSource final : public TWaveSource {
 public:
  explicit TFileSource(TFile& File) : FFile(File) {}
  uint64_t Size() const override { return static_cast<uint64_t>(FFile.FileSize()); }
  bool ReadAt(uint64_t Pos, void* Buf, size_t Count) override {
    // Seeks only when the position differs, so sequential reads need no seek; BlockRead takes a
    // 32-bit count, so large reads go in pieces of at most 1 << 30 bytes.
    if (static_cast<int64_t>(Pos) != FFile.FilePos() && !FFile.Seek(static_cast<int64_t>(Pos))) return false;
    auto* To = static_cast<uint8_t*>(Buf);
    while (Count > 0) {
      const uint32_t Piece = static_cast<uint32_t>(std::min<size_t>(Count, 1u << 30));
      if (!FFile.BlockRead(To, Piece)) return false;
      To += Piece;
      Count -= Piece;
    }
    return true;
  }

 private:
  TFile& FFile;
};

class TMemorySource final : public TWaveSource {
 public:
  explicit TMemorySource(std::string_view Bytes) : FBytes(Bytes) {}
  uint64_t Size() const override { return FBytes.size(); }
  bool ReadAt(uint64_t Pos, void* Buf, size_t Count) override {
    std::memcpy(Buf, FBytes.data() + Pos, Count);
    return true;
  }

 private:
  std::string_view FBytes;
};

// The decoder's view of a source.
struct TDecoderInput {
  // The decoder's own read position, moved only by DecoderSeek and DecoderRead.
  TWaveSource* Source;
  sf_count_t Pos = 0;
};

sf_count_t DecoderLength(void* User) { return static_cast<sf_count_t>(static_cast<TDecoderInput*>(User)->Source->Size()); }

sf_count_t DecoderSeek(sf_count_t Offset, int Whence, void* User) {
  auto* In = static_cast<TDecoderInput*>(User);
  // The base is the start, the current position or the end by Whence, and the result is clamped to
  // 0..Size: SEEK_END with +10 stays at Size.
  const sf_count_t Size = DecoderLength(User);
  const sf_count_t Base = Whence == SEEK_CUR ? In->Pos : Whence == SEEK_END ? Size : 0;
  In->Pos = std::clamp<sf_count_t>(Base + Offset, 0, Size);
  return In->Pos;
}

sf_count_t DecoderRead(void* Buf, sf_count_t Count, void* User) {
  auto* In = static_cast<TDecoderInput*>(User);
  // Take is the smaller of the bytes left and Count and never negative; at the end or on a failed
  // read 0 is returned, which the decoder takes as the end of input.
  const sf_count_t Take = std::clamp<sf_count_t>(DecoderLength(User) - In->Pos, 0, std::max<sf_count_t>(Count, 0));
  if (Take == 0 || !In->Source->ReadAt(static_cast<uint64_t>(In->Pos), Buf, static_cast<size_t>(Take))) return 0;
  In->Pos += Take;
  return Take;
}

// Reading only: a write takes no bytes.
sf_count_t DecoderWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t DecoderTell(void* User) { return static_cast<TDecoderInput*>(User)->Pos; }

}  // namespace

// Reads one file into a wave by the RIFF chunk rules, or through the decoder when the file is
// no RIFF WAVE.
class TWaveReader {
 public:
  TWaveReader(TWave& Wave, TWaveSource& Source, const std::string& FileName)
      : W(Wave), S(Source), Name(FileName), Size(Source.Size()) {}

  void Run() {
    W.Clear();
    // A file shorter than the RIFF header is reported as truncated and leaves the wave empty.
    if (Size < sizeof(TWaveRIFFHeader)) {
      Truncated();
      return;
    }
    TWaveRIFFHeader Head{};
    if (!S.ReadAt(0, &Head, sizeof(Head))) return;
    if (!IdIs(Head.GroupID, "RIFF") || !IdIs(Head.RiffType, "WAVE")) {
      // Nothing in a file that is neither a wave nor decodable is read as chunks.
      std::string Failure;
      // With libsndfile missing, Failure holds its load error and that is shown; when the library
      // loads but cannot read the file, the generic text is shown.
      if (!Decode(Failure)) ShowFileError(Name, Failure.empty() ? std::string("File is not wave.") : Failure);
      return;
    }
    // A size field that disagrees with the file is only reported; the chunk walk uses the real
    // file size.
    if (uint64_t{Head.BytesFollowing} + 8 != Size) ShowFileError(Name, "Wave bytes following repaired.");
    ChunkLoop(sizeof(TWaveRIFFHeader), Size, 0);
    // Never more frames than the data holds, whatever a "fact" chunk claimed.
    const uint64_t FrameBits = uint64_t{W.FFormat.BitsPerSample} * W.FFormat.Channels;
    // Example: 16-bit stereo makes 32 bits per frame, so 4000 data bytes allow at most 1000
    // frames; a format with zero bits leaves no frames.
    W.FSampleCount = FrameBits == 0 ? 0
                                    : std::min(W.FSampleCount, ClampToU32(static_cast<uint64_t>(W.FDataBytes) * 8 / FrameBits));
  }

 private:
  void Truncated() {
    if (FTruncatedShown) return;
    FTruncatedShown = true;
    ShowFileError(Name, "File truncated.");
  }

  // Walks the chunks from Pos to End, recursing into LIST bodies with Depth + 1; only the top
  // level reports a tail too short for a chunk header.
  void ChunkLoop(uint64_t Pos, uint64_t End, int32_t Depth) {
    while (Pos < End) {
      if (End - Pos < sizeof(TWaveChunk)) {
        if (Depth == 0) Truncated();
        return;
      }
      TWaveChunk Chunk{};
      if (!S.ReadAt(Pos, &Chunk, sizeof(Chunk))) return;
      const uint64_t P = Pos + sizeof(Chunk);
      // Avail counts to the end of the file; a chunk claiming more is reported, then read only as
      // far as the file goes.
      const uint64_t Avail = Size - P;
      if (Chunk.ChunkSize > Avail) Truncated();
      if (IdIs(Chunk.ChunkId, "fmt ")) {
        // Reset first, so a short fmt chunk leaves the fields it lacks at zero; a longer one is
        // cut to sizeof(TWaveFormatChunk).
        W.FFormat = {};
        if (!S.ReadAt(P, &W.FFormat, std::min<uint64_t>({sizeof(TWaveFormatChunk), Chunk.ChunkSize, Avail}))) return;
        const uint16_t Tag = W.FFormat.FormatTag;
        // An unknown tag is reported, but the walk goes on with the format as read.
        if (Tag != WaveFormatPCM && Tag != WaveFormatADPCM && Tag != WaveFormatALaw && Tag != WaveFormatMuLaw &&
            Tag != WaveFormatIMAADPCM)
          ShowError("Invalid wave format. Chunk format tag is %1.", {std::to_string(Tag)});
      } else if (IdIs(Chunk.ChunkId, "fact")) {
        // A fact count read before the data chunk wins over the count derived from the data size;
        // one read after it overwrites it, and Run's final clamp bounds either.
        if (Chunk.ChunkSize >= 4 && Avail >= 4 && !S.ReadAt(P, &W.FSampleCount, 4)) return;
      } else if (IdIs(Chunk.ChunkId, "data")) {
        W.FDataBytes = static_cast<int64_t>(std::min<uint64_t>(Chunk.ChunkSize, Avail));
        const uint64_t FrameBits = uint64_t{W.FFormat.BitsPerSample} * W.FFormat.Channels;
        // Example: 8-bit mono with 22050 data bytes gives 22050 frames; a data chunk before any
        // fmt chunk has zero frame bits and leaves the count unset.
        if (W.FSampleCount == 0 && FrameBits != 0)
          W.FSampleCount = ClampToU32(static_cast<uint64_t>(W.FDataBytes) * 8 / FrameBits);
        if (!W.WithoutData && !LoadSamples(P)) return;
      } else if (IdIs(Chunk.ChunkId, "LIST")) {
        // The four bytes after a LIST header are its list type and are skipped; lists nested
        // deeper than MaxListDepth are skipped whole.
        if (Chunk.ChunkSize >= 4 && Depth < MaxListDepth)
          ChunkLoop(P + 4, P + std::min<uint64_t>(Chunk.ChunkSize, Avail), Depth + 1);
      } else if (!IsIgnored(Chunk.ChunkId)) {
        UnknownChunk(Chunk.ChunkId);
      }
      // A chunk of odd size is followed by one pad byte, so the next chunk starts at an even
      // offset.
      Pos = P + Chunk.ChunkSize + (Chunk.ChunkSize & 1);
    }
  }

  static bool IsIgnored(const char (&Id)[4]) {
    for (std::string_view Name : {"ICRD", "IENG", "ISBJ", "ICOP", "DISP", "ISFT", "ICMT"})
      if (IdIs(Id, Name)) return true;
    return false;
  }

  // Warns of each unknown chunk id once per file.
  void UnknownChunk(const char (&Id)[4]) {
    const std::string Text(Id, 4);
    if (std::find(FUnknown.begin(), FUnknown.end(), Text) != FUnknown.end()) return;
    FUnknown.push_back(Text);
    ShowWarning("Unknown chunk id %1 in file %2!", {Text, Name});
  }

  // The image is the file's own bytes up to the end of the samples, which begin at DataPos.
  bool LoadSamples(uint64_t DataPos) {
    // Refused when the samples start beyond what the 32-bit header fields can address; the wave
    // then keeps no image.
    if (DataPos > std::numeric_limits<uint32_t>::max()) return false;
    const size_t Total = static_cast<size_t>(DataPos + static_cast<uint64_t>(W.FDataBytes));
    auto Image = std::make_unique_for_overwrite<uint8_t[]>(Total);
    // The whole prefix is read, so every chunk before the data stays in the image in front of the
    // samples.
    if (!S.ReadAt(0, Image.get(), Total)) return false;
    W.FImage = std::move(Image);
    W.FImageSize = Total;
    W.FPreDataSize = static_cast<uint32_t>(DataPos);
    // The size fields of the image describe the image itself (a wrong size field is repaired).
    auto* Head = reinterpret_cast<TWaveRIFFHeader*>(W.FImage.get());
    if (IdIs(Head->GroupID, "RIFF")) Head->BytesFollowing = ClampToU32(Total - 8);
    const uint32_t DataSize = ClampToU32(static_cast<uint64_t>(W.FDataBytes));
    // The four bytes just before DataPos are the data chunk's size field, set here to the clamped
    // data size.
    std::memcpy(W.FImage.get() + DataPos - 4, &DataSize, 4);
    if (W.FFormat.FormatTag == WaveFormatALaw || W.FFormat.FormatTag == WaveFormatMuLaw) Expand();
    return true;
  }

  // A-law and µ-law codes become 16-bit samples in a canonical image.
  void Expand() {
    const uint64_t Codes = static_cast<uint64_t>(W.FDataBytes);
    // Too large for a canonical image: the codes are left as read, still tagged A-law or µ-law.
    if (Codes * 2 > MaxCanonicalData) return;
    int16_t (*const Linear)(uint8_t) = W.FFormat.FormatTag == WaveFormatALaw ? ALawToLinear : MuLawToLinear;
    // Old keeps the read bytes alive until the loop ends, and From is taken before
    // MakeCanonicalImage sets FPreDataSize to the canonical header size.
    const std::unique_ptr<uint8_t[]> Old = std::move(W.FImage);
    const uint8_t* From = Old.get() + W.FPreDataSize;
    TWaveFormatChunk& F = W.FFormat;
    F.FormatTag = WaveFormatPCM;
    F.BitsPerSample = 16;
    F.BytesPerSecond = F.Channels * 2 * F.SampleRate;
    F.BytesPerSample = static_cast<uint16_t>(F.Channels * 2);
    // Each code becomes two bytes: 8000 mono codes become 16000 bytes of 16-bit samples.
    W.MakeCanonicalImage(static_cast<int64_t>(Codes * 2));
    auto* To = W.FImage.get() + W.FPreDataSize;
    for (uint64_t i = 0; i < Codes; ++i) {
      const int16_t Value = Linear(From[i]);
      std::memcpy(To + 2 * i, &Value, 2);
    }
  }

  // Another sound file format, decoded to 16-bit PCM. False when the decoder cannot read it,
  // with Failure set when the decoder itself cannot be loaded.
  bool Decode(std::string& Failure) {
    const TSndfileApi* Sf = SndfileLibrary.Get(Failure);
    if (Sf == nullptr) return false;
    TDecoderInput Input{&S};
    SF_VIRTUAL_IO Io{DecoderLength, DecoderSeek, DecoderRead, DecoderWrite, DecoderTell};
    SF_INFO Info{};
    SNDFILE* File = Sf->sf_open_virtual(&Io, SFM_READ, &Info, &Input);
    if (File == nullptr) return false;
    // No channels, more than 8, or no sample rate make the file unusable; it is closed and the
    // call fails.
    const bool Usable = Info.channels > 0 && Info.channels <= 8 && Info.samplerate > 0;
    if (Usable) {
      TWaveFormatChunk& F = W.FFormat;
      F.FormatTag = WaveFormatPCM;
      F.Channels = static_cast<uint16_t>(Info.channels);
      F.SampleRate = static_cast<uint32_t>(Info.samplerate);
      F.BitsPerSample = 16;
      F.BytesPerSample = static_cast<uint16_t>(F.Channels * 2);
      F.BytesPerSecond = F.SampleRate * F.BytesPerSample;
      // When the samples are not wanted, only the frame count is taken.
      if (W.WithoutData)
        W.FSampleCount = ClampToU32(static_cast<uint64_t>(std::max<sf_count_t>(Info.frames, 0)));
      else
        DecodeSamples(*Sf, File, F.Channels);
    }
    Sf->sf_close(File);
    return Usable;
  }

  void DecodeSamples(const TSndfileApi& Sf, SNDFILE* File, uint16_t Channels) {
    // Compressed sounds expand, but never beyond a generous multiple of the file's size.
    const uint64_t Limit = std::min<uint64_t>(Size * 64 + (1u << 20), MaxCanonicalData);
    std::vector<int16_t> Samples;
    std::vector<int16_t> Block(static_cast<size_t>(DecodeBlockFrames) * Channels);
    for (;;) {
      const sf_count_t Frames = Sf.sf_readf_short(File, Block.data(), DecodeBlockFrames);
      if (Frames <= 0) break;
      const size_t Count = static_cast<size_t>(Frames) * Channels;
      // Stops before the block that would pass Limit, keeping what was decoded so far and
      // reporting the file as truncated.
      if ((Samples.size() + Count) * 2 > Limit) {
        Truncated();
        break;
      }
      Samples.insert(Samples.end(), Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(Count));
    }
    W.MakeCanonicalImage(static_cast<int64_t>(Samples.size() * 2));
    if (!Samples.empty()) std::memcpy(W.FImage.get() + W.FPreDataSize, Samples.data(), Samples.size() * 2);
    // A frame is one group of Channels interleaved samples.
    W.FSampleCount = static_cast<uint32_t>(Samples.size() / Channels);
  }

  TWave& W;
  TWaveSource& S;
  const std::string& Name;
  const uint64_t Size;
  // Truncation is reported at most once per read, however many chunks are short.
  bool FTruncatedShown = false;
  std::vector<std::string> FUnknown;
};

TWave::TWave() = default;

TWave::TWave(uint16_t Channels, uint16_t BitsPerSample, uint32_t SampleRate) {
  FFormat.FormatTag = WaveFormatPCM;
  FFormat.Channels = Channels;
  FFormat.SampleRate = SampleRate;
  FFormat.BitsPerSample = BitsPerSample;
  // Rounded up to whole bytes: 1 channel of 12 bits gives (12 + 7) / 8 = 2 bytes per frame and
  // 12000 bytes per second at 8000 Hz.
  FFormat.BytesPerSecond = ClampToU32((uint64_t{Channels} * BitsPerSample * SampleRate + 7) / 8);
  FFormat.BytesPerSample = static_cast<uint16_t>((uint32_t{Channels} * BitsPerSample + 7) / 8);
}

TWave::~TWave() = default;

// Back to the state of a default-constructed wave: no format, no frames and no image.
void TWave::Clear() {
  FFormat = {};
  FSampleCount = 0;
  FPreDataSize = 0;
  FDataBytes = 0;
  FImage.reset();
  FImageSize = 0;
}

void TWave::MakeCanonicalImage(int64_t DataBytes) {
  // The new image is zeroed and begins with the canonical header, so the data starts at
  // sizeof(TCompleteWave).
  FImageSize = sizeof(TCompleteWave) + static_cast<size_t>(DataBytes);
  FImage = std::make_unique<uint8_t[]>(FImageSize);
  FPreDataSize = sizeof(TCompleteWave);
  FDataBytes = DataBytes;
  WriteCanonicalHeader(FImage.get(), FFormat, static_cast<uint32_t>(DataBytes));
}

void TWave::SetSampleCount(uint32_t Frames) {
  if (Frames == FSampleCount) return;
  // Partial bytes round up; 16-bit stereo with 1000 frames needs 4000 bytes.
  const uint64_t Bytes = (uint64_t{FFormat.BitsPerSample} * FFormat.Channels * Frames + 7) / 8;
  if (Bytes > MaxCanonicalData) throw EFramework("Wave too large.");
  std::unique_ptr<uint8_t[]> Old = std::move(FImage);
  const uint8_t* OldData = Old ? Old.get() + FPreDataSize : nullptr;
  // Existing samples are kept up to the smaller of the old and new sizes; the rest of the new data
  // is silence.
  const uint64_t Keep = OldData ? std::min<uint64_t>(Bytes, static_cast<uint64_t>(FDataBytes)) : 0;
  MakeCanonicalImage(static_cast<int64_t>(Bytes));
  uint8_t* Data = FImage.get() + FPreDataSize;
  if (Keep > 0) std::memcpy(Data, OldData, Keep);
  // 8-bit samples are unsigned with 0x80 in the middle of their range, so the zeros of the new
  // image are replaced.
  if (FFormat.BitsPerSample == 8) std::memset(Data + Keep, 0x80, Bytes - Keep);
  FSampleCount = Frames;
}

uint32_t TWave::Length() const {
  if (FFormat.SampleRate == 0) return 0;
  const uint64_t Rate = FFormat.SampleRate;
  // Milliseconds rounded to the nearest: 22050 frames at 44100 Hz give (44'100'000 + 44'100) /
  // 88'200 = 500.
  return ClampToU32((uint64_t{FSampleCount} * 2000 + Rate) / (2 * Rate));
}

const uint8_t* TWave::SampleAddress(uint64_t Element, uint32_t ElementBytes) const {
  // The whole element must lie inside the data part, else it throws.
  if (!FImage || (Element + 1) * ElementBytes > static_cast<uint64_t>(FDataBytes))
    throw EFramework("Sample index out of range.");
  return FImage.get() + FPreDataSize + Element * ElementBytes;
}

int32_t TWave::Sample(uint32_t Index) const {
  switch (FFormat.BitsPerSample) {
    case 8:
      // 8-bit values come back unsigned, 0 to 255.
      return *SampleAddress(Index, 1);
    case 16: {
      int16_t V;
      std::memcpy(&V, SampleAddress(Index, 2), 2);
      return V;
    }
    case 24: {
      const uint8_t* P = SampleAddress(Index, 3);
      // The three bytes fill the top of a 32-bit word and the arithmetic shift sign-extends them:
      // bytes FF FF FF give -1.
      return static_cast<int32_t>(static_cast<uint32_t>(P[0] << 8 | P[1] << 16 | P[2] << 24)) >> 8;
    }
    case 32: {
      int32_t V;
      std::memcpy(&V, SampleAddress(Index, 4), 4);
      return V;
    }
    default:
      throw EFramework("Unsupported sample size.");
  }
}

int32_t TWave::Sample(uint32_t Index, uint32_t Channel) const {
  // Samples are interleaved: in a stereo wave, frame Index has channel 0 at element 2 * Index and
  // channel 1 right after it.
  return Sample(static_cast<uint32_t>(uint64_t{Index} * FFormat.Channels + Channel));
}

void TWave::AddSample(uint32_t Position, int16_t Value) {
  // Position counts 2-byte elements, whatever BitsPerSample says.
  std::memcpy(const_cast<uint8_t*>(SampleAddress(Position, 2)), &Value, 2);
}

bool TWave::ReadFromFile(const std::string& FileName) {
  TFile File;
  // False only when the file cannot be opened; problems in its content are reported by the reader,
  // and the call still returns true.
  if (!File.Open(FileName, fmReadOnly, FileFlagSequentialScan | FileFlagNoByteOrderMark)) return false;
  TFileSource Source(File);
  TWaveReader(*this, Source, FileName).Run();
  File.Close();
  return true;
}

void TWave::ReadFromBytes(const std::string& FileName, std::string_view Bytes) {
  TMemorySource Source(Bytes);
  TWaveReader(*this, Source, FileName).Run();
}

namespace {

constexpr std::string_view NoDeviceText = "No sound device, sounds stay silent: %1";

// The last device error, empty while the device works.
std::string& DeviceError() {
  static std::string error;
  return error;
}

}  // namespace

std::string SoundDeviceProblem() {
  // Empty while no device problem is recorded, else the translated notice with the recorded error
  // inserted.
  return DeviceError().empty() ? std::string() : InsertParams(TranslateText(std::string(NoDeviceText)), {DeviceError()});
}

void TWave::Play() const {
  // A wave without an image plays nothing and leaves the recorded device state as it was.
  if (!FImage) return;
  std::string Error;
  switch (PlayWaveImage(FImage.get(), FImageSize, Error)) {
    // A missing device is recorded and logged only, not shown in a dialog.
    case spNoDevice:
      DeviceError() = Error;
      LogAdd(InsertParams(std::string(NoDeviceText), {Error}), mlWarning);
      break;
    case spUnplayable:
      ShowError("The sound cannot be played: %1", {Error});
      break;
    case spPlaying:
      DeviceError().clear();  // the device works (again)
      break;
    case spDeviceFailed:
      break;
  }
}

std::unique_ptr<TWave> TWave::ConvertChannels(uint16_t NewChannels, int32_t LeftGain, int32_t RightGain) const {
  const uint16_t Bits = FFormat.BitsPerSample;
  const uint16_t Channels = FFormat.Channels;
  if ((Channels != 1 && Channels != 2) || (NewChannels != 1 && NewChannels != 2))
    throw EFramework("Only one or two channels can be converted.");
  if (Bits != 8 && Bits != 16 && Bits != 32) throw EFramework("Unsupported sample size.");
  auto Result = std::make_unique<TWave>(NewChannels, Bits, uint32_t{FFormat.SampleRate});  // a copy: the field is packed
  // Gives the result a zeroed data part of the right size, filled with 0x80 for 8-bit samples.
  Result->SetSampleCount(FSampleCount);
  if (FSampleCount == 0) return Result;
  // 8-bit samples are unsigned, so they are shifted to -128..127 before scaling and back when
  // stored; the other sizes are already signed.
  const int64_t Bias = Bits == 8 ? 128 : 0;
  const int64_t Low = Bits == 8 ? -128 : -(int64_t{1} << (Bits - 1));
  // Example: 16 bits give Low -32768 and High 32767.
  const int64_t High = -Low - 1;
  const uint32_t ElementBytes = Bits / 8u;
  uint8_t* To = Result->FImage.get() + Result->FPreDataSize;
  // A gain of 65536 keeps the sample and 32768 halves it.
  const auto Scale = [](int64_t S, int32_t Gain) { return S * Gain / 65536; };  // truncates toward zero
  const auto Store = [&](uint64_t Element, int64_t Value) {
    const int64_t V = std::clamp(Value, Low, High) + Bias;
    std::memcpy(To + Element * ElementBytes, &V, ElementBytes);  // little-endian low bytes
  };
  for (uint32_t i = 0; i < FSampleCount; ++i) {
    const int64_t L = Sample(i, 0) - Bias;
    // A mono source feeds both sides.
    const int64_t R = Channels == 2 ? Sample(i, 1) - Bias : L;
    // Mono to mono copies each sample without any gain.
    if (Channels == 1 && NewChannels == 1) {
      Store(i, L);
    } else if (NewChannels == 2) {
      Store(2 * uint64_t{i}, Scale(L, LeftGain));
      Store(2 * uint64_t{i} + 1, Scale(R, RightGain));
    } else {
      // Stereo to mono averages the two scaled channels: 1000 and 3000 at full gain give 2000.
      Store(i, (Scale(L, LeftGain) + Scale(R, RightGain)) / 2);
    }
  }
  return Result;
}
