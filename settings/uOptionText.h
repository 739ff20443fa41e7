// Text forms of option values as the option and value dialogs show and read them: spaced
// option names, captions without access-key marks, component names, colour names and
// durations typed as expressions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/uTypes.h"
#include "numbers/uParserMsg.h"

// The names of the system colours 0 to 24, in index order.
inline constexpr std::array<std::string_view, 25> SystemColorNames = {
    "ScrollBar",   "Background",     "ActiveCaption",  "InactiveCaption", "Menu",
    "Window",      "WindowFrame",    "MenuText",       "WindowText",      "CaptionText",
    "ActiveBorder", "InactiveBorder", "AppWorkSpace",  "Highlight",       "HighlightText",
    "BtnFace",     "BtnShadow",      "GrayText",       "BtnText",         "InactiveCaptionText",
    "BtnHighlight", "3DDkShadow",    "3DLight",        "InfoText",        "InfoBk"};

// An option name with a space before each capital letter that follows a small letter
// ("CubesFileName" gives "Cubes File Name").
std::string SpacedName(std::string_view Name);
// A caption without its access-key marks: "&" is dropped, "&&" keeps one "&".
std::string StripAccelerators(std::string_view Caption);
// A name reduced to a valid identifier: characters other than letters, digits and "_" are
// dropped; "N" is put in front of an empty result or one that starts with a digit.
std::string ComponentName(std::string_view Name);

// A colour's name ("clRed", "clBtnFace", "clNone") when it has one, else "$" and its eight
// hexadecimal digits ("$00102030").
std::string ColorToText(TColor Color);
// A colour from a name (letter case ignored) or a number expression ("$FF", "255", "-16777201");
// an empty text gives DefVal. A text that does not convert adds its messages and gives DefVal.
TColor TextToColor(const std::string& Text, TColor DefVal, TParserMessages& Messages);

// A duration as the editors show it in the user's locale form: minutes and seconds, hours
// only when WithHours or not 0, and up to three decimals of seconds (trailing zeros dropped
// unless FixedDecimals).
std::string DurationText(int64_t Milliseconds, bool WithHours, bool FixedDecimals);
// A typed duration in milliseconds: an expression in seconds, where "1:30" is 90 and
// "1:30:00" 5400, so "2*45" and "1:30" both give 90000. Range MinVal..MaxVal milliseconds with
// the number input's messages; an empty or unreadable text gives DefVal.
int64_t ReadDuration(const std::string& Text, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                     TParserMessages& Messages);
