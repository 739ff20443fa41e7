// The program-wide ("global") options of every program of the framework and the common
// settings callback that loads and saves them with the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/uTypes.h"
#include "settings/uOptions.h"

enum TGlobalOption : uint8_t {
  goStartMenuIcon,
  goDesktopIcon,
  goQuickLaunchIcon,
  goRunAfterStartUp,
  goShowSplashScreenWhenApplicationStarts,
  goWindowBackgroundTexture,
  goWindowBackgroundColor,
  goAutomaticallyCheckForUpdate,
  goCheckForUpdateDaysPeriod
};
inline constexpr std::array<std::string_view, 9> GlobalOptionNames = {
    "goStartMenuIcon",
    "goDesktopIcon",
    "goQuickLaunchIcon",
    "goRunAfterStartUp",
    "goShowSplashScreenWhenApplicationStarts",
    "goWindowBackgroundTexture",
    "goWindowBackgroundColor",
    "goAutomaticallyCheckForUpdate",
    "goCheckForUpdateDaysPeriod"};
static_assert(GlobalOptionNames.size() == goCheckForUpdateDaysPeriod + 1);
inline constexpr int32_t GlobalOptionCount = static_cast<int32_t>(GlobalOptionNames.size());

inline constexpr std::string_view GlobalOptionsSection = "Global Options";

// The descriptors (keys derived from the names) and the current values, which start at the
// defaults.
std::array<TOption, GlobalOptionCount>& GlobalOptions();
std::array<TParam, GlobalOptionCount>& GlobalParams();
// Back to the defaults (tests).
void ResetGlobalOptions();

// Whether a check option is on.
bool GlobalOptionOn(TGlobalOption Option);
// The colour of every window (WindowBackgroundColor).
TColor WindowBackgroundColor();
// Whether window backgrounds get the gradient with texture (WindowBackgroundTexture).
bool WindowBackgroundTexture();
// Date and time of the last update check, days since 30 December 1899 (0: never).
double LastUpdate();
void SetLastUpdate(double Value);

// The common settings callback (registered with the settings file at start-up): when saving
// it first drops the obsolete keys of section "Options"; then the global options in section
// "Global Options" and "Options"/"LastUpdate". Does nothing without a settings file.
void RWCommon(bool Save);
