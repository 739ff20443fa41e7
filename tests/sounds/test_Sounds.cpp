// Sound events: registration, settings (read always, events written only after a change),
// playing through SDL's disk driver (exact samples, panning, replacing, stopping), a missing
// file or device reported once, the theme's files, and the dialog's working copy.
#include <filesystem>
#include <optional>

#include "SoundTestKit.h"
#include "foundation/uTypes.h"
#include "platform/uEnvironment.h"
#include "settings/uDIniFile.h"
#include "sounds/uSounds.h"
#include "sounds/uWave.h"

using namespace soundtest;

namespace {

// Tests the sound events. Events are registered with AddSoundEvents or AddSoundEventsWithFiles,
// and they read their settings from the main ini file's Sounds section when first used. They play
// through SDL, here on its disk driver, and are edited through a working copy that
// ApplyWorkingSounds writes back. The fixture keeps the settings file name, the TDIniFile
// registered with SetMainIni, and each environment variable changed through SetEnv. TearDown frees
// the events before it detaches and closes the ini file, because freeing saves them into the
// settings.
class SoundsTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    IniName = PathOf("Vorkle.ini");
  }
  void TearDown() override {
    FreeSoundEvents();
    SetMainIni(nullptr);
    Ini.reset();
    for (const auto& [Name, Value] : SavedEnvironment) SetEnvironmentValue(Name, Value);
    TFileTest::TearDown();
  }
  // The settings file with Sounds as the body of its "Sounds" section.
  void OpenIni(const std::string& Sounds = "") {
    // Line ends are CRLF, and the section holds whatever the test passes.
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Sounds]\r\n" + Sounds);
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
  }
  // Frees the events (which saves them) and the settings file; the file's lines.
  std::string CloseIni() {
    FreeSoundEvents();
    // Writes the file so ReadAll sees what freeing the events stored.
    Ini->Save();
    SetMainIni(nullptr);
    Ini.reset();
    return filetest::ReadAll(IniName);
  }
  // Writes a 16-bit PCM wave at 44100 Hz into the test folder and returns its full path.
  std::string WaveFile(const std::string& Name, const std::vector<int16_t>& Samples, uint16_t Channels = 1) {
    filetest::WriteAll(PathOf(Name), PcmWave(Samples, Channels));
    return PathOf(Name);
  }
  void SetEnv(const std::string& Name, const std::optional<std::string>& Value) {
    // Records the previous value, or nullopt when unset, for TearDown to restore.
    SavedEnvironment.emplace_back(Name, EnvironmentValue(Name));
    SetEnvironmentValue(Name, Value);
  }

  std::string IniName;
  std::unique_ptr<TDIniFile> Ini;
  std::vector<std::pair<std::string, std::optional<std::string>>> SavedEnvironment;
};

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

TEST_F(SoundsTest, RegistrationFixesIndexesAndDefaults) {
  // By the checks below, events added this way get Sounds\<name>.wav as their default and start
  // disabled, except Warning, which has no file. Events added with files start enabled, with the
  // given file as their default.
  AddSoundEvents({"BDown", "BUp", "Warning"}, true);
  AddSoundEventsWithFiles({"Game Over"}, {"/usr/share/x.oga"});
  ASSERT_EQ(SoundEventCount(), 4);
  EXPECT_EQ(SoundEvent(0).DefaultFileName, "Sounds\\BDown.wav");
  EXPECT_EQ(SoundEvent(1).FileName, "Sounds\\BUp.wav");
  EXPECT_EQ(SoundEvent(2).FileName, "") << "\"Warning\" plays the system beep";
  EXPECT_FALSE(SoundEvent(0).Enabled);
  EXPECT_TRUE(SoundEvent(3).Enabled);
  EXPECT_EQ(SoundEvent(3).DefaultFileName, "/usr/share/x.oga");
  EXPECT_EQ(SoundEventIndex("Game Over"), 3);
  EXPECT_EQ(SoundEventIndex("Nothing"), -1);
  // Indexes outside 0..count-1 throw EFramework, as does a file list whose length differs from the
  // name list.
  EXPECT_THROW(SoundEvent(4), EFramework);
  EXPECT_THROW(PlaySoundEvent(-1), EFramework);
  EXPECT_THROW(AddSoundEventsWithFiles({"A", "B"}, {"a"}), EFramework);
}

TEST_F(SoundsTest, EventsAreReadAlwaysButWrittenOnlyAfterADialogChange) {
  // The section's hand-edited values override the event's registered default.
  OpenIni("Enabled=1\r\nGame Over=/hand/edited.wav\r\nGame Over Enabled=0\r\n");
  AddSoundEventsWithFiles({"Game Over"}, {WaveFile("a.wav", {1})});
  PlaySoundEvent(0);  // registers the settings: the section is read at once
  EXPECT_EQ(SoundEvent(0).FileName, "/hand/edited.wav");
  EXPECT_FALSE(SoundEvent(0).Enabled);
  // A change made outside the dialog must not reach the file, so the hand-edited value is still
  // there after closing.
  SoundEvent(0).FileName = "/changed/without/dialog.wav";
  std::string Text = CloseIni();
  EXPECT_TRUE(Contains(Text, "Game Over=/hand/edited.wav")) << Text;
  EXPECT_TRUE(Contains(Text, "Game Over Enabled=0")) << Text;
  EXPECT_TRUE(Contains(Text, "Music=1")) << Text;

  OpenIni("Game Over=/hand/edited.wav\r\n");
  AddSoundEventsWithFiles({"Game Over"}, {"/default.wav"});
  ShowSoundsDialog();  // registers too; no dialog is installed in this test
  InitWorkingSounds();
  SetWorkingEnabled(0, false);
  // Setting the file to its default counts as a change alongside the switch-off.
  SetWorkingFile(0, SoundEvent(0).DefaultFileName);
  EXPECT_TRUE(SoundEntriesChanged());
  // Applying a changed working copy writes the event's file and its switch into the section.
  ApplyWorkingSounds(true, false);
  Text = CloseIni();
  EXPECT_TRUE(Contains(Text, "Game Over=/default.wav")) << Text;
  EXPECT_TRUE(Contains(Text, "Game Over Enabled=0")) << Text;
  EXPECT_TRUE(Contains(Text, "Music=0")) << Text;
}

TEST_F(SoundsTest, SoundsSwitchedOffStaySilentFromTheFirstPlay) {
  OpenIni("Enabled=0\r\n");
  TDiskOutput Output(PathOf("out.raw"));
  AddSoundEventsWithFiles({"Game Over"}, {WaveFile("a.wav", Sweep(100))});
  // Neither kind of play reads the wave or opens the device while the section has Enabled=0.
  PlaySoundEvent(0);
  PlaySoundEventAt(0, 0, 100);
  EXPECT_FALSE(SoundsEnabled());
  EXPECT_EQ(SoundEvent(0).Wave, nullptr) << "not even read";
  EXPECT_FALSE(std::filesystem::exists(PathOf("out.raw"))) << "the device was never opened";
}

TEST_F(SoundsTest, GameOverReachesTheDeviceSampleForSample) {
  TDiskOutput Output(PathOf("out.raw"));
  // 4410 samples, a tenth of a second at 44100 Hz.
  const std::vector<int16_t> Signal = Sweep(4410);
  AddSoundEventsWithFiles({"Game Over"}, {WaveFile("sweep.wav", Signal)});
  PlaySoundEventNamed("Game Over");
  // Waiting for 6000 frames leaves room for silence before the signal starts.
  const auto Frames = Output.Frames(6000);
  const size_t Start = FirstSound(Frames);
  ASSERT_LE(Start + Signal.size(), Frames.size());
  for (size_t i = 0; i < Signal.size(); ++i) {
    // The mono signal must appear on both channels, each within one step.
    ASSERT_NEAR(Frames[Start + i].first, Signal[i], 1) << i;
    ASSERT_NEAR(Frames[Start + i].second, Signal[i], 1) << i;
  }
  // Only silence may follow the signal, so the sound played once.
  for (size_t i = Start + Signal.size() + 1; i < Frames.size(); ++i) ASSERT_EQ(Frames[i].first, 0) << "once only";
}

TEST_F(SoundsTest, PanningGivesExactChannelGains) {
  const std::vector<int16_t> Signal = Sweep(2000);
  struct TCase {
    int32_t X, Width, Left, Right;
  };
  // Gains are in units of 1/65536. X=25 of width 100 gives 49152 left and 16384 right, three
  // quarters and one quarter. An X outside 0..Width clamps to one side, and a width of 0 plays
  // both channels at full gain.
  for (const TCase& C : {TCase{0, 100, 65536, 0}, TCase{100, 100, 0, 65536}, TCase{25, 100, 49152, 16384},
                         TCase{150, 100, 0, 65536}, TCase{-10, 100, 65536, 0}, TCase{5, 0, 65536, 65536}}) {
    SCOPED_TRACE(std::to_string(C.X) + " of " + std::to_string(C.Width));
    const std::string Out = PathOf("pan" + std::to_string(C.X) + "-" + std::to_string(C.Width) + ".raw");
    // Each case writes to its own output file and frees its event at the end of the loop.
    TDiskOutput Output(Out);
    AddSoundEvents({"BDown"}, false);
    SoundEvent(0).FileName = WaveFile("b.wav", Signal);
    PlaySoundEventAt(0, C.X, C.Width);
    const auto Frames = Output.Frames(4000);
    size_t Start = 0;
    while (Start < Frames.size() && Frames[Start] == std::pair<int16_t, int16_t>{0, 0}) ++Start;
    ASSERT_LE(Start + Signal.size(), Frames.size());
    for (size_t i = 0; i < Signal.size(); ++i) {
      // The expected values use the same truncating division by 65536, so the comparison is exact.
      ASSERT_EQ(Frames[Start + i].first, int64_t{Signal[i]} * C.Left / 65536) << i;
      ASSERT_EQ(Frames[Start + i].second, int64_t{Signal[i]} * C.Right / 65536) << i;
    }
    FreeSoundEvents();
  }
}

TEST_F(SoundsTest, ANewPlayReplacesAndStopSoundStopsAtOnce) {
  TDiskOutput Output(PathOf("out.raw"));
  AddSoundEventsWithFiles({"Long", "Short"},
                          {WaveFile("long.wav", Sweep(88200)), WaveFile("short.wav", std::vector<int16_t>(441, 1234))});
  PlaySoundEvent(0);
  // How far the long sound had got before the second play.
  const size_t Started = Output.Frames(4410).size();
  PlaySoundEvent(1);
  auto Frames = Output.Frames(Started + 44100);
  // The short sound is a run of one value, which the sweep never holds for long.
  const auto ShortStartsAt = [&](size_t i) {
    for (size_t k = i; k < i + 20; ++k)
      if (k >= Frames.size() || std::abs(Frames[k].first - 1234) > 1) return false;
    return true;
  };
  size_t ShortAt = 0;
  while (ShortAt < Frames.size() && !ShortStartsAt(ShortAt)) ++ShortAt;
  ASSERT_LT(ShortAt, Frames.size()) << "the new sound plays";
  // The short sound has 441 samples; after it and one frame more only silence may follow, so the
  // long sound was cut off.
  for (size_t i = ShortAt + 442; i < Frames.size(); ++i) ASSERT_EQ(Frames[i].first, 0) << "the long sound does not go on";

  PlaySoundEvent(0);
  // Waits until the long sound has produced 4410 more frames, so it is playing when stopped.
  Output.Frames(Frames.size() + 4410);
  EXPECT_TRUE(SoundPlaying());
  StopSound();
  EXPECT_FALSE(SoundPlaying());
  // Frames(0) returns at once with what has been written so far.
  const size_t Stopped = Output.Frames(0).size();
  Frames = Output.Frames(Stopped + 8820);
  // What the file's write buffer and one device period still held may follow the stop.
  for (size_t i = Stopped + 2048; i < Frames.size(); ++i) ASSERT_EQ(Frames[i].first, 0) << "silent after the stop";
}

TEST_F(SoundsTest, MissingFileIsReportedOnceAndTheProgramGoesOn) {
  TDiskOutput Output(PathOf("out.raw"));
  AddSoundEventsWithFiles({"Game Over"}, {PathOf("missing.wav")});
  PlaySoundEvent(0);
  PlaySoundEvent(0);
  // Three plays of a missing file give one message, and the event stays enabled.
  PlaySoundEventAt(0, 1, 2);
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_TRUE(Contains(Presenter.Shown[0].Text, "missing.wav")) << Presenter.Shown[0].Text;
  EXPECT_TRUE(SoundEvent(0).Enabled);
  EXPECT_FALSE(std::filesystem::exists(PathOf("out.raw"))) << "nothing was played";
}

// No message breaks into whatever plays the first sound (a question): the missing device is
// logged once and kept for the Sounds dialog.
TEST_F(SoundsTest, NoDeviceIsLoggedOnceThenSilentWithoutAMessage) {
  CloseSoundOutput();
  // An unknown SDL driver makes opening the device fail.
  SetEnv("SDL_AUDIODRIVER", "no-such-driver");
  AddSoundEventsWithFiles({"Game Over"}, {WaveFile("a.wav", Sweep(100))});
  PlaySoundEvent(0);
  PlaySoundEvent(0);
  PlaySoundFile(PathOf("a.wav"));
  EXPECT_TRUE(Presenter.Shown.empty()) << Presenter.Shown[0].Text;
  // Exactly one warning line, and SoundDeviceProblem keeps the same text for the Sounds dialog.
  EXPECT_EQ(Log.CountStartingWith("No sound device, sounds stay silent: '", mlWarning), 1u);
  EXPECT_EQ(SoundDeviceProblem().rfind("No sound device, sounds stay silent: '", 0), 0u) << SoundDeviceProblem();
  // Closed so the next test opens the device afresh with its own driver setting.
  CloseSoundOutput();
}

TEST_F(SoundsTest, EmptyFilePlaysTheDefaultBeep) {
  // SDL's dummy driver makes a real device unnecessary.
  SetEnv("SDL_AUDIODRIVER", "dummy");
  AddSoundEvents({"Warning"}, false);
  PlaySoundEvent(0);
  // An empty file name falls back to the .Default system sound, seen in the debug log.
  EXPECT_TRUE(Log.Has("Play windows sound .Default.", mlDebug));
}

TEST_F(SoundsTest, SystemEventsResolveInTheSoundTheme) {
  const std::filesystem::path Home = Dir / "home-data", System = Dir / "system-data";
  const auto Put = [](const std::filesystem::path& File) {
    std::filesystem::create_directories(File.parent_path());
    filetest::WriteAll(File, "x");
  };
  SetEnv("XDG_DATA_HOME", Home.string());
  // The first data folder is empty, so the lookup must search past it to the second.
  SetEnv("XDG_DATA_DIRS", (Dir / "empty").string() + ":" + System.string());
  EXPECT_EQ(WindowsSoundFile(0), "") << "no theme at all";
  Put(System / "sounds/freedesktop/stereo/dialog-information.oga");
  // This file lies outside stereo, and the question event finds it by its second name.
  Put(System / "sounds/freedesktop/window-question.ogg");
  Put(Home / "sounds/freedesktop/stereo/dialog-error.wav");
  // A .disabled file in the user's folder switches the sound off, even though the system folder
  // has bell.oga.
  Put(Home / "sounds/freedesktop/stereo/bell.disabled");
  Put(System / "sounds/freedesktop/stereo/bell.oga");
  EXPECT_EQ(WindowsSoundFile(0), (System / "sounds/freedesktop/stereo/dialog-information.oga").string());
  EXPECT_EQ(WindowsSoundFile(WindowsSoundIndex("SystemQuestion")), (System / "sounds/freedesktop/window-question.ogg").string())
      << "the second name of the event";
  EXPECT_EQ(WindowsSoundFile(2), (Home / "sounds/freedesktop/stereo/dialog-error.wav").string());
  EXPECT_EQ(WindowsSoundFile(3), "") << "switched off in the user's folder";
  Put(Home / "sounds/freedesktop/stereo/dialog-information.oga");
  EXPECT_EQ(WindowsSoundFile(0), (Home / "sounds/freedesktop/stereo/dialog-information.oga").string())
      << "the user's folder comes first";
  // Index 16 throws EFramework.
  EXPECT_THROW(WindowsSoundFile(16), EFramework);
  EXPECT_EQ(WindowsSoundIndex(".Default"), 3);
  EXPECT_EQ(WindowsSoundIndex("Beep"), -1);
}

TEST_F(SoundsTest, InstalledThemeSoundsDecode) {
  // With XDG_DATA_DIRS unset, the lookup uses the default system data folders.
  SetEnv("XDG_DATA_DIRS", std::nullopt);
  for (int32_t Index : {0, 2, 3, 4, 12}) {
    const std::string File = WindowsSoundFile(Index);
    SCOPED_TRACE(std::string(WindowsSoundNames[size_t(Index)]) + ": " + File);
    ASSERT_FALSE(File.empty()) << "the sound theme is installed by the set-up";
    TWave W;
    EXPECT_TRUE(W.ReadFromFile(File));
    EXPECT_GT(W.Length(), 0u);
    // Each decoded theme sound must come out as 16-bit samples.
    EXPECT_EQ(W.Format().BitsPerSample, 16);
  }
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(SoundsTest, WorkingCopyShowsFilesAndAppliesTheDialogsChoices) {
  const std::string Second = WaveFile("second.wav", std::vector<int16_t>(44100, 1));
  AddSoundEventsWithFiles({"One", "Two"}, {WaveFile("half.wav", std::vector<int16_t>(22050, 1)), PathOf("gone.wav")});
  InitWorkingSounds();
  EXPECT_TRUE(WorkingSound(0).Exists);
  // Length is in milliseconds: 22050 samples at 44100 Hz give 500, and 44100 samples give 1000
  // below.
  EXPECT_EQ(WorkingSound(0).Length, 500u);
  EXPECT_FALSE(WorkingSound(1).Exists);
  EXPECT_EQ(WorkingSound(1).Length, 0u);
  EXPECT_FALSE(SoundEntriesChanged());
  EXPECT_TRUE(Presenter.Shown.empty()) << "a missing file is shown in the list, not reported";

  SelectWorkingFile(1, Second);
  EXPECT_TRUE(WorkingSound(1).Exists);
  EXPECT_EQ(WorkingSound(1).Length, 1000u);
  // Kept so the check after applying can compare the event's wave with this same object.
  const TWave* Loaded = WorkingSound(1).Wave.get();
  ASSERT_NE(Loaded, nullptr);
  SetWorkingFile(0, "");
  SetWorkingEnabled(0, false);
  // Applying copies each working entry into its event: the chosen file, the emptied file with its
  // wave dropped, and the switch-off.
  ApplyWorkingSounds(false, true);
  EXPECT_FALSE(SoundsEnabled());
  EXPECT_EQ(SoundEvent(1).FileName, Second);
  EXPECT_EQ(SoundEvent(1).Wave.get(), Loaded) << "the event takes the loaded wave";
  // After applying, the working entry no longer holds the wave.
  EXPECT_EQ(WorkingSound(1).Wave, nullptr);
  EXPECT_EQ(SoundEvent(0).FileName, "");
  EXPECT_EQ(SoundEvent(0).Wave, nullptr);
  EXPECT_FALSE(SoundEvent(0).Enabled);
  EXPECT_THROW(WorkingSound(2), EFramework);
}

}  // namespace
