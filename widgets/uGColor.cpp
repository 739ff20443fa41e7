/*
 * Implements the colour dialog. The TColorBar gradient bars and the TSwatchField report choices
 * through their callbacks to TfGColor. TfGColor holds the present colour in three forms kept in
 * step: FNowColor as chosen, FNowRGB as its resolved 24-bit RGB, and FNowHLS. Every change goes
 * through SelectColor or SetPart; these update the three fields and then call Refresh. Refresh
 * repaints the panels, bars and swatch mark, rewrites the edits and sends the colour to the apply
 * callback. GetColor keeps one dialog in GDialog and runs it either blocking or live.
 */
#include "widgets/uGColor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/uTranslate.h"
#include "graphics/uDBitmap.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "settings/uOptionText.h"

namespace {

// The one dialog instance. A QPointer becomes null when its object is destroyed, so GColorDialog
// then returns nullptr.
QPointer<TfGColor> GDialog;

const std::string ColorDialogSection = "ColorDialog";

// One row per TColorPart, in enum order: the constructor and EditChange index PartRows by the
// part's value. Min and Max are the bounds handed to the parser for that edit.
struct TPartRow {
  const char* Caption;
  const char* EditName;
  const char* ImageName;  // nullptr: no bar
  int32_t BarWidth;
  int64_t Min;
  int64_t Max;
};
// The RGB row spans the signed 32-bit minimum to the unsigned maximum, so a value can be typed
// either way; EditChange keeps its low 32 bits. The hue row accepts up to 1529, one less than
// TColorBar::Range for hue. A hue bar 306 wide gives 5 values per pixel; the 256-wide bars give 1.
constexpr std::array<TPartRow, 7> PartRows = {{
    {"&Red", "EditR", "ImageR", 256, 0, 255},
    {"&Green", "EditG", "ImageG", 256, 0, 255},
    {"&Blue", "EditB", "ImageB", 256, 0, 255},
    {"RGB", "EditRGBA", nullptr, 0, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()},
    {"&Hue", "EditH", "ImageH", 306, -1, 1529},
    {"&Lightness", "EditL", "ImageL", 256, 0, 255},
    {"&Saturation", "EditS", "ImageS", 256, 0, 255},
}};
constexpr int32_t RowTop = 8;
constexpr int32_t RowStep = 24;
constexpr int32_t RowHeight = 21;
// Swatches are 16 px squares on a 20 px pitch, leaving 4 px gaps that SwatchAt counts as no
// swatch.
constexpr int32_t SwatchStep = 20;
constexpr int32_t SwatchSize = 16;
constexpr int32_t SwatchesPerRow = 12;

// The result is masked to the low 24 bits after resolving, so bits in the top byte never reach
// QColor.
QColor ToQColor(TColor C) {
  const TColor P = ResolveColor(C) & 0xFFFFFF;
  return QColor(RedOf(P), GreenOf(P), BlueOf(P));
}

// A colour button: the colour as background, its name as caption, text in the contrasting colour.
void ShowColorOn(QPushButton& Button, TColor Color) {
  const TColor RGB = ResolveColor(Color) & 0xFFFFFF;
  Button.setText(QString::fromStdString(ColorToText(Color)));
  Button.setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid %2; }")
                           .arg(ToQColor(RGB).name(), ToQColor(ContrastTextColor(RGB)).name()));
}

// Builds the 16 x 16 menu icon: filled with the colour and framed in its contrasting text colour.
// With the default 1 px pen, drawRect(0, 0, 15, 15) covers the outermost ring of pixels.
QIcon SampleIcon(TColor Color) {
  QPixmap Sample(16, 16);
  const TColor RGB = ResolveColor(Color) & 0xFFFFFF;
  Sample.fill(ToQColor(RGB));
  QPainter Painter(&Sample);
  Painter.setPen(ToQColor(ContrastTextColor(RGB)));
  Painter.drawRect(0, 0, 15, 15);
  return QIcon(Sample);
}

}  // namespace

TColorBar::TColorBar(QWidget* Parent, TColorPart Part) : TDWinControl(Parent), FPart(Part) {}

// Maps a column to a value in proportion and rounds it. Example: on a 306-wide hue bar, X = 100
// gives 100 * 1530 / 306 = 500. The clamp catches the right edge and drags past either end, which
// would give Range() or more, or a negative value. A zero width returns 0 instead of dividing by
// zero.
int32_t TColorBar::ValueAt(int32_t X) const {
  if (width() <= 0) return 0;
  const auto V = static_cast<int32_t>(std::lround(static_cast<double>(X) * Range() / width()));
  return std::clamp(V, 0, Range() - 1);
}

// The inverse of ValueAt, truncating. Value 255 on a 256-wide bar gives column 255; hue 1529 on a
// 306-wide bar gives 305.
int32_t TColorBar::ColumnOf(int32_t Value) const { return Value * width() / Range(); }

// The base Fill must run first: it sizes the buffer to the control and clears the fill mark. Every
// column is redrawn because a buffer of unchanged size keeps its old pixels. Until ColumnColor is
// set, nothing is drawn.
void TColorBar::Fill() {
  TDWinControl::Fill();
  TDBitmap& B = Bitmap();
  if (B.Empty() || !ColumnColor) return;
  for (int32_t X = 0; X < B.Width(); ++X) B.Bar(X, 0, X, B.Height() - 1, ColumnColor(ValueAt(X)), ef16);
  // A negative marked value draws no line. The min keeps the line inside the buffer.
  const int32_t Marked = MarkedValue ? MarkedValue() : -1;
  if (Marked < 0) return;
  const int32_t X = std::min(ColumnOf(Marked), B.Width() - 1);
  B.Bar(X, 0, X, B.Height() - 1, ContrastTextColor(ColumnColor(Marked)), ef16);
}

void TColorBar::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && OnChoose) OnChoose(ValueAt(static_cast<int32_t>(Event->position().x())));
}

// A move chooses only while the left button is held, so dragging along the bar keeps choosing.
// ValueAt clamps positions beyond the bar.
void TColorBar::mouseMoveEvent(QMouseEvent* Event) {
  if ((Event->buttons() & Qt::LeftButton) && OnChoose) OnChoose(ValueAt(static_cast<int32_t>(Event->position().x())));
}

// Sized to the grid plus 4 px margins: 12 * 20 + 4 wide and 3 * 20 + 4 tall.
TSwatchField::TSwatchField(QWidget* Parent) : QWidget(Parent) {
  setObjectName("Swatches");
  resize(SwatchesPerRow * SwatchStep + 4, 3 * SwatchStep + 4);
}

// Repaints only when the mark actually moves, since Refresh calls this on every change.
void TSwatchField::SetMarked(int32_t Index) {
  if (Index == FMarked) return;
  FMarked = Index;
  update();
}

// Removes the 4 px margin, then divides by the pitch. The explicit x < 4 and y < 4 tests are
// needed because integer division truncates small negative offsets to 0. Points in the gap after a
// swatch also give -1. Example: (50, 30) gives column 2, row 1, in-square offsets 6 and 6, so
// index 14.
int32_t TSwatchField::SwatchAt(QPoint P) {
  const int32_t Column = (P.x() - 4) / SwatchStep, Row = (P.y() - 4) / SwatchStep;
  if (P.x() < 4 || P.y() < 4 || Column >= SwatchesPerRow || Row >= 3) return -1;
  if ((P.x() - 4) % SwatchStep >= SwatchSize || (P.y() - 4) % SwatchStep >= SwatchSize) return -1;
  return Row * SwatchesPerRow + Column;
}

// Draws the ColorSwatches entries in row-major order. The marked one gets a 2 px highlight frame
// just outside its square.
void TSwatchField::paintEvent(QPaintEvent* /*Event*/) {
  QPainter Painter(this);
  for (int32_t i = 0; i < static_cast<int32_t>(ColorSwatches.size()); ++i) {
    const QRect R(4 + i % SwatchesPerRow * SwatchStep, 4 + i / SwatchesPerRow * SwatchStep, SwatchSize, SwatchSize);
    Painter.fillRect(R, ToQColor(ColorSwatches[static_cast<size_t>(i)]));
    if (i == FMarked) {
      Painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
      Painter.drawRect(R.adjusted(-2, -2, 1, 1));
    }
  }
}

void TSwatchField::mousePressEvent(QMouseEvent* Event) {
  const int32_t Index = SwatchAt(Event->position().toPoint());
  if (Index >= 0 && OnChoose) OnChoose(ColorSwatches[static_cast<size_t>(Index)]);
}

// Builds one row per TPartRow: an edit and its label, an Invert button for the three channels, and
// a gradient bar where ImageName is set. The Part captured by each lambda ties each control to its
// part.
TfGColor::TfGColor(QWidget* Parent) : TDDialog("fGColor", Parent) {
  for (size_t i = 0; i < PartRows.size(); ++i) {
    const TPartRow& Row = PartRows[i];
    const auto Part = static_cast<TColorPart>(i);
    const int Top = RowTop + RowStep * static_cast<int>(i);
    auto* Edit = new QLineEdit(this);
    Edit->setObjectName(Row.EditName);
    Edit->setGeometry(76, Top, Part == cpRGB ? 120 : 72, RowHeight);
    FEdits[i] = Edit;
    QLabel* Label = MakeDialogLabel(this, (std::string("Label") + Row.EditName).c_str(), Row.Caption, {8, Top}, Edit);
    Label->setGeometry(8, Top, 64, RowHeight);
    if (Part <= cpBlue) {
      // Tinted with the average of the button face and the pure channel colour.
      const TColor Tint = MixColors(clBtnFace, MakeRGB(Part == cpRed ? 255 : 0, Part == cpGreen ? 255 : 0,
                                                       Part == cpBlue ? 255 : 0));
      Label->setAutoFillBackground(true);
      QPalette P = Label->palette();
      P.setColor(QPalette::Window, ToQColor(Tint));
      P.setColor(QPalette::WindowText, ToQColor(ContrastTextColor(Tint)));
      Label->setPalette(P);
      // Row.EditName + 4 skips the "Edit" prefix, which gives ButtonInvertR, ButtonInvertG and
      // ButtonInvertB.
      FInverts[i] = MakeDialogButton(this, (std::string("ButtonInvert") + (Row.EditName + 4)).c_str(), "&Invert",
                                     {412, Top, 64, RowHeight});
      // Invert sets the channel to 255 minus its value; for example, 200 becomes 55.
      connect(FInverts[i], &QPushButton::clicked, this, [this, Part] { SetPart(Part, 255 - PartValue(Part)); });
    }
    // textEdited fires only for user edits, not for setText, so the text WriteEdits writes does
    // not loop back into EditChange.
    connect(Edit, &QLineEdit::textEdited, this, [this, Part](const QString& Text) { EditChange(Part, Text); });
    if (Row.ImageName == nullptr) continue;
    auto* Bar = new TColorBar(this, Part);
    Bar->setObjectName(Row.ImageName);
    Bar->setGeometry(152, Top, Row.BarWidth, RowHeight);
    // A channel bar's column colour is the present RGB with that channel replaced. An HLS bar's is
    // the present HLS with that component replaced, converted to RGB. Both are read at paint time,
    // so Refresh only needs to invalidate the bars. C[Part] works because cpRed to cpBlue are 0 to
    // 2.
    Bar->ColumnColor = [this, Part](int32_t Value) {
      if (Part <= cpBlue) {
        std::array<int32_t, 3> C = {RedOf(FNowRGB), GreenOf(FNowRGB), BlueOf(FNowRGB)};
        C[Part] = Value;
        return MakeRGB(C[0], C[1], C[2]);
      }
      THLSColor HLS = FNowHLS;
      (Part == cpHue ? HLS.H : Part == cpLightness ? HLS.L : HLS.S) = Value;
      return HLSColorToRGB(HLS);
    };
    Bar->MarkedValue = [this, Part] { return PartValue(Part); };
    Bar->OnChoose = [this, Part](int32_t Value) { SetPart(Part, Value); };
    FBars[i] = Bar;
  }

  FSwatches = new TSwatchField(this);
  FSwatches->move(8, 180);
  FSwatches->OnChoose = [this](TColor Color) { SelectColor(Color); };
  FComboBoxNF = new QComboBox(this);
  FComboBoxNF->setObjectName("ComboBoxNF");
  FComboBoxNF->setGeometry(64, 250, 100, 22);
  for (const char* Item : {"Decadic", "Hexadecimal"}) FComboBoxNF->addItem(QString::fromStdString(TranslateText(Item)));
  MakeDialogLabel(this, "LabelNF", "&Format", {8, 253}, FComboBoxNF);
  auto* SystemButton = MakeDialogButton(this, "ButtonSystemColor", "S&ystem Colors", {170, 249, 82, 24});
  FSystemMenu = new QMenu(this);
  FSystemMenu->setObjectName("PopupMenuSystemColor");
  // Runs one step past SystemColorNames to add a final "None" item carrying clNone. System colour
  // i is encoded as 0xFF000000 | i.
  for (size_t i = 0; i <= SystemColorNames.size(); ++i) {
    const TColor Color = i < SystemColorNames.size() ? static_cast<TColor>(0xFF000000u | i) : clNone;
    const std::string Name = i < SystemColorNames.size() ? std::string(SystemColorNames[i]) : "None";
    QAction* Item = FSystemMenu->addAction(SampleIcon(Color), QString::fromStdString(Name));
    connect(Item, &QAction::triggered, this, [this, Color] { SelectColor(Color); });
  }
  SystemButton->setMenu(FSystemMenu);

  const std::array<std::pair<const char*, const char*>, 4> Panels = {{{"PanelDefaultColor", "&Default"},
                                                                      {"PanelPrevious", "&Previous"},
                                                                      {"PanelCurrent", "C&urrent"},
                                                                      {"PanelNowBitColor", "R&educed"}}};
  std::array<QPushButton*, 4> Made{};
  for (size_t i = 0; i < Panels.size(); ++i) {
    const int Top = 180 + 25 * static_cast<int>(i);
    // The fourth (reduced colour) panel is narrower, leaving room for the bit-depth box beside it.
    Made[i] = MakeDialogButton(this, Panels[i].first, "", {330, Top, i == 3 ? 80 : 151, 23});
    MakeDialogLabel(this, (std::string("Label") + Panels[i].first).c_str(), Panels[i].second, {262, Top + 4},
                    Made[i]);
  }
  FPanelDefault = Made[0];
  FPanelPrevious = Made[1];
  FPanelCurrent = Made[2];
  FPanelNowBitColor = Made[3];
  FComboBoxBitDepth = new QComboBox(this);
  FComboBoxBitDepth->setObjectName("ComboBoxBitDepth");
  FComboBoxBitDepth->setGeometry(414, 255, 67, 23);
  for (int32_t Bits : ColorBitDepths)
    FComboBoxBitDepth->addItem(QString::number(Bits) + QString::fromStdString(TranslateText(" bit")));
  // Defaults to the last bit depth; RWSettings may replace it.
  FComboBoxBitDepth->setCurrentIndex(static_cast<int>(ColorBitDepths.size()) - 1);

  connect(FPanelDefault, &QPushButton::clicked, this, [this] { SelectColor(FDefault); });
  connect(FPanelPrevious, &QPushButton::clicked, this, [this] { SelectColor(FPrevious); });
  connect(FPanelNowBitColor, &QPushButton::clicked, this, [this] { SelectColor(NowBitColor()); });
  connect(FComboBoxBitDepth, &QComboBox::currentIndexChanged, this, [this] { Refresh(nullptr); });
  // A format change rewrites the edits only; the colour stays the same.
  connect(FComboBoxNF, &QComboBox::currentIndexChanged, this, [this] { WriteEdits(nullptr); });

  setFixedSize(489, 314);
  LayoutButtons(FComboBoxBitDepth);
  // Settings are read after both combo boxes are filled, because stored indices are checked
  // against their item counts.
  RWSettings(false);
  FinishCreate();
}

// Both indices are passed to RWNum in either direction. When loading, a stored index outside a
// combo box's items is ignored and the current choice stays.
void TfGColor::RWSettings(bool Save) {
  TDIniFile* Ini = MainIni();
  if (Ini == nullptr) return;
  int32_t BitDepth = FComboBoxBitDepth->currentIndex(), NF = FComboBoxNF->currentIndex();
  Ini->RWNum(ColorDialogSection, "BitDepth", BitDepth, Save);
  Ini->RWNum(ColorDialogSection, "NF", NF, Save);
  if (Save) return;
  if (BitDepth >= 0 && BitDepth < FComboBoxBitDepth->count()) FComboBoxBitDepth->setCurrentIndex(BitDepth);
  if (NF >= 0 && NF < FComboBoxNF->count()) FComboBoxNF->setCurrentIndex(NF);
}

// Apply is enabled only when there is a callback. The previous and default panels are painted here
// because Refresh never touches them. Tooltips and error marks from an earlier question are
// cleared. SelectColor then calls Refresh, so the callback already receives the opening colour.
void TfGColor::Open(const std::string& Caption, TColor Value, TColor DefVal, TOnApplyColor OnApply) {
  FOnApply = std::move(OnApply);
  ButtonApply().setEnabled(static_cast<bool>(FOnApply));
  FPrevious = Value;
  FDefault = DefVal;
  SetCaption(TranslateText(Caption));
  ShowColorOn(*FPanelPrevious, FPrevious);
  ShowColorOn(*FPanelDefault, FDefault);
  for (QLineEdit* Edit : FEdits) {
    Edit->setToolTip({});
    MarkErroneous(*Edit, false);
  }
  SelectColor(Value);
  FEdits[cpRGB]->setFocus();
}

// Keeps the chosen value as given, possibly a system colour, while FNowRGB and FNowHLS take its
// resolved RGB and the HLS derived from it.
void TfGColor::SelectColor(TColor Color) {
  FNowColor = Color;
  FNowRGB = ResolveColor(Color) & 0xFFFFFF;
  FNowHLS = RGBToHLSColor(FNowRGB);
  Refresh(nullptr);
}

// A negative index (no item selected) falls back to the first bit depth.
TColor TfGColor::NowBitColor() const {
  const int Index = std::max(FComboBoxBitDepth->currentIndex(), 0);
  return ReducedColor(FNowColor, FNowRGB, ColorBitDepths[static_cast<size_t>(Index)]);
}

int32_t TfGColor::PartValue(TColorPart Part) const {
  switch (Part) {
    case cpRed: return RedOf(FNowRGB);
    case cpGreen: return GreenOf(FNowRGB);
    case cpBlue: return BlueOf(FNowRGB);
    // The chosen value rather than the resolved RGB, so a system colour shows its own number.
    case cpRGB: return FNowColor;
    case cpHue: return FNowHLS.H;
    case cpLightness: return FNowHLS.L;
    case cpSaturation: return FNowHLS.S;
  }
  return 0;
}

// Setting by RGB makes the colour plain RGB and drops any system colour.
void TfGColor::SetRGB(TColor RGB) {
  FNowRGB = RGB & 0xFFFFFF;
  FNowColor = FNowRGB;
  FNowHLS = RGBToHLSColor(FNowRGB);
}

// Returns early on an unchanged value, so a drag that stays on one value causes no refresh. For an
// HLS part, only that component is replaced and FNowHLS is not recomputed from the new RGB. The
// other two components therefore survive; for example, lightness 0 keeps the hue.
void TfGColor::SetPart(TColorPart Part, int32_t Value, const QLineEdit* Typing) {
  if (Value == PartValue(Part)) return;
  switch (Part) {
    case cpRed: SetRGB(MakeRGB(Value, GreenOf(FNowRGB), BlueOf(FNowRGB))); break;
    case cpGreen: SetRGB(MakeRGB(RedOf(FNowRGB), Value, BlueOf(FNowRGB))); break;
    case cpBlue: SetRGB(MakeRGB(RedOf(FNowRGB), GreenOf(FNowRGB), Value)); break;
    case cpRGB:
      FNowColor = Value;
      FNowRGB = ResolveColor(Value) & 0xFFFFFF;
      FNowHLS = RGBToHLSColor(FNowRGB);
      break;
    case cpHue:
    case cpLightness:
    case cpSaturation:
      (Part == cpHue ? FNowHLS.H : Part == cpLightness ? FNowHLS.L : FNowHLS.S) = Value;
      FNowRGB = HLSColorToRGB(FNowHLS);
      FNowColor = FNowRGB;
      break;
  }
  Refresh(Typing);
}

void TfGColor::EditChange(TColorPart Part, const QString& Text) {
  const TPartRow& Row = PartRows[Part];
  QLineEdit& Edit = *FEdits[Part];
  // The parser's messages become the edit's tooltip and error mark, then are cleared for the next
  // edit.
  const int64_t Present = Part == cpRGB ? static_cast<int64_t>(FNowColor) : PartValue(Part);
  const int64_t Value = ParseInt64Value(Text.toStdString(), ifDisplay, Row.Min, &FMessages, 1, Row.Max, Present);
  Edit.setToolTip(QString::fromStdString(FMessages.ToString()));
  MarkErroneous(Edit, FMessages.Count() > 0);
  FMessages.Clear();
  // Narrowing through uint32_t keeps the low 32 bits: a typed 4294967295 gives the same bit
  // pattern as -1.
  SetPart(Part, static_cast<int32_t>(static_cast<uint32_t>(Value)), &Edit);
}

// For hexadecimal, temporarily switches the global NumericBase and the thousand separator for
// FormatNumber, then restores both so other number output keeps its settings. Example: 255 becomes
// "$" followed by FormatNumber's base-16 text.
std::string TfGColor::NumberText(int64_t Value) const {
  if (FComboBoxNF->currentIndex() != 1) return FormatNumber(Value, nfLocale);
  const uint8_t Base = NumericBase;
  const bool Separator = UseThousandSeparator;
  NumericBase = 16;
  UseThousandSeparator = false;
  std::string Text = "$" + FormatNumber(Value, nfPlain);
  NumericBase = Base;
  UseThousandSeparator = Separator;
  return Text;
}

void TfGColor::WriteEdits(const QLineEdit* Typing) {
  for (size_t i = 0; i < FEdits.size(); ++i) {
    if (FEdits[i] == Typing) continue;
    const auto Part = static_cast<TColorPart>(i);
    int64_t Value = PartValue(Part);
    // The whole value reads as an unsigned number in hexadecimal, as the colour is written.
    if (Part == cpRGB && FComboBoxNF->currentIndex() == 1) Value = static_cast<uint32_t>(FNowColor);
    FEdits[i]->setText(QString::fromStdString(NumberText(Value)));
  }
}

// Runs after every change to the present colour. The bars are only invalidated, so each repaints
// once from the current fields. The edit being typed in is skipped so its text is not replaced.
// The callback receives every refreshed colour.
void TfGColor::Refresh(const QLineEdit* Typing) {
  ShowColorOn(*FPanelCurrent, FNowColor);
  ShowColorOn(*FPanelNowBitColor, NowBitColor());
  for (TColorBar* Bar : FBars)
    if (Bar != nullptr) Bar->Invalidate();
  FSwatches->SetMarked(SwatchIndex(FNowRGB));
  WriteEdits(Typing);
  if (FOnApply) FOnApply(FNowColor);
}

// Settings are saved on both OK and Cancel.
void TfGColor::ButtonOkClick() {
  RWSettings(true);
  CloseWith(true);
}

void TfGColor::ButtonCancelClick() {
  RWSettings(true);
  // Cancel undoes the live changes by sending the opening colour back, only when the colour
  // changed.
  if (FOnApply && FNowColor != FPrevious) FOnApply(FPrevious);
  CloseWith(false);
}

void TfGColor::ButtonApplyClick() {
  if (FOnApply) FOnApply(FNowColor);
}

TfGColor* GColorDialog() { return GDialog.data(); }

// Runs live only with a callback and Modal false: the dialog is shown and the function returns
// true at once. Otherwise Execute blocks, and Value is set only on OK.
bool GetColor(const std::string& Caption, TColor& Value, TColor DefVal, TOnApplyColor OnApply, bool Modal) {
  TfGColor& Dialog = KeptDialog(GDialog);
  const bool Live = OnApply && !Modal;
  Dialog.Open(Caption, Value, DefVal, std::move(OnApply));
  if (Live) {
    Dialog.ShowLive();
    return true;
  }
  if (!Dialog.Execute()) return false;
  Value = Dialog.NowColor();
  return true;
}
