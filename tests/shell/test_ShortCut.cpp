// Display texts of keyboard shortcuts over the whole key-name table, and the shortcuts of the
// toolkit's key sequences.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "shell/uShortCut.h"

namespace {

TEST(ShortCutText, EveryNamedKeyGivesItsName) {
  // The key is printed as a number, so a failing table entry can be identified.
  for (const TKeyName& Key : KeyNames) EXPECT_EQ(ShortCutText(Key.Key), Key.Name) << int(Key.Key);
}

// Keys that have no table entry are named by rule: digits and letters as their character, 96 to
// 105 as "Num 0" to "Num 9", and 112 to 135 as "F1" to "F24"; every other value gets "SC: " and
// its decimal value.
TEST(ShortCutText, KeysNamedByRuleAndUnnamedKeys) {
  struct TCase {
    TShortCut ShortCut;
    const char* Text;
  };
  const TCase Cases[] = {
      {0, ""},
      {'0', "0"},
      {'9', "9"},
      {'A', "A"},
      {'Z', "Z"},
      {96, "Num 0"},
      {105, "Num 9"},
      {112, "F1"},
      {123, "F12"},
      {135, "F24"},
      {5, "SC: 5"},      // between named keys
      {136, "SC: 136"},  // right after the function keys
      {255, "SC: 255"},
      // Unnamed keys show the whole value, modifier bits included, after the prefixes.
      {scCtrl | 7, "Ctrl+SC: 16391"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ShortCutText(C.ShortCut), C.Text) << C.ShortCut;
}

// The prefixes always come in the order Shift, Ctrl, Alt; a zero key leaves the prefixes alone.
TEST(ShortCutText, ModifiersReadShiftCtrlAlt) {
  struct TCase {
    TShortCut ShortCut;
    const char* Text;
  };
  const TCase Cases[] = {
      {scAlt | 115, "Alt+F4"},
      {scCtrl | 'N', "Ctrl+N"},
      {scShift | 46, "Shift+Del"},
      {scCtrl | scAlt | 46, "Ctrl+Alt+Del"},
      {scShift | scAlt | 'X', "Shift+Alt+X"},
      {scShift | scCtrl | scAlt | 'A', "Shift+Ctrl+Alt+A"},
      {scShift | scCtrl | 0, "Shift+Ctrl+"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(ShortCutText(C.ShortCut), C.Text) << C.ShortCut;
}

// Keypad keys map to codes of their own (keypad 7 gives 103, the plain 7 gives '7'); an empty
// sequence and keys without a virtual key code both give 0.
TEST(ToolkitShortCut, KeySequencesMapToVirtualKeys) {
  struct TCase {
    QKeySequence Sequence;
    TShortCut ShortCut;
  };
  const TCase Cases[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_N), scCtrl | 'N'},
      {QKeySequence(Qt::ALT | Qt::Key_F4), scAlt | 115},
      {QKeySequence(Qt::Key_F1), 112},
      {QKeySequence(Qt::Key_F24), 135},
      {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_Delete), scShift | scCtrl | scAlt | 46},
      {QKeySequence(Qt::CTRL | Qt::Key_F12), scCtrl | 123},
      {QKeySequence(Qt::Key_7), '7'},
      {QKeySequence(Qt::KeypadModifier | Qt::Key_7), 103},
      {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), 107},
      {QKeySequence(Qt::KeypadModifier | Qt::Key_Enter), 13},
      {QKeySequence(Qt::Key_Escape), 27},
      {QKeySequence(Qt::Key_PageDown), 34},
      {QKeySequence(Qt::Key_Print), 44},
      {QKeySequence(Qt::Key_Semicolon), 186},
      {QKeySequence(Qt::Key_BracketRight), 221},
      {QKeySequence(Qt::Key_Menu), 93},
      {QKeySequence(), 0},
      {QKeySequence(Qt::Key_Launch0), 0},  // no virtual key code
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(ToolkitShortCut(C.Sequence), C.ShortCut) << C.Sequence.toString().toStdString();
  }
  // A round trip through both functions gives back the toolkit's own text.
  EXPECT_EQ(ShortCutText(ToolkitShortCut(QKeySequence(Qt::ALT | Qt::Key_F4))), "Alt+F4");
}

}  // namespace
