// Keyboard shortcuts as the framework stores them (a virtual key code in the low byte and the
// modifier bits above it), their display text, and the shortcut of a toolkit key sequence.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QKeySequence;

using TShortCut = uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// A virtual key code with its display name.
struct TKeyName {
  uint8_t Key;
  std::string_view Name;
};

// The keys with a name of their own, by increasing key code. Digits, letters, the numeric
// pad digits and the function keys are named by rule (see ShortCutText).
inline constexpr std::array<TKeyName, 79> KeyNames = {{
    {1, "L. Button"},  {2, "R. Button"},   {3, "Cancel"},      {4, "M.Button"},       {8, "BkSp"},
    {9, "Tab"},        {12, "Clear"},      {13, "Enter"},      {16, "Shift"},         {17, "Ctrl"},
    {18, "Alt"},       {19, "Pause"},      {20, "Caps Lock"},  {21, "Kana"},          {23, "Junja"},
    {24, "Final"},     {25, "Hanja"},      {27, "ESC"},        {28, "Convert"},       {29, "Nonconvert"},
    {30, "Accept"},    {31, "Mode Change"}, {32, "Space"},     {33, "PgUp"},          {34, "PgDn"},
    {35, "End"},       {36, "Home"},       {37, "Left"},       {38, "Up"},            {39, "Right"},
    {40, "Down"},      {41, "Select"},     {42, "Print"},      {43, "Execute"},       {44, "Print Screen"},
    {45, "Ins"},       {46, "Del"},        {47, "Help"},       {91, "L.Win"},         {92, "R.Win"},
    {93, "Apps"},      {106, "Num *"},     {107, "Num +"},     {108, "Separator"},    {109, "Num -"},
    {110, "Num ,"},    {111, "Num /"},     {144, "Num Lock"},  {145, "Scroll Lock"},  {160, "L. Shift"},
    {161, "R. Shift"}, {162, "L. Control"}, {163, "R. Control"}, {164, "L. Alt"},     {165, "R. Alt"},
    {170, "Search"},   {172, "WWW"},       {180, "Mail"},      {186, ";"},            {187, "="},
    {188, ","},        {189, "-"},         {190, "."},         {191, "/"},            {192, "~"},
    {219, "["},        {220, "\\"},        {221, "]"},         {222, "'"},            {229, "Process Key"},
    {246, "Attn"},     {247, "CRSEL"},     {248, "EXSEL"},     {249, "EREOF"},        {250, "Play"},
    {251, "Zoom"},     {252, "Noname"},    {253, "PA1"},       {254, "OEM Clear"},
}};

// Whether a table of key names is ordered by strictly increasing key code.
constexpr bool KeyNamesOrdered() {
  for (size_t i = 1; i < KeyNames.size(); ++i)
    if (KeyNames[i - 1].Key >= KeyNames[i].Key) return false;
  return true;
}
static_assert(KeyNamesOrdered());

// The display text: the key's name with "Shift+", "Ctrl+" and "Alt+" in front, in that order,
// for the modifier bits that are set. Key 0 gives no name; digits and letters their
// character; the numeric pad digits "Num " + digit; the function keys 112 to 135 "F1" to
// "F24"; any key without a name "SC: " + the whole shortcut value in decimal.
std::string ShortCutText(TShortCut ShortCut);

// The shortcut of the first key combination of a toolkit key sequence (0 when it is empty or
// its key has no virtual key code).
TShortCut ToolkitShortCut(const QKeySequence& Sequence);
