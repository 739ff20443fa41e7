// Named sound events: any part of the program registers its events once (name and default
// file) and plays them by index. The user switches sounds off as a whole or per event and
// chooses other files in the "Sounds" dialog; the choices live in section "Sounds" of the
// settings file. Also the desktop's sounds for the system events (the freedesktop sound
// theme), direct playing of a file and stopping whatever plays.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sounds/uWave.h"

// The system sound events, addressed by index.
inline constexpr std::array<std::string_view, 16> WindowsSoundNames = {
    "SystemAsterisk", "Close",       "SystemHand",  ".Default",       "SystemExclamation", "SystemExit",
    "Maximize",       "MenuCommand", "MenuPopup",   "Minimize",       "Open",              "AppGPFault",
    "SystemQuestion", "RestoreDown", "RestoreUp",   "SystemStart"};

inline constexpr std::string_view SoundsSection = "Sounds";

// One sound event.
struct TSound {
  std::unique_ptr<TWave> Wave;  // loaded on the first play; none before
  bool Enabled = true;
  bool Used = false;  // reserved for a mixing player; always false here
  std::string Name;   // also its settings key
  std::string FileName;  // current sound file; empty plays the system's default beep
  std::string DefaultFileName;
};

// The dialog's working copy of one event.
struct TDSound {
  std::unique_ptr<TWave> Wave;  // loaded by "Select...", else none
  bool Enabled = true;
  bool Exists = false;  // the file exists
  uint32_t Length = 0;  // milliseconds; 0 when the file is missing
  std::string FileName;
};

// Registers one event per name with the default file "Sounds\" + name + ".wav" ("Warning":
// none, the system beep), enabled unless Disabled.
void AddSoundEvents(const std::vector<std::string>& Names, bool Disabled);
// Registers one enabled event per name with the file of the same position as default.
void AddSoundEventsWithFiles(const std::vector<std::string>& Names, const std::vector<std::string>& FileNames);
int32_t SoundEventCount();
// The event at Index; throws EFramework outside the list.
TSound& SoundEvent(int32_t Index);
// The index of the event named Name, -1 when none is.
int32_t SoundEventIndex(std::string_view Name);

// Plays the event as its file is (lazily registering the settings first).
void PlaySoundEvent(int32_t Index);
// Plays the event named Name; a name that is not registered is written to the log.
void PlaySoundEventNamed(std::string_view Name);
// Plays the event panned to X within Width: left gain (Width - X) / Width, right X / Width.
void PlaySoundEventAt(int32_t Index, int32_t X, int32_t Width);
// The "Sounds..." command: the dialog, once its unit has installed it.
void ShowSoundsDialog();
// Shutdown: stops the sound, closes the dialog, saves the settings, frees every event and
// closes the sound output; the switches return to their initial state.
void FreeSoundEvents();

// The theme's file for a system sound event (empty when the theme has none).
std::string WindowsSoundFile(int32_t Index);
// The index of a system sound event by name, -1 when there is none.
int32_t WindowsSoundIndex(std::string_view Name);
void PlayWindowsSound(int32_t Index);
// The same by name; an unknown name plays nothing.
void PlayWindowsSoundNamed(std::string_view Name);
// Plays a sound file asynchronously (a relative name is taken in the program folder).
void PlaySoundFile(const std::string& FileName);
// Stops whatever sound this program plays.
void StopSound();

// The sound switches: Sounds Enabled (everything) and Music (stored and shown only).
bool SoundsEnabled();
bool MusicEnabled();

// The settings callback of the sound unit, registered lazily with the settings file.
struct TSoundsOb {
  static void RWOptions(bool Save);
};

// --- The dialog's working copy (same indexes as the events) ---
TDSound& WorkingSound(int32_t Index);
// Fills every working entry from its event: file, flag, whether the file exists and the
// length read from its header.
void InitWorkingSounds();
// The dialog's "Apply": the switches, then every event takes its working file, wave and flag.
void ApplyWorkingSounds(bool Sounds, bool Music);
// The dialog's edits of one working entry; each marks the events as changed.
void SetWorkingEnabled(int32_t Index, bool Enabled);
void SetWorkingFile(int32_t Index, const std::string& FileName);  // "Set Default", "Set Beep"
// "Select...": FileName with its wave loaded.
void SelectWorkingFile(int32_t Index, const std::string& FileName);
// "Preview": the working file, or the default beep when it is empty.
void PreviewWorkingSound(int32_t Index);
// True when the dialog changed an event during this run (then the events are saved).
bool SoundEntriesChanged();

// The dialog's unit installs how the dialog is shown, refreshed after a settings load, and
// closed at shutdown.
struct TSoundsDialogHooks {
  std::function<void()> Show;
  std::function<void()> Refresh;
  std::function<void()> Close;
};
void SetSoundsDialogHooks(TSoundsDialogHooks Hooks);
