// TWave: one sound as a RIFF WAVE image in memory (header part and samples in one block).
// It reads wave files (keeping the file's own bytes), expands A-law and µ-law data to 16-bit
// samples, decodes other sound files (Ogg/Vorbis, FLAC, ...) into a canonical 16-bit PCM image,
// builds waves from scratch, converts between one and two channels with a gain per channel,
// and plays its image asynchronously on the sound output.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "wave images are read in place as little-endian");

#pragma pack(push, 1)
struct TWaveRIFFHeader {
  char GroupID[4];          // "RIFF"
  uint32_t BytesFollowing;  // file size - 8
  char RiffType[4];         // "WAVE"
};

struct TWaveChunk {
  char ChunkId[4];
  uint32_t ChunkSize;  // size of the body; an odd body is followed by one pad byte
};

struct TWaveFormatChunk {
  uint16_t FormatTag;  // 1 PCM, 2 ADPCM, 6 A-law, 7 µ-law, 17 IMA ADPCM
  uint16_t Channels;
  uint32_t SampleRate;      // frames per second
  uint32_t BytesPerSecond;
  uint16_t BytesPerSample;  // bytes of one frame (all channels)
  uint16_t BitsPerSample;   // bits of one channel's sample
};

// The canonical 44-byte header that the samples follow.
struct TCompleteWave {
  TWaveRIFFHeader Head;
  TWaveChunk FormatChunk;
  TWaveFormatChunk Format;
  TWaveChunk DataChunk;
};
#pragma pack(pop)
static_assert(sizeof(TWaveRIFFHeader) == 12 && sizeof(TWaveChunk) == 8 && sizeof(TWaveFormatChunk) == 16 &&
              sizeof(TCompleteWave) == 44);

inline constexpr uint16_t WaveFormatPCM = 1;
inline constexpr uint16_t WaveFormatALaw = 6;
inline constexpr uint16_t WaveFormatMuLaw = 7;

// The ITU-T G.711 expansion of an 8-bit A-law or µ-law code to a 16-bit linear sample.
int16_t ALawToLinear(uint8_t Code);
int16_t MuLawToLinear(uint8_t Code);

// The file name extensions (without the dot) of the sound files that reading decodes besides
// wave files, as the decoder lists its formats, plus "oga" (the theme's Ogg audio); only "wav"
// when the decoder cannot be loaded.
std::vector<std::string> SoundFileExtensions();

class TWave {
 public:
  // An empty wave: no image, zero format.
  TWave();
  // A PCM wave of the given shape without samples until SampleCount is set.
  TWave(uint16_t Channels, uint16_t BitsPerSample, uint32_t SampleRate);
  ~TWave();
  TWave(const TWave&) = delete;
  TWave& operator=(const TWave&) = delete;

  // Read the header and chunk list only: format, SampleCount and Length, no image.
  bool WithoutData = false;

  const TWaveFormatChunk& Format() const { return FFormat; }
  uint32_t SampleCount() const { return FSampleCount; }
  // A new value resizes the image to a canonical 44-byte header and room for Frames frames
  // (new samples are silence); the samples already there are kept up to the new size.
  void SetSampleCount(uint32_t Frames);
  // Milliseconds: SampleCount * 1000 / SampleRate rounded half away from zero (0 without a rate).
  uint32_t Length() const;

  // The image: header part and samples; nullptr when there is none.
  const uint8_t* Image() const { return FImage.get(); }
  size_t ImageSize() const { return FImageSize; }
  uint32_t PreDataSize() const { return FPreDataSize; }
  int64_t DataBytes() const { return FDataBytes; }
  // The first sample inside the image (nullptr without an image).
  const uint8_t* Data() const { return FImage ? FImage.get() + FPreDataSize : nullptr; }

  // The sample of Channel in frame Index (8-bit: 0..255; 16, 24 and 32 bits signed).
  int32_t Sample(uint32_t Index, uint32_t Channel) const;
  // The Index-th sample of the data regardless of channels.
  int32_t Sample(uint32_t Index) const;
  // Stores a 16-bit sample as the Position-th sample of the data.
  void AddSample(uint32_t Position, int16_t Value);

  // Reads the file; problems are reported with the file name and reading goes on with what is
  // there. False only when the file could not be opened (the wave is then unchanged).
  bool ReadFromFile(const std::string& FileName);
  // The same on a file's bytes already in memory; FileName names them in reports.
  void ReadFromBytes(const std::string& FileName, std::string_view Bytes);

  // Plays the image asynchronously in place of whatever plays. A device that cannot be opened
  // is logged once per run (no message: it would break into a question that plays its sound)
  // and kept for the Sounds dialog; playback stays silent afterwards.
  void Play() const;

  // A new PCM wave with NewChannels (1 or 2) channels, the same sample size, rate and
  // SampleCount; gains in 1/65536 (65536 keeps a channel as it is). 8, 16 and 32-bit samples.
  std::unique_ptr<TWave> ConvertChannels(uint16_t NewChannels, int32_t LeftGain, int32_t RightGain) const;

 private:
  friend class TWaveReader;
  void Clear();
  // Makes a canonical image for DataBytes bytes of samples (zero-filled) with the format.
  void MakeCanonicalImage(int64_t DataBytes);
  const uint8_t* SampleAddress(uint64_t Element, uint32_t ElementBytes) const;

  TWaveFormatChunk FFormat{};
  uint32_t FSampleCount = 0;
  uint32_t FPreDataSize = 0;
  int64_t FDataBytes = 0;
  std::unique_ptr<uint8_t[]> FImage;
  size_t FImageSize = 0;
};

// The text on a sound device that could not be opened in this run ("No sound device, sounds
// stay silent: " and the reason, translated); empty while none failed or once a later play
// worked.
std::string SoundDeviceProblem();
