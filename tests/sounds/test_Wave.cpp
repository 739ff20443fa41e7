// TWave: reading wave files (reports, chunks, expansion, bounds), decoding other sound files,
// building waves, lengths, samples and channel conversion.
#include <sndfile.h>

#include <cstring>

#include "SoundTestKit.h"
#include "foundation/uTypes.h"
#include "sounds/uWave.h"

using namespace soundtest;

namespace {

class WaveTest : public filetest::TFileTest {
 protected:
  // The texts shown while F is read from a file and, separately, from memory; both must agree.
  std::vector<std::string> Read(TWave& W, const std::string& Bytes, const std::string& Name = "t.wav") {
    // The bytes are written under the test's directory first because ReadFromFile needs a real
    // file, and ReadFromBytes is then given that same path so that report texts quoting the file
    // name can be compared word for word.
    const std::string File = PathOf(Name);
    filetest::WriteAll(File, Bytes);
    // Shown is cleared before each of the two reads, so each list holds only that read's reports.
    Presenter.Shown.clear();
    EXPECT_TRUE(W.ReadFromFile(File));
    std::vector<std::string> Texts;
    for (const auto& S : Presenter.Shown) Texts.push_back(S.Text);
    TWave FromMemory;
    // WithoutData is copied so that the memory read also reads only the header, or reads the whole
    // file, as the file read did.
    FromMemory.WithoutData = W.WithoutData;
    Presenter.Shown.clear();
    FromMemory.ReadFromBytes(File, Bytes);
    std::vector<std::string> MemoryTexts;
    for (const auto& S : Presenter.Shown) MemoryTexts.push_back(S.Text);
    EXPECT_EQ(MemoryTexts, Texts) << "reading from memory reports like reading the file";
    EXPECT_EQ(FromMemory.SampleCount(), W.SampleCount());
    EXPECT_EQ(FromMemory.ImageSize(), W.ImageSize());
    // Images are compared only when both exist, because a header-only read leaves Image() null.
    if (W.Image() != nullptr && FromMemory.Image() != nullptr) {
      EXPECT_EQ(std::memcmp(W.Image(), FromMemory.Image(), W.ImageSize()), 0);
    }
    return Texts;
  }
  // Report texts quote the full path in single quotes, and this text replaces the "{F}" marks of
  // the expected reports.
  std::string Quoted(const std::string& Name = "t.wav") { return "'" + PathOf(Name) + "'"; }
};

// The high byte comes first, so 0x1234 becomes the bytes 0x12, 0x34. This is the byte order of the
// RIFX case.
std::string Be16(uint16_t V) { return std::string{char(V >> 8), char(V & 0xFF)}; }
// The high half comes first, so 8000 (0x00001F40) becomes 00 00 1F 40.
std::string Be32(uint32_t V) { return Be16(uint16_t(V >> 16)) + Be16(uint16_t(V & 0xFFFF)); }

// One input file and the format, counts, samples and reports that reading it must give.
struct TReadCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Reports;  // "{F}" stands for the quoted file name
  // These are the fields after reading. The A-law and mu-law cases expect tag 1 and 16 bits,
  // because their samples are expanded to 16-bit PCM.
  uint16_t Tag, Channels, Bits;
  uint32_t SampleCount;
  // This counts only the sample bytes the file really holds: 6 in the case that claims 4 GB. A
  // value of 0 skips the image checks.
  int64_t DataBytes;
  std::vector<int32_t> Samples;  // the first sample elements
};

std::vector<TReadCase> ReadCases() {
  // Fmt is called as (tag, channels, rate, bits), so this is mono 16-bit PCM at 44100 Hz, shared
  // by most of the cases.
  const std::string Fmt16 = Fmt(1, 1, 44100, 16);
  const std::string Four = Pcm16({100, -100, 2000, -2000});
  // Full holds 50 samples, which is 100 data bytes. The truncated case cuts 90 bytes off the end,
  // which leaves 10 data bytes, or the 5 samples that case expects.
  const std::string Full = Riff(Fmt16 + Chunk("data", Pcm16(std::vector<int16_t>(50, 7))));
  // This is a fmt chunk and a data chunk with every number big-endian: size 16, tag 1, mono, 8000
  // Hz, 16000 bytes per second, block 2, 16 bits, then 6 data bytes holding 3 samples.
  const std::string RifxBody = "fmt " + Be32(16) + Be16(1) + Be16(1) + Be32(8000) + Be32(16000) + Be16(2) +
                               Be16(16) + "data" + Be32(6) + Be16(1000) + Be16(uint16_t(-1000)) + Be16(3);
  // In the odd-length 8-bit case the pad byte is not counted, so 5 bytes give 5 samples. Only the
  // first use of an unknown id is reported. A fact chunk that claims more frames than the data
  // holds gives no more than the data's 4 frames, while one that claims fewer lowers SampleCount
  // to 2 but keeps all 8 data bytes. Data without a format leaves the format zeroed and still
  // keeps 8 bytes.
  return {
      {"16-bit stereo", Riff(Fmt(1, 2, 44100, 16) + Chunk("data", Pcm16({1, -1, 2, -2, 300, -300, 32767, -32768}))),
       {}, 1, 2, 16, 4, 16, {1, -1, 2, -2, 300, -300, 32767, -32768}},
      {"8-bit mono, odd data with pad byte", Riff(Fmt(1, 1, 11025, 8) + Chunk("data", std::string("\x00\x80\xff\x11\x03", 5))),
       {}, 1, 1, 8, 5, 5, {0, 128, 255, 17, 3}},
      {"A-law", Riff(Fmt(6, 1, 8000, 8) + Chunk("data", "\xd5\x55\xaa\x2a")),
       {}, 1, 1, 16, 4, 8, {8, -8, 32256, -32256}},
      {"mu-law", Riff(Fmt(7, 1, 8000, 8) + Chunk("data", std::string("\xff\x7f\x80\x00", 4))),
       {}, 1, 1, 16, 4, 8, {0, 0, 32124, -32124}},
      {"odd unknown chunk and its pad byte", Riff(Fmt16 + Chunk("odd!", "abc") + Chunk("data", Four)),
       {"Unknown chunk id 'odd!' in file {F}!"}, 1, 1, 16, 4, 8, {100, -100, 2000, -2000}},
      {"LIST chunk in front of data",
       Riff(Fmt16 + Chunk("LIST", "INFO" + Chunk("ISFT", "tool") + Chunk("INAM", "x") + Chunk("ICMT", "y")) +
            Chunk("data", Four)),
       {"Unknown chunk id 'INAM' in file {F}!"}, 1, 1, 16, 4, 8, {100, -100, 2000, -2000}},
      {"the same unknown id is reported once", Riff(Fmt16 + Chunk("junk", "ab") + Chunk("junk", "cd") + Chunk("data", Four)),
       {"Unknown chunk id 'junk' in file {F}!"}, 1, 1, 16, 4, 8, {100, -100, 2000, -2000}},
      {"truncated file", Full.substr(0, Full.size() - 90),
       {"Wave bytes following repaired.\n{F}", "File truncated.\n{F}"}, 1, 1, 16, 5, 10, {7, 7, 7, 7, 7}},
      {"wrong size field", Riff(Fmt16 + Chunk("data", Four), 1000),
       {"Wave bytes following repaired.\n{F}"}, 1, 1, 16, 4, 8, {100, -100, 2000, -2000}},
      {"header claiming 4 GB of data", Riff(Fmt16 + ChunkClaiming("data", 0xFFFFFFF0u, Pcm16({1, 2, 3})), 0xFFFFFFF8u),
       {"Wave bytes following repaired.\n{F}", "File truncated.\n{F}"}, 1, 1, 16, 3, 6, {1, 2, 3}},
      {"big-endian RIFX is decoded", "RIFX" + Be32(uint32_t(RifxBody.size() + 4)) + "WAVE" + RifxBody,
       {}, 1, 1, 16, 3, 6, {1000, -1000, 3}},
      {"not a sound file", std::string(64, 'J'), {"File is not wave.\n{F}"}, 0, 0, 0, 0, 0, {}},
      {"shorter than a header", "RIFF\x10", {"File truncated.\n{F}"}, 0, 0, 0, 0, 0, {}},
      {"unknown format tag", Riff(Fmt(3, 1, 44100, 32) + Chunk("data", Le32(5) + Le32(uint32_t(-5)))),
       {"Invalid wave format. Chunk format tag is '3'."}, 3, 1, 32, 2, 8, {5, -5}},
      {"fact claims more frames than the data holds",
       Riff(Fmt16 + Chunk("fact", Le32(1000)) + Chunk("data", Four)), {}, 1, 1, 16, 4, 8, {100, -100}},
      {"fact gives fewer frames", Riff(Fmt16 + Chunk("fact", Le32(2)) + Chunk("data", Four)),
       {}, 1, 1, 16, 2, 8, {100, -100, 2000, -2000}},
      {"data without a format", Riff(Chunk("data", Four)), {}, 0, 0, 0, 0, 8, {}},
  };
}

TEST_F(WaveTest, ReadingGivesTheExactReportsFormatAndSamples) {
  for (const TReadCase& C : ReadCases()) {
    SCOPED_TRACE(C.Name);
    TWave W;
    std::vector<std::string> Expected;
    // R is taken by value so that the case itself stays unchanged, and only the first "{F}" in
    // each report is replaced.
    for (std::string R : C.Reports) {
      if (const size_t At = R.find("{F}"); At != std::string::npos) R.replace(At, 3, Quoted());
      Expected.push_back(R);
    }
    EXPECT_EQ(Read(W, C.Bytes), Expected);
    EXPECT_EQ(W.Format().FormatTag, C.Tag);
    EXPECT_EQ(W.Format().Channels, C.Channels);
    EXPECT_EQ(W.Format().BitsPerSample, C.Bits);
    EXPECT_EQ(W.SampleCount(), C.SampleCount);
    EXPECT_EQ(W.DataBytes(), C.DataBytes);
    // The image must end exactly at the last sample byte. In the truncated case that is
    // PreDataSize() plus 10.
    if (C.DataBytes > 0) {
      ASSERT_NE(W.Image(), nullptr);
      EXPECT_EQ(W.ImageSize(), W.PreDataSize() + size_t(C.DataBytes)) << "never larger than what the file holds";
    }
    // A single index counts sample elements across channels, so in the stereo case index 1 is the
    // first right-channel value, -1.
    for (size_t i = 0; i < C.Samples.size(); ++i) EXPECT_EQ(W.Sample(uint32_t(i)), C.Samples[i]) << "sample " << i;
  }
}

TEST_F(WaveTest, ImageIsTheFilesOwnBytesUpToTheEndOfTheSamples) {
  const std::string Front = Riff(Fmt(1, 1, 22050, 16) + Chunk("ISFT", "maker") + Chunk("data", Pcm16({1, 2, 3})));
  // A chunk is appended after the samples, so the RIFF size has to be computed again.
  const std::string File = Front + Chunk("ICMT", "after the samples");
  // Bytes 4 to 7 get the true size, File.size() - 8. With that the read needs no repair, and the
  // test can expect no reports at all.
  const std::string Bytes = File.substr(0, 4) + Le32(uint32_t(File.size() - 8)) + File.substr(8);
  TWave W;
  EXPECT_TRUE(Read(W, Bytes).empty());
  // The image stops where Front ends, which drops the chunk that follows the samples.
  ASSERT_EQ(W.ImageSize(), Front.size());
  const std::string Image(reinterpret_cast<const char*>(W.Image()), W.ImageSize());
  EXPECT_EQ(Image.substr(8), Front.substr(8)) << "chunks in front of the data stay in the image";
  // The size field in the image is rewritten to fit Front, not the whole file.
  EXPECT_EQ(Image.substr(4, 4), Le32(uint32_t(Front.size() - 8))) << "the size field describes the image";
  // Front ends with 3 16-bit samples, which are 6 bytes, so PreDataSize counts everything before
  // the samples, including the data chunk's own header.
  EXPECT_EQ(W.PreDataSize(), Front.size() - 6);
}

TEST_F(WaveTest, ExpandedImageHasACanonicalHeader) {
  TWave W;
  // These are 4 mu-law bytes in stereo, so 2 frames.
  Read(W, Riff(Fmt(7, 2, 8000, 8) + Chunk("data", std::string("\xff\xff\x80\x00", 4))));
  const TWaveFormatChunk& F = W.Format();
  EXPECT_EQ(F.FormatTag, 1);
  // The expanded format has 2 channels × 2 bytes × 8000 Hz = 32000 bytes per second.
  EXPECT_EQ(F.BytesPerSecond, 2u * 2 * 8000);
  EXPECT_EQ(F.BytesPerSample, 4);
  // 44 = the 12-byte RIFF header + the 24-byte fmt chunk + the 8-byte data chunk header.
  EXPECT_EQ(W.PreDataSize(), 44u);
  // Each of the 4 codes becomes 2 bytes, so there are 8 data bytes.
  EXPECT_EQ(W.ImageSize(), 44u + 8);
  EXPECT_EQ(W.SampleCount(), 2u);
  // Sample(frame, channel): frame 1 holds the codes 0x80 and 0x00, which give the values the G711
  // test expects for them.
  EXPECT_EQ(W.Sample(1, 0), 32124);
  EXPECT_EQ(W.Sample(1, 1), -32124);
  const std::string Head(reinterpret_cast<const char*>(W.Image()), 44);
  // Riff's second argument sets the size field: 36 + 8 = 44 - 8 + 8 data bytes.
  EXPECT_EQ(Head, Riff(Fmt(1, 2, 8000, 16) + "data" + Le32(8), 36 + 8));
}

TEST_F(WaveTest, G711TablesMatchTheStandardAtTheirCorners) {
  EXPECT_EQ(MuLawToLinear(0xFF), 0);
  EXPECT_EQ(MuLawToLinear(0x7F), 0);
  EXPECT_EQ(MuLawToLinear(0x80), 32124);
  EXPECT_EQ(MuLawToLinear(0x00), -32124);
  EXPECT_EQ(MuLawToLinear(0xFE), 8) << "smallest step above zero";
  EXPECT_EQ(MuLawToLinear(0x7E), -8);
  EXPECT_EQ(ALawToLinear(0xD5), 8);
  EXPECT_EQ(ALawToLinear(0x55), -8);
  EXPECT_EQ(ALawToLinear(0xAA), 32256);
  EXPECT_EQ(ALawToLinear(0x2A), -32256);
  // Both laws are odd-symmetric and monotonic over their positive codes.
  for (int Code = 0; Code < 128; ++Code) {
    // A code with the high bit clear gives the negative of the same code with the high bit set.
    EXPECT_EQ(MuLawToLinear(uint8_t(Code)), -MuLawToLinear(uint8_t(Code | 0x80)));
    if (Code > 0) {
      // Among the codes with the high bit set, the value falls as the code grows, from 32124 at
      // 0x80 to 0 at 0xFF.
      EXPECT_GT(MuLawToLinear(uint8_t(0x80 | (Code - 1))), MuLawToLinear(uint8_t(0x80 | Code)));
    }
  }
}

TEST_F(WaveTest, WithoutDataReadsTheHeaderOnly) {
  TWave W;
  W.WithoutData = true;
  // 88200 elements in stereo are 44100 frames, and the test expects them to last 1000 ms.
  Read(W, PcmWave(std::vector<int16_t>(88200, 3), 2));
  EXPECT_EQ(W.SampleCount(), 44100u);
  EXPECT_EQ(W.Length(), 1000u);
  EXPECT_EQ(W.Image(), nullptr);
}

// With no fact chunk, the frame count comes from the data size divided by the block size.
TEST_F(WaveTest, OneSecondStereoWithoutFactChunk) {
  TWave W;
  Read(W, PcmWave(Sweep(88200), 2));
  EXPECT_EQ(W.SampleCount(), 44100u);
  EXPECT_EQ(W.Length(), 1000u);
}

TEST_F(WaveTest, MissingFileLeavesTheWaveAsItWas) {
  TWave W;
  Read(W, PcmWave({1, 2, 3}));
  Presenter.Shown.clear();
  // ReadFromFile is called directly here, because Read would also need bytes to read from memory.
  EXPECT_FALSE(W.ReadFromFile(PathOf("missing.wav")));
  EXPECT_EQ(Presenter.Shown.size(), 1u) << "the file error is shown";
  // The failed read keeps the earlier 3 samples.
  EXPECT_EQ(W.SampleCount(), 3u);
  EXPECT_EQ(W.Sample(2), 3);
}

// Writes Samples as a FLAC or Ogg/Vorbis file through libsndfile.
void WriteEncoded(const std::string& File, int Format, const std::vector<int16_t>& Samples, int Channels) {
  // The rate is fixed at 44100 Hz. Samples is interleaved, and sf_write_short counts items, not
  // frames, so every element must be written.
  SF_INFO Info{};
  Info.samplerate = 44100;
  Info.channels = Channels;
  Info.format = Format;
  SNDFILE* F = sf_open(File.c_str(), SFM_WRITE, &Info);
  // sf_strerror(nullptr) gives the error of the failed sf_open.
  ASSERT_NE(F, nullptr) << sf_strerror(nullptr);
  ASSERT_EQ(sf_write_short(F, Samples.data(), sf_count_t(Samples.size())), sf_count_t(Samples.size()));
  sf_close(F);
}

TEST_F(WaveTest, FlacIsDecodedToTheSameSamplesInACanonicalImage) {
  const std::vector<int16_t> Samples = Sweep(6000);
  // 6000 elements in stereo are 3000 frames.
  WriteEncoded(PathOf("s.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Samples, 2);
  TWave W;
  EXPECT_TRUE(W.ReadFromFile(PathOf("s.flac")));
  EXPECT_TRUE(Presenter.Shown.empty());
  EXPECT_EQ(W.Format().FormatTag, 1);
  EXPECT_EQ(W.Format().Channels, 2);
  EXPECT_EQ(W.Format().BitsPerSample, 16);
  EXPECT_EQ(W.Format().SampleRate, 44100u);
  EXPECT_EQ(W.SampleCount(), 3000u);
  EXPECT_EQ(W.PreDataSize(), 44u);
  // The data is 3000 frames × 2 channels × 2 bytes = 12000 bytes after the 44-byte header.
  EXPECT_EQ(W.ImageSize(), 44u + 12000);
  for (uint32_t i = 0; i < Samples.size(); ++i) ASSERT_EQ(W.Sample(i), Samples[i]) << i;

  TWave Head;
  Head.WithoutData = true;
  Head.ReadFromFile(PathOf("s.flac"));
  EXPECT_EQ(Head.SampleCount(), 3000u);
  // 3000 / 44100 s is 68.03 ms, which rounds to 68.
  EXPECT_EQ(Head.Length(), 68u);
  EXPECT_EQ(Head.Image(), nullptr);
}

TEST_F(WaveTest, OggVorbisIsDecodedToTheSameSoundWithinItsLoss) {
  const std::vector<int16_t> Samples = Sweep(22050, 12000);
  WriteEncoded(PathOf("s.oga"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, Samples, 1);
  TWave W;
  EXPECT_TRUE(W.ReadFromFile(PathOf("s.oga")));
  EXPECT_TRUE(Presenter.Shown.empty());
  // ASSERT here stops the test before the loop could index beyond the decoded samples.
  ASSERT_EQ(W.SampleCount(), Samples.size());
  double Error = 0, Signal = 0;
  for (uint32_t i = 0; i < Samples.size(); ++i) {
    Error += std::pow(W.Sample(i) - Samples[i], 2);
    Signal += std::pow(Samples[i], 2);
  }
  // Error below Signal / 100 means a ratio above 100, which is 10·log10(100) = 20 dB.
  EXPECT_LT(Error, Signal / 100) << "at least 20 dB signal to noise";
}

TEST(WaveBuild, ChannelsConstructorRoundsUp) {
  // The arguments are (channels, bits, rate). 4 bits round up to 1 byte per sample, and 11025 × 4
  // / 8 = 5512.5 rounds up to 5513.
  TWave W(1, 4, 11025);
  EXPECT_EQ(W.Format().FormatTag, 1);
  EXPECT_EQ(W.Format().BytesPerSecond, 5513u);
  EXPECT_EQ(W.Format().BytesPerSample, 1);
  EXPECT_EQ(W.SampleCount(), 0u);
  EXPECT_EQ(W.Image(), nullptr);
}

TEST(WaveBuild, SampleCountResizesWithACanonicalHeaderAndKeepsSamples) {
  TWave W(2, 16, 22050);
  // 3 frames × 2 channels × 2 bytes = 12 data bytes.
  W.SetSampleCount(3);
  ASSERT_EQ(W.ImageSize(), 44u + 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(W.Image()), 44), Riff(Fmt(1, 2, 22050, 16) + "data" + Le32(12), 36 + 12));
  W.AddSample(0, -7);
  // AddSample takes an element index, so 5 is frame 2, channel 1. Index 6 lies past the 6 elements
  // and throws.
  W.AddSample(5, 9);
  EXPECT_EQ(W.Sample(0, 0), -7);
  EXPECT_EQ(W.Sample(2, 1), 9);
  EXPECT_THROW(W.AddSample(6, 1), EFramework);
  EXPECT_THROW(W.Sample(3, 0), EFramework);
  // Growing to 5 frames keeps the old samples, and DataBytes becomes 5 × 4 = 20.
  W.SetSampleCount(5);
  EXPECT_EQ(W.Sample(0, 0), -7) << "kept";
  EXPECT_EQ(W.Sample(4, 1), 0) << "new frames are silent";
  EXPECT_EQ(W.DataBytes(), 20);

  TWave Eight(1, 8, 8000);
  Eight.SetSampleCount(2);
  // 8-bit samples are unsigned, with silence at 128.
  EXPECT_EQ(Eight.Sample(1), 128) << "8-bit silence";
}

TEST(WaveBuild, LengthRoundsHalvesAwayFromZero) {
  struct TCase {
    uint32_t Frames, Rate, Ms;
  };
  // Frames × 1000 / Rate is rounded half away from zero: 1/2000 is 0.5 ms → 1, 3/2000 is 1.5 → 2,
  // 1/2001 is just under 0.5 → 0, 1/3 → 333, 2/3 → 667. Rate 0 gives 0.
  for (const TCase& C : {TCase{44100, 44100, 1000}, TCase{1, 2000, 1}, TCase{3, 2000, 2}, TCase{1, 2001, 0},
                         TCase{1, 3, 333}, TCase{2, 3, 667}, TCase{5, 0, 0}}) {
    TWave W(1, 8, C.Rate);
    W.SetSampleCount(C.Frames);
    EXPECT_EQ(W.Length(), C.Ms) << C.Frames << "/" << C.Rate;
  }
}

struct TConvertCase {
  const char* Name;
  uint16_t Bits, From, To;
  // These are gains, with 65536 for full level, as the cases use it, and 32768 for half.
  int32_t Left, Right;
  std::vector<int32_t> Source, Result;  // sample elements
};

TEST(WaveConvert, ExactIntegerRules) {
  const std::vector<TConvertCase> Cases = {
      {"8-bit mono to stereo, left only", 8, 1, 2, 65536, 0, {0, 128, 255, 100}, {0, 128, 128, 128, 255, 128, 100, 128}},
      {"16-bit mono to stereo, truncation toward zero", 16, 1, 2, 32768, 16384, {-3, 3, -32768, 5},
       {-1, 0, 1, 0, -16384, -8192, 2, 1}},
      {"16-bit stereo to mono halves toward zero", 16, 2, 1, 65536, 65536, {3, 0, -3, 0, 100, 200, -32768, -32768},
       {1, -1, 150, -32768}},
      {"16-bit stereo to mono, each product divided first", 16, 2, 1, 32768, 32768, {3, 1, -3, -1}, {0, 0}},
      {"16-bit stereo to stereo with gains", 16, 2, 2, 65536, 0, {10, 20, -30, -40}, {10, 0, -30, 0}},
      {"16-bit mono to mono is a copy", 16, 1, 1, 0, 0, {5, -6}, {5, -6}},
      {"8-bit stereo to mono", 8, 2, 1, 65536, 65536, {0, 0, 255, 129}, {0, 192}},
  };
  for (const TConvertCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWave W(C.From, C.Bits, 8000);
    W.SetSampleCount(uint32_t(C.Source.size() / C.From));
    for (size_t i = 0; i < C.Source.size(); ++i) {
      // AddSample takes an int16_t, so 8-bit elements are stored as raw bytes through Data()
      // instead.
      if (C.Bits == 8)
        const_cast<uint8_t*>(W.Data())[i] = uint8_t(C.Source[i]);
      else
        W.AddSample(uint32_t(i), int16_t(C.Source[i]));
    }
    // ConvertChannels returns a new wave and leaves W as it is.
    const std::unique_ptr<TWave> R = W.ConvertChannels(C.To, C.Left, C.Right);
    EXPECT_EQ(R->Format().Channels, C.To);
    EXPECT_EQ(R->Format().BitsPerSample, C.Bits);
    EXPECT_EQ(R->Format().SampleRate, 8000u);
    EXPECT_EQ(R->SampleCount(), W.SampleCount());
    std::vector<int32_t> Got;
    // The result holds SampleCount frames of C.To elements each.
    for (uint32_t i = 0; i < R->SampleCount() * C.To; ++i) Got.push_back(R->Sample(i));
    EXPECT_EQ(Got, C.Result);
  }
}

TEST(WaveConvert, RefusesWhatItCannotConvert) {
  TWave Three(3, 16, 8000);
  // Three channels and 4-bit samples are both refused with EFramework.
  EXPECT_THROW(Three.ConvertChannels(2, 65536, 65536), EFramework);
  TWave Four(1, 4, 8000);
  EXPECT_THROW(Four.ConvertChannels(2, 65536, 65536), EFramework);
}

}  // namespace
