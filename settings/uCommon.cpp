/*
 * Holds the program-wide options in one state that is built on first use. TGlobalState copies
 * GlobalSeeds into the descriptors, names them from GlobalOptionNames and sets every value to its
 * default. The accessors read and write that state, and RWCommon moves it to and from the main
 * settings file through RWOptions.
 */
#include "settings/uCommon.h"

#include <limits>

#include "settings/uDIniFile.h"
#include "settings/uProjectInfo.h"

namespace {

struct TGlobalSeed {
  TVisualStyle Typ;
  int32_t Default;
  int32_t Minimum;
  int32_t Maximum;
};

// One seed per TGlobalOption in enum order: check options with the range 0 to 0, the colour with
// the whole int32 range, and the last option from 0 to 365 with default 14.
constexpr std::array<TGlobalSeed, GlobalOptionCount> GlobalSeeds = {{
    {vsCheck, 1, 0, 0},
    {vsCheck, 1, 0, 0},
    {vsCheck, 1, 0, 0},
    {vsCheck, 0, 0, 0},
    {vsCheck, 1, 0, 0},
    {vsCheck, 1, 0, 0},
    {vsColor, clBtnFace, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {vsCheck, 1, 0, 0},
    {vsSpin, 14, 0, 365},
}};
// Guards the two seeds whose kinds the accessors depend on.
static_assert(GlobalSeeds[goWindowBackgroundColor].Typ == vsColor && GlobalSeeds[goCheckForUpdateDaysPeriod].Typ == vsSpin);

constexpr std::string_view OptionsSection = "Options";
// Keys of older versions that saving removes.
constexpr std::array<std::string_view, 2> ObsoleteOptionKeys = {"ViewSplashScreen", "AutomaticallyCheckForUpdate"};

struct TGlobalState {
  std::array<TOption, GlobalOptionCount> Options;
  std::array<TParam, GlobalOptionCount> Params;
  double LastUpdate = 0;

  TGlobalState() {
    for (int32_t i = 0; i < GlobalOptionCount; ++i) {
      Options[i].Typ = GlobalSeeds[i].Typ;
      Options[i].Default = GlobalSeeds[i].Default;
      Options[i].Minimum = GlobalSeeds[i].Minimum;
      Options[i].Maximum = GlobalSeeds[i].Maximum;
    }
    InitOptionNames(GlobalOptionNames, Options.data());
    DefaultParams(Options.data(), GlobalOptionCount, Params.data());
  }
};

TGlobalState& State() {
  // A function-local static is built on the first call, so the options exist before any use
  // whatever the initialisation order.
  static TGlobalState state;
  return state;
}

}  // namespace

std::array<TOption, GlobalOptionCount>& GlobalOptions() { return State().Options; }
std::array<TParam, GlobalOptionCount>& GlobalParams() { return State().Params; }

void ResetGlobalOptions() {
  TGlobalState& s = State();
  // Only the values and LastUpdate are reset; the descriptors and names stay.
  DefaultParams(s.Options.data(), GlobalOptionCount, s.Params.data());
  s.LastUpdate = 0;
}

bool GlobalOptionOn(TGlobalOption Option) { return State().Params[Option].Num != 0; }
TColor WindowBackgroundColor() { return State().Params[goWindowBackgroundColor].Num; }
bool WindowBackgroundTexture() { return GlobalOptionOn(goWindowBackgroundTexture); }
double LastUpdate() { return State().LastUpdate; }
void SetLastUpdate(double Value) { State().LastUpdate = Value; }

void RWCommon(bool Save) {
  TDIniFile* Ini = MainIni();
  // Without a main settings file nothing is read or written, and the state keeps its values.
  if (Ini == nullptr) return;
  TGlobalState& s = State();
  const std::string Options(OptionsSection);
  if (Save)
    for (std::string_view Key : ObsoleteOptionKeys) Ini->DeleteValue(Options, std::string(Key));
  RWStatistics(*Ini, Save);
  RWOptions(s.Options.data(), GlobalOptionCount, s.Params.data(), Save, std::string(GlobalOptionsSection), *Ini);
  Ini->RWDateTime(Options, "LastUpdate", s.LastUpdate, Save);
}
