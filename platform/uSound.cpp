#include "platform/uSound.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/uClock.h"
#include "platform/uEnvironment.h"
#include "platform/uSharedLibrary.h"

namespace {

// SDL is opened when the first sound plays, not when the program starts (many runs play no
// sound, the others one at a game's end): the library and the audio libraries it brings would
// add memory and loading time to every start.
#define VORKLE_SDL_FUNCTIONS(X) \
  X(SDL_SetHint) \
  X(SDL_InitSubSystem) \
  X(SDL_QuitSubSystem) \
  X(SDL_GetError) \
  X(SDL_OpenAudioDevice) \
  X(SDL_CloseAudioDevice) \
  X(SDL_PauseAudioDevice) \
  X(SDL_LockAudioDevice) \
  X(SDL_UnlockAudioDevice) \
  X(SDL_RWFromConstMem) \
  X(SDL_LoadWAV_RW) \
  X(SDL_FreeWAV) \
  X(SDL_NewAudioStream) \
  X(SDL_AudioStreamPut) \
  X(SDL_AudioStreamFlush) \
  X(SDL_AudioStreamAvailable) \
  X(SDL_AudioStreamGet) \
  X(SDL_FreeAudioStream)

VORKLE_LIBRARY_API(TSdlApi, VORKLE_SDL_FUNCTIONS)

TLazyLibrary<TSdlApi> SdlLibrary("libSDL2-2.0.so.0");
const TSdlApi* SdlApi = nullptr;

// Opens the library on the first call; false with the loader's reason when it cannot. Called
// under the output's lock.
bool LoadSdl(std::string& ErrorText) {
  SdlApi = SdlLibrary.Get(ErrorText);
  return SdlApi != nullptr;
}

// The library's functions; valid once LoadSdl succeeded.
const TSdlApi& Sdl() { return *SdlApi; }

// The device format: what every sound is converted to before it plays.
constexpr int DeviceRate = 44100;
constexpr uint8_t DeviceChannels = 2;
constexpr SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
// Frames per device period: about 6 ms at 44.1 kHz, so a new sound starts within a period.
constexpr uint16_t DeviceFrames = 256;

enum TDeviceState : uint8_t { dsClosed, dsOpen, dsFailed };

struct TOutput {
  std::mutex Lock;  // serializes the calls of this unit (the device has its own lock)
  TDeviceState State = dsClosed;
  SDL_AudioDeviceID Device = 0;
  // Touched by the device's thread only under SDL_LockAudioDevice.
  std::vector<uint8_t> Samples;
  size_t Pos = 0;
  std::atomic<int64_t> FirstSample{0};
};

// Never destroyed: the device's thread may still run while the program exits.
TOutput& Output() {
  static TOutput* output = new TOutput;
  return *output;
}

// The device's thread: the sound's next samples, silence after its end.
void FillDevice(void* /*User*/, Uint8* Stream, int Len) {
  TOutput& o = Output();
  const size_t Want = static_cast<size_t>(Len);
  const size_t Left = o.Samples.size() - o.Pos;
  const size_t Count = std::min(Want, Left);
  if (Count > 0) {
    if (o.Pos == 0) o.FirstSample.store(ClockNanoseconds(), std::memory_order_relaxed);
    std::memcpy(Stream, o.Samples.data() + o.Pos, Count);
    o.Pos += Count;
  }
  std::memset(Stream + Count, 0, Want - Count);
}

bool OpenDevice(TOutput& o, std::string& ErrorText) {
  // The program handles its own signals; the audio subsystem must not take them.
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ErrorText = Sdl().SDL_GetError();
    return false;
  }
  SDL_AudioSpec Want{};
  Want.freq = DeviceRate;
  Want.format = DeviceFormat;
  Want.channels = DeviceChannels;
  Want.samples = DeviceFrames;
  Want.callback = FillDevice;
  SDL_AudioSpec Have{};
  o.Device = Sdl().SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
  if (o.Device == 0) {
    ErrorText = Sdl().SDL_GetError();
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Sdl().SDL_PauseAudioDevice(o.Device, 0);
  return true;
}

// The image's samples in the device format; false with the reason when SDL cannot read it.
bool ConvertImage(const void* Image, size_t Size, std::vector<uint8_t>& Samples, std::string& ErrorText) {
  // The image may carry a wrong RIFF size or a data chunk cut short: play what is there.
  Sdl().SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "maximum");
  Sdl().SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "dropblock");
  Sdl().SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "ignore");
  SDL_RWops* Source = Sdl().SDL_RWFromConstMem(Image, static_cast<int>(std::min<size_t>(Size, INT32_MAX)));
  SDL_AudioSpec Spec{};
  Uint8* Buffer = nullptr;
  Uint32 Length = 0;
  if (Source == nullptr || Sdl().SDL_LoadWAV_RW(Source, 1, &Spec, &Buffer, &Length) == nullptr) {
    ErrorText = Sdl().SDL_GetError();
    return false;
  }
  bool Ok = true;
  if (Spec.format == DeviceFormat && Spec.channels == DeviceChannels && Spec.freq == DeviceRate) {
    Samples.assign(Buffer, Buffer + Length);
  } else if (SDL_AudioStream* Stream =
                 Sdl().SDL_NewAudioStream(Spec.format, Spec.channels, Spec.freq, DeviceFormat, DeviceChannels, DeviceRate)) {
    Ok = Sdl().SDL_AudioStreamPut(Stream, Buffer, static_cast<int>(Length)) == 0 && Sdl().SDL_AudioStreamFlush(Stream) == 0;
    Samples.resize(Ok ? static_cast<size_t>(Sdl().SDL_AudioStreamAvailable(Stream)) : 0);
    if (Ok && !Samples.empty())
      Samples.resize(static_cast<size_t>(
          std::max(0, Sdl().SDL_AudioStreamGet(Stream, Samples.data(), static_cast<int>(Samples.size())))));
    Sdl().SDL_FreeAudioStream(Stream);
  } else {
    Ok = false;
  }
  if (!Ok) ErrorText = Sdl().SDL_GetError();
  Sdl().SDL_FreeWAV(Buffer);
  return Ok;
}

// Hands Samples to the device in place of the sound that plays.
void Replace(TOutput& o, std::vector<uint8_t>&& Samples) {
  Sdl().SDL_LockAudioDevice(o.Device);
  o.Samples.swap(Samples);
  o.Pos = 0;
  o.FirstSample.store(0, std::memory_order_relaxed);
  Sdl().SDL_UnlockAudioDevice(o.Device);
  // The previous sound's samples are freed here, outside the device lock.
}

}  // namespace

TSoundPlay PlayWaveImage(const void* Image, size_t Size, std::string& ErrorText) {
  TOutput& o = Output();
  std::lock_guard Guard(o.Lock);
  if (o.State == dsFailed) return spDeviceFailed;
  if (!LoadSdl(ErrorText)) {
    o.State = dsFailed;
    return spNoDevice;
  }
  std::vector<uint8_t> Samples;
  if (!ConvertImage(Image, Size, Samples, ErrorText)) return spUnplayable;
  if (o.State == dsClosed) {
    if (!OpenDevice(o, ErrorText)) {
      o.State = dsFailed;
      return spNoDevice;
    }
    o.State = dsOpen;
  }
  Replace(o, std::move(Samples));
  return spPlaying;
}

void StopSoundOutput() {
  TOutput& o = Output();
  std::lock_guard Guard(o.Lock);
  if (o.State == dsOpen) Replace(o, {});
}

bool SoundPlaying() {
  TOutput& o = Output();
  std::lock_guard Guard(o.Lock);
  if (o.State != dsOpen) return false;
  Sdl().SDL_LockAudioDevice(o.Device);
  const bool Playing = o.Pos < o.Samples.size();
  Sdl().SDL_UnlockAudioDevice(o.Device);
  return Playing;
}

void CloseSoundOutput() {
  TOutput& o = Output();
  std::lock_guard Guard(o.Lock);
  if (o.State == dsOpen) {
    Sdl().SDL_CloseAudioDevice(o.Device);
    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    o.Device = 0;
    o.Samples.clear();
    o.Pos = 0;
  }
  o.State = dsClosed;
}

int64_t SoundFirstSampleTime() { return Output().FirstSample.load(std::memory_order_relaxed); }

std::string ThemeSoundFile(const std::vector<std::string_view>& Names) {
  namespace fs = std::filesystem;
  std::vector<std::string> Bases;
  const auto Absolute = [](const std::string& Dir) { return !Dir.empty() && Dir[0] == '/'; };
  const std::optional<std::string> DataHome = EnvironmentValue("XDG_DATA_HOME");
  if (DataHome && Absolute(*DataHome))
    Bases.push_back(*DataHome);
  else if (const std::string Home = HomeFolder(); !Home.empty())
    Bases.push_back(Home + "/.local/share");
  std::string Dirs = EnvironmentValue("XDG_DATA_DIRS").value_or("");
  if (Dirs.empty()) Dirs = "/usr/local/share:/usr/share";
  for (size_t Start = 0; Start <= Dirs.size();) {
    const size_t End = std::min(Dirs.find(':', Start), Dirs.size());
    if (std::string Dir = Dirs.substr(Start, End - Start); Absolute(Dir)) Bases.push_back(std::move(Dir));
    Start = End + 1;
  }
  constexpr std::array<std::string_view, 2> SubFolders = {"/sounds/freedesktop/stereo/", "/sounds/freedesktop/"};
  constexpr std::array<std::string_view, 3> Extensions = {".oga", ".ogg", ".wav"};
  std::error_code Error;
  for (std::string_view Name : Names)
    for (const std::string& Base : Bases)
      for (std::string_view Sub : SubFolders) {
        const std::string Stem = Base + std::string(Sub) + std::string(Name);
        if (fs::exists(Stem + ".disabled", Error)) return {};
        for (std::string_view Ext : Extensions)
          if (const std::string File = Stem + std::string(Ext); fs::is_regular_file(File, Error)) return File;
      }
  return {};
}
