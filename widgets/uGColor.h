// TfGColor and GetColor: the colour dialog. A colour is chosen by its red, green and blue
// channels, by hue, lightness and saturation (edits and gradient bars), as a whole 32-bit
// value, from 36 swatches, from the system colours, or as the default, previous or reduced
// colour. Values show in decimal or hexadecimal; the colour a display of fewer bits shows is
// offered as the reduced colour. Bit depth and number format are kept in the settings file
// (section "ColorDialog"). With an apply callback the dialog sends every change at once.
#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/uTypes.h"
#include "numbers/uParserMsg.h"
#include "widgets/uColorModel.h"
#include "widgets/uDDialog.h"
#include "widgets/uDWinControl.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

using TOnApplyColor = std::function<void(TColor Color)>;

// The parts of a colour that have an edit; all but cpRGB have a gradient bar.
enum TColorPart : uint8_t { cpRed, cpGreen, cpBlue, cpRGB, cpHue, cpLightness, cpSaturation };

// A gradient bar of one colour part: each column shows the colour with the part replaced by
// the column's share of its range; a line in the contrasting colour marks the present value.
// Pressing or dragging the mouse chooses the part's value from the pointer's column.
class TColorBar : public TDWinControl {
  Q_OBJECT

 public:
  TColorBar(QWidget* Parent, TColorPart Part);
  // The column colours and the marked column (-1 for none).
  std::function<TColor(int32_t Value)> ColumnColor;
  std::function<int32_t()> MarkedValue;
  // Called with the value the pointer chooses.
  std::function<void(int32_t Value)> OnChoose;
  // 256 values for the channels, lightness and saturation; 1530 for hue.
  int32_t Range() const { return FPart == cpHue ? 1530 : 256; }
  // The value of a column, and the column of a value.
  int32_t ValueAt(int32_t X) const;
  int32_t ColumnOf(int32_t Value) const;

 protected:
  void Fill() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;

 private:
  TColorPart FPart;
};

// The 36 swatches, 16 x 16 pixels each, 20 pixels apart in rows of 12; a frame in the
// highlight colour marks the swatch equal to the present colour.
class TSwatchField : public QWidget {
 public:
  explicit TSwatchField(QWidget* Parent);
  void SetMarked(int32_t Index);
  int32_t Marked() const { return FMarked; }
  // The swatch under a point of the field, -1 for none.
  static int32_t SwatchAt(QPoint P);
  std::function<void(TColor Color)> OnChoose;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  int32_t FMarked = -1;
};

class TfGColor : public TDDialog {
  Q_OBJECT

 public:
  explicit TfGColor(QWidget* Parent = nullptr);

  // Prepares the dialog for one question (see GetColor); it is shown by the caller.
  void Open(const std::string& Caption, TColor Value, TColor DefVal, TOnApplyColor OnApply);

  // Selects a colour: the chosen value (possibly a system colour), its present RGB value and
  // its hue, lightness and saturation; then everything shows it.
  void SelectColor(TColor Color);
  TColor NowColor() const { return FNowColor; }
  TColor NowRGB() const { return FNowRGB; }
  THLSColor NowHLS() const { return FNowHLS; }
  // The colour the chosen bit depth shows.
  TColor NowBitColor() const;

  QLineEdit& Edit(TColorPart Part) { return *FEdits[Part]; }
  TColorBar& Bar(TColorPart Part) { return *FBars[Part]; }
  QPushButton& ButtonInvert(TColorPart Channel) { return *FInverts[Channel]; }
  QPushButton& PanelDefaultColor() { return *FPanelDefault; }
  QPushButton& PanelPrevious() { return *FPanelPrevious; }
  QPushButton& PanelCurrent() { return *FPanelCurrent; }
  QPushButton& PanelNowBitColor() { return *FPanelNowBitColor; }
  QComboBox& ComboBoxBitDepth() { return *FComboBoxBitDepth; }
  QComboBox& ComboBoxNF() { return *FComboBoxNF; }
  TSwatchField& Swatches() { return *FSwatches; }
  QMenu& SystemColorMenu() { return *FSystemMenu; }

  void ButtonOkClick() override;
  void ButtonCancelClick() override;
  void ButtonApplyClick() override;

 private:
  void EditChange(TColorPart Part, const QString& Text);
  // A new value of one part, then Refresh; nothing happens when the part keeps its value.
  void SetPart(TColorPart Part, int32_t Value, const QLineEdit* Typing = nullptr);
  void SetRGB(TColor RGB);
  // Shows the present colour everywhere (but in the edit being typed in) and applies it.
  void Refresh(const QLineEdit* Typing);
  void WriteEdits(const QLineEdit* Typing);
  int32_t PartValue(TColorPart Part) const;
  std::string NumberText(int64_t Value) const;
  void RWSettings(bool Save);

  TColor FNowColor = clBlack;
  TColor FNowRGB = clBlack;
  THLSColor FNowHLS;
  TColor FPrevious = clBlack;
  TColor FDefault = clBlack;
  TOnApplyColor FOnApply;
  TParserMessages FMessages;
  std::array<QLineEdit*, 7> FEdits{};
  std::array<TColorBar*, 7> FBars{};
  std::array<QPushButton*, 3> FInverts{};
  QPushButton* FPanelDefault = nullptr;
  QPushButton* FPanelPrevious = nullptr;
  QPushButton* FPanelCurrent = nullptr;
  QPushButton* FPanelNowBitColor = nullptr;
  QComboBox* FComboBoxBitDepth = nullptr;
  QComboBox* FComboBoxNF = nullptr;
  TSwatchField* FSwatches = nullptr;
  QMenu* FSystemMenu = nullptr;
};

// Asks for a colour starting from Value. Modal use (no OnApply): true and Value set when
// closed with OK. Live use (OnApply given): shown on top without blocking, true at once, the
// colour reaching the caller through OnApply only. With OnApply and Modal true the dialog
// blocks, sends every change to OnApply and returns as modal use does. With OnApply, Cancel
// sends the opening colour back when the colour was changed.
bool GetColor(const std::string& Caption, TColor& Value, TColor DefVal, TOnApplyColor OnApply = {},
              bool Modal = false);
// The colour dialog, created on first use and kept (nullptr before).
TfGColor* GColorDialog();
