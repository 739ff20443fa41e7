/*
 * Keeps every sound event and the dialog's working copy of it in one shared state, built on first
 * use, where Events and Working are parallel vectors that AddEvent grows together, so one index
 * addresses both. Playing an event or opening the dialog first registers the settings callback,
 * which loads the switches and each event's file and flag. The dialog edits only working entries
 * (InitWorkingSounds fills them, the Set and Select calls change them) until ApplyWorkingSounds
 * copies them back into the events. System events map by position onto theme sound names, and
 * FreeSoundEvents undoes registration and resets the switches.
 */
#include "sounds/uSounds.h"

#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "foundation/uTypes.h"
#include "platform/uFileIO.h"
#include "platform/uSound.h"
#include "settings/uDIniFile.h"

namespace {

// The theme sound names of each system sound event, tried in order.
const std::array<std::vector<std::string_view>, 16> ThemeNames = {{
    {"dialog-information"},                                     // SystemAsterisk
    {"window-close"},                                           // Close
    {"dialog-error"},                                           // SystemHand
    {"bell"},                                                   // .Default
    {"dialog-warning"},                                         // SystemExclamation
    {"desktop-logout", "service-logout"},                       // SystemExit
    {"window-maximized"},                                       // Maximize
    {"menu-click"},                                             // MenuCommand
    {"menu-popup"},                                             // MenuPopup
    {"window-minimized"},                                       // Minimize
    {"window-new"},                                             // Open
    {"dialog-error"},                                           // AppGPFault
    {"dialog-question", "window-question", "dialog-information"},  // SystemQuestion
    {"window-unmaximized"},                                     // RestoreDown
    {"window-unminimized"},                                     // RestoreUp
    {"desktop-login", "service-login"},                         // SystemStart
}};
// Each system event's index in WindowsSoundNames picks the name list at the same position here, so
// both arrays must keep one length and one order.
static_assert(ThemeNames.size() == WindowsSoundNames.size());

// The index of ".Default" in both arrays; through ThemeNames it plays the theme's "bell" sound for
// events with no file.
constexpr int32_t DefaultBeep = 3;  // ".Default"
// Unity gain for TWave::ConvertChannels, whose Scale divides by 65536.
constexpr int32_t FullGain = 65536;

// Events[i] and Working[i] belong to the same event, since they are added and cleared together;
// PannedWave holds the last panned copy until the next panned play or FreeSoundEvents.
struct TSoundsState {
  std::vector<TSound> Events;
  std::vector<TDSound> Working;
  bool Enabled = true;
  bool Music = true;
  bool Registered = false;
  bool EntriesChanged = false;
  std::unique_ptr<TWave> PannedWave;
  TSoundsDialogHooks Dialog;
};

// A function-local static, built on the first call, so the state exists before any event is
// registered.
TSoundsState& State() {
  static TSoundsState state;
  return state;
}

void AddEvent(const std::string& Name, const std::string& FileName, bool Enabled) {
  TSoundsState& s = State();
  // The default file is kept in DefaultFileName while FileName may later take the user's choice
  // from the settings or the dialog; the empty working entry added below keeps both vectors the
  // same length.
  TSound& Event = s.Events.emplace_back();
  Event.Enabled = Enabled;
  Event.Name = Name;
  Event.FileName = FileName;
  Event.DefaultFileName = FileName;
  s.Working.emplace_back();
}

// Registers the settings callback on the first use; registering loads the section at once.
void RegisterSettings() {
  TSoundsState& s = State();
  if (s.Registered) return;
  if (TDIniFile* Ini = MainIni()) {
    // Registered is set only when a settings file exists, so without one the next play or dialog
    // tries again.
    s.Registered = true;
    Ini->RegisterRW(TRWOptions::Of<&TSoundsOb::RWOptions>());
  }
}

// The same range check as SoundEvent, over the working entries.
TDSound& CheckedWorking(int32_t Index) {
  TSoundsState& s = State();
  if (Index < 0 || Index >= static_cast<int32_t>(s.Working.size())) throw EFramework("Invalid sound event index.");
  return s.Working[static_cast<size_t>(Index)];
}

// The event's wave, read on first use.
TWave* LoadedWave(TSound& Event) {
  // The wave is created even when reading fails, so the file is not opened again on each play; a
  // file that could not be read leaves it without an image, which Play skips.
  if (!Event.Wave) {
    Event.Wave = std::make_unique<TWave>();
    Event.Wave->ReadFromFile(Event.FileName);
  }
  return Event.Wave.get();
}

// Length in milliseconds of the sound in FileName, read from its header; 0 when it is missing.
uint32_t HeaderLength(const std::string& FileName, bool Exists) {
  if (!Exists) return 0;
  TWave Wave;
  // WithoutData makes the reader fill only the format and frame count, so the length is known
  // without loading the samples.
  Wave.WithoutData = true;
  Wave.ReadFromFile(FileName);
  return Wave.Length();
}

}  // namespace

void AddSoundEvents(const std::vector<std::string>& Names, bool Disabled) {
  // Example: "Click" gets "Sounds\Click.wav"; "Warning" gets an empty name, which PlaySoundEvent
  // turns into the default beep.
  for (const std::string& Name : Names) AddEvent(Name, Name == "Warning" ? "" : "Sounds\\" + Name + ".wav", !Disabled);
}

void AddSoundEventsWithFiles(const std::vector<std::string>& Names, const std::vector<std::string>& FileNames) {
  // Checked before anything is added, so a mismatch leaves the list unchanged.
  if (Names.size() != FileNames.size()) throw EFramework("Every sound event needs one file name.");
  for (size_t i = 0; i < Names.size(); ++i) AddEvent(Names[i], FileNames[i], true);
}

int32_t SoundEventCount() { return static_cast<int32_t>(State().Events.size()); }

TSound& SoundEvent(int32_t Index) {
  TSoundsState& s = State();
  if (Index < 0 || Index >= SoundEventCount()) throw EFramework("Invalid sound event index.");
  return s.Events[static_cast<size_t>(Index)];
}

int32_t SoundEventIndex(std::string_view Name) {
  const auto& Events = State().Events;
  // A linear search that returns the first match, so of two events with one name only the earlier
  // is found.
  const auto It = std::find_if(Events.begin(), Events.end(), [&](const TSound& E) { return E.Name == Name; });
  return It == Events.end() ? -1 : static_cast<int32_t>(It - Events.begin());
}

void PlaySoundEvent(int32_t Index) {
  RegisterSettings();
  TSoundsState& s = State();
  // Returning on an empty list first keeps SoundEvent from throwing when no event was ever added;
  // a bad index on a non-empty list still throws.
  if (!s.Enabled || s.Events.empty()) return;
  TSound& Event = SoundEvent(Index);
  if (!Event.Enabled) return;
  // An empty file name plays the system beep rather than nothing.
  if (Event.FileName.empty()) {
    PlayWindowsSound(DefaultBeep);
    return;
  }
  LogAdd("Play sound event " + Event.Name + ".", mlDebug);
  // Switched off while reading: an exception on the way leaves it off for the run.
  Event.Enabled = false;
  TWave* Wave = LoadedWave(Event);
  Event.Enabled = true;
  Wave->Play();
}

void PlaySoundEventNamed(std::string_view Name) {
  if (const int32_t Index = SoundEventIndex(Name); Index >= 0)
    PlaySoundEvent(Index);
  else
    LogAdd("Sound event \"" + std::string(Name) + "\" is not registered.", mlWarning);
}

void PlaySoundEventAt(int32_t Index, int32_t X, int32_t Width) {
  RegisterSettings();
  TSoundsState& s = State();
  if (!s.Enabled || s.Events.empty()) return;
  TSound& Event = SoundEvent(Index);
  // Unlike PlaySoundEvent, an empty file name plays nothing here; no beep is played.
  if (!Event.Enabled || Event.FileName.empty()) return;
  TWave* Wave = LoadedWave(Event);
  if (Wave->Image() == nullptr) return;
  // A width of 0 or less has no position in it: the sound stays in the middle.
  const auto Gain = [Width](int64_t Part) {
    // Example: Width 800 and X 200 give a left gain of 600 * 65536 / 800 = 49152 and a right gain
    // of 200 * 65536 / 800 = 16384; X outside 0..Width is clamped, so X = -100 gives full left and
    // zero right.
    return Width <= 0 ? FullGain : static_cast<int32_t>(std::clamp<int64_t>(Part * FullGain / Width, 0, FullGain));
  };
  // The previous panned sound is stopped before its wave is released; the new stereo copy is then
  // kept in the state while it plays.
  StopSound();
  s.PannedWave.reset();
  s.PannedWave = Wave->ConvertChannels(2, Gain(int64_t{Width} - X), Gain(X));
  s.PannedWave->Play();
}

void ShowSoundsDialog() {
  RegisterSettings();
  // Does nothing until SetSoundsDialogHooks has installed a Show hook.
  if (const auto& Show = State().Dialog.Show) Show();
}

void FreeSoundEvents() {
  TSoundsState& s = State();
  // The sound is stopped and the dialog closed before the events and working entries are cleared
  // and the output closed.
  StopSound();
  if (s.Dialog.Close) s.Dialog.Close();
  if (s.Registered) {
    // Once unregistered, a later play registers the callback anew and reloads the section into the
    // events added by then.
    if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TSoundsOb::RWOptions>());
    s.Registered = false;
  }
  s.Events.clear();
  s.Working.clear();
  s.PannedWave.reset();
  // Back to the state of a fresh start.
  s.Enabled = true;
  s.Music = true;
  s.EntriesChanged = false;
  CloseSoundOutput();
}

std::string WindowsSoundFile(int32_t Index) {
  // Checked before the name list is indexed; PlayWindowsSound relies on this throw before it
  // indexes WindowsSoundNames for its log line.
  if (Index < 0 || Index >= static_cast<int32_t>(ThemeNames.size())) throw EFramework("Invalid sound event index.");
  return ThemeSoundFile(ThemeNames[static_cast<size_t>(Index)]);
}

int32_t WindowsSoundIndex(std::string_view Name) {
  const auto It = std::find(WindowsSoundNames.begin(), WindowsSoundNames.end(), Name);
  return It == WindowsSoundNames.end() ? -1 : static_cast<int32_t>(It - WindowsSoundNames.begin());
}

void PlayWindowsSound(int32_t Index) {
  // WindowsSoundFile throws on a bad index before the name lookup below could read outside
  // WindowsSoundNames.
  const std::string File = WindowsSoundFile(Index);
  LogAdd("Play windows sound " + std::string(WindowsSoundNames[static_cast<size_t>(Index)]) + ".", mlDebug);
  PlaySoundFile(File);
}

void PlayWindowsSoundNamed(std::string_view Name) {
  // An unknown name gives -1 and plays nothing, with no log entry.
  if (const int32_t Index = WindowsSoundIndex(Name); Index >= 0) PlayWindowsSound(Index);
}

void PlaySoundFile(const std::string& FileName) {
  LogAdd("Play sound " + FileName + ".", mlDebug);
  // The name is logged even when empty; an empty name then plays nothing, and a file that cannot
  // be opened is not played.
  if (FileName.empty()) return;
  // The output keeps its own copy of the samples, so the wave may go at once.
  TWave Wave;
  if (Wave.ReadFromFile(ExpandPath(FileName))) Wave.Play();
}

void StopSound() { StopSoundOutput(); }

bool SoundsEnabled() { return State().Enabled; }
bool MusicEnabled() { return State().Music; }

void TSoundsOb::RWOptions(bool Save) {
  TDIniFile* Ini = MainIni();
  if (Ini == nullptr) return;
  TSoundsState& s = State();
  const std::string Section(SoundsSection);
  Ini->RWBool(Section, "Enabled", s.Enabled, Save);
  Ini->RWBool(Section, "Music", s.Music, Save);
  // Loading always reads every event entry; saving writes them only after the dialog changed an
  // event, otherwise only the two switches are written.
  if (!Save || s.EntriesChanged) {
    for (TSound& Event : s.Events) {
      const std::string Before = Event.FileName;
      Ini->RWFileName(Section, Event.Name, Event.FileName, Save);
      Ini->RWBool(Section, Event.Name + " Enabled", Event.Enabled, Save);
      // A wave read from another file than the one now set is read again on the next play.
      if (Event.FileName != Before) Event.Wave.reset();
    }
  }
  // After a load the installed dialog, if any, is refreshed to show the new values.
  if (!Save && s.Dialog.Refresh) s.Dialog.Refresh();
}

TDSound& WorkingSound(int32_t Index) { return CheckedWorking(Index); }

void InitWorkingSounds() {
  TSoundsState& s = State();
  for (size_t i = 0; i < s.Events.size(); ++i) {
    TDSound& W = s.Working[i];
    W.FileName = s.Events[i].FileName;
    W.Enabled = s.Events[i].Enabled;
    W.Wave.reset();
    const std::string Path = ExpandPath(W.FileName);
    // An empty name counts as missing, whatever the expanded path names.
    W.Exists = !W.FileName.empty() && PathExists(Path);
    W.Length = HeaderLength(Path, W.Exists);
  }
}

void ApplyWorkingSounds(bool Sounds, bool Music) {
  TSoundsState& s = State();
  s.Enabled = Sounds;
  s.Music = Music;
  for (size_t i = 0; i < s.Events.size(); ++i) {
    TSound& Event = s.Events[i];
    TDSound& W = s.Working[i];
    Event.FileName = W.FileName;
    // A wave the dialog loaded with Select is moved over and not read again; otherwise a non-empty
    // file is read anew and an empty one leaves no wave.
    if (W.Wave) {
      Event.Wave = std::move(W.Wave);
    } else if (!Event.FileName.empty()) {
      Event.Wave = std::make_unique<TWave>();
      Event.Wave->ReadFromFile(Event.FileName);
    } else {
      Event.Wave.reset();
    }
    Event.Enabled = W.Enabled;
  }
}

void SetWorkingEnabled(int32_t Index, bool Enabled) {
  CheckedWorking(Index).Enabled = Enabled;
  // Marks the events so that the next save by RWOptions writes every event entry.
  State().EntriesChanged = true;
}

void SetWorkingFile(int32_t Index, const std::string& FileName) {
  TDSound& W = CheckedWorking(Index);
  W.FileName = FileName;
  // Only the header is read here; the full wave is read when the entry is applied.
  W.Wave.reset();
  const std::string Path = ExpandPath(FileName);
  W.Exists = !FileName.empty() && PathExists(Path);
  W.Length = HeaderLength(Path, W.Exists);
  State().EntriesChanged = true;
}

void SelectWorkingFile(int32_t Index, const std::string& FileName) {
  TDSound& W = CheckedWorking(Index);
  W.FileName = FileName;
  W.Wave = std::make_unique<TWave>();
  // Exists follows whether the file could be opened, since ReadFromFile returns true even when the
  // content is unreadable.
  W.Exists = W.Wave->ReadFromFile(FileName);
  W.Length = W.Wave->Length();
  State().EntriesChanged = true;
}

void PreviewWorkingSound(int32_t Index) {
  // Previews the working file name through PlaySoundFile, not the wave loaded by Select, so each
  // preview reads the file again.
  const TDSound& W = CheckedWorking(Index);
  if (W.FileName.empty())
    PlayWindowsSound(DefaultBeep);
  else
    PlaySoundFile(W.FileName);
}

bool SoundEntriesChanged() { return State().EntriesChanged; }

void SetSoundsDialogHooks(TSoundsDialogHooks Hooks) { State().Dialog = std::move(Hooks); }
