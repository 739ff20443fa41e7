// Sound output and the desktop sound theme. Output goes to one audio device (SDL2) that is
// opened on the first play, never before: a program that plays nothing never touches the audio
// system. One sound plays at a time; a new play replaces it. The device mixes from a copy of the
// sound, so the caller may free its image as soon as a play call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TSoundPlay : uint8_t {
  spPlaying,       // the sound plays
  spNoDevice,      // the device could not be opened now; the reason is in ErrorText
  spDeviceFailed,  // the device failed at an earlier play; nothing is tried again in this run
  spUnplayable     // the image is no playable RIFF WAVE; the reason is in ErrorText
};

// Plays an in-memory RIFF WAVE image asynchronously, replacing whatever plays. The first call
// opens the device (in the format the driver offers); when that fails, this and every later call
// of the run are silent (spNoDevice once, then spDeviceFailed).
TSoundPlay PlayWaveImage(const void* Image, size_t Size, std::string& ErrorText);
// Stops the playing sound at once (nothing happens when none plays or no device is open).
void StopSoundOutput();
// True while the device still has samples of the latest sound to deliver.
bool SoundPlaying();
// Closes the device (shutdown); the next play opens it again.
void CloseSoundOutput();
// ClockNanoseconds when the device first took samples of the latest sound, 0 until it has.
int64_t SoundFirstSampleTime();

// The first existing file of the sound names Names (tried in order) in the freedesktop sound
// theme, found by the sound theme rules: theme "freedesktop", output profile "stereo" and then
// the theme's own folder, extensions ".oga", ".ogg", ".wav", below "sounds/" of
// $XDG_DATA_HOME (default ~/.local/share) and then of each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share). A name with a ".disabled" file in a folder is switched off
// there. Empty when none exists.
std::string ThemeSoundFile(const std::vector<std::string_view>& Names);
