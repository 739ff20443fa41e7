/*
 * Converts toolkit key sequences into the framework's shortcut value and turns that value into
 * display text. ToolkitShortCut maps a toolkit key to a virtual key code by fixed rules for
 * digits, letters, function keys and keypad keys, falling back to a table, then adds the Shift,
 * Ctrl and Alt bits. ShortCutText names the low byte by rule or by binary search of KeyNames, and
 * puts the modifier names in front.
 */
#include "shell/uShortCut.h"

#include <QKeySequence>
#include <algorithm>

namespace {

std::string KeyText(TShortCut ShortCut) {
  // Only the low byte is the key; ShortCutText adds the modifier names.
  const uint8_t key = ShortCut & 0xFF;
  if (key == 0) return {};
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  // 96 to 105 are the numeric pad digits, so 99 gives "Num 3"; 112 to 135 give "F1" to "F24".
  if (key >= 96 && key <= 105) return "Num " + std::string(1, static_cast<char>('0' + key - 96));
  if (key >= 112 && key <= 135) return "F" + std::to_string(key - 111);
  // The binary search relies on KeyNames being in strictly increasing order, which the header
  // checks at compile time.
  const auto* it = std::lower_bound(KeyNames.begin(), KeyNames.end(), key,
                                    [](const TKeyName& Entry, uint8_t Key) { return Entry.Key < Key; });
  if (it != KeyNames.end() && it->Key == key) return std::string(it->Name);
  // An unnamed key shows the whole value, modifiers included. Key 200 with Ctrl is 0x40C8, giving
  // "SC: 16584", which ShortCutText turns into "Ctrl+SC: 16584".
  return "SC: " + std::to_string(ShortCut);
}

// Toolkit keys that have a virtual key code of their own (beyond letters, digits and the
// function keys, which follow by rule).
struct TToolkitKey {
  int Key;
  uint8_t Virtual;
};

// Searched linearly; several toolkit keys share one code, for example Tab and Backtab both give 9.
constexpr std::array<TToolkitKey, 61> ToolkitKeys = {{
    {Qt::Key_Cancel, 3},       {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_Kana_Lock, 21},   {Qt::Key_Hangul_Jeonja, 23}, {Qt::Key_Hangul_End, 24},  {Qt::Key_Hangul_Hanja, 25},
    {Qt::Key_Kanji, 25},       {Qt::Key_Escape, 27},       {Qt::Key_Henkan, 28},       {Qt::Key_Muhenkan, 29},
    {Qt::Key_Mode_switch, 31}, {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},       {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},         {Qt::Key_Home, 36},         {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},       {Qt::Key_Down, 40},         {Qt::Key_Select, 41},       {Qt::Key_Printer, 42},
    {Qt::Key_Execute, 43},     {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},        {Qt::Key_Super_L, 91},      {Qt::Key_Super_R, 92},      {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},  {Qt::Key_Search, 170},      {Qt::Key_HomePage, 172},
    {Qt::Key_LaunchMail, 180}, {Qt::Key_Semicolon, 186},   {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Minus, 189},       {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_Play, 250},       {Qt::Key_Zoom, 251},
    {Qt::Key_Colon, 186},
}};

// The numeric pad's own codes, for keys that come with the keypad modifier.
uint8_t KeypadKey(int Key) {
  // Keypad digits give 96 to 105; keypad period and comma both give 110.
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<uint8_t>(96 + Key - Qt::Key_0);
  switch (Key) {
    case Qt::Key_Asterisk: return 106;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: return 110;
    case Qt::Key_Slash: return 111;
    default: return 0;
  }
}

uint8_t VirtualKey(int Key, bool Keypad) {
  // A keypad key without a pad code of its own falls through to the ordinary rules below.
  if (Keypad)
    if (const uint8_t k = KeypadKey(Key); k != 0) return k;
  // The toolkit codes of digits and capital letters equal their character codes, so they are used
  // unchanged.
  if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z)) return static_cast<uint8_t>(Key);
  // F1 gives 112 and F24 gives 135.
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<uint8_t>(112 + Key - Qt::Key_F1);
  for (const TToolkitKey& k : ToolkitKeys)
    if (k.Key == Key) return k.Virtual;
  return 0;
}

}  // namespace

std::string ShortCutText(TShortCut ShortCut) {
  std::string text = KeyText(ShortCut);
  // Prefixes are added innermost first, so the text reads Shift+Ctrl+Alt+; for example, S with
  // Ctrl and Shift gives "Shift+Ctrl+S".
  if (ShortCut & scAlt) text = "Alt+" + text;
  if (ShortCut & scCtrl) text = "Ctrl+" + text;
  if (ShortCut & scShift) text = "Shift+" + text;
  return text;
}

TShortCut ToolkitShortCut(const QKeySequence& Sequence) {
  if (Sequence.isEmpty()) return 0;
  // Only the first combination of a multi-key sequence is used.
  const QKeyCombination combination = Sequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  const uint8_t key = VirtualKey(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
  // A key without a virtual code gives 0 even with modifiers, and modifiers other than Shift, Ctrl
  // and Alt are not kept.
  if (key == 0) return 0;
  TShortCut result = key;
  if (modifiers.testFlag(Qt::ShiftModifier)) result |= scShift;
  if (modifiers.testFlag(Qt::ControlModifier)) result |= scCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) result |= scAlt;
  return result;
}
