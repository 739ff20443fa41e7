/*
 * Builds and runs the options dialog for an array of TOption descriptions and a parallel array of
 * TParam values. Setup sizes a grid of rows from the screen's work area, builds one label, editor,
 * optional ellipsis button and default button per option, and fills the editors from the caller's
 * params. ReadEditor parses an editor back and also sets its error mark and hint. RefreshState
 * runs it on scratch copies after every edit to drive the Apply button and the default buttons,
 * while ButtonApplyClick writes into the caller's params and reports each changed index.
 * FDoOnChange keeps editor signals from refreshing while values are being loaded.
 */
#include "widgets/ufOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "settings/uOptionText.h"
#include "widgets/uGColor.h"
#include "widgets/uGetInt.h"
#include "widgets/uGetStr.h"
#include "widgets/uGetTime.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Types that get a "..." button opening a separate editor; their row editor is made 20 pixels
// narrower to leave room for it.
bool HasEllipsis(TVisualStyle Typ) {
  switch (Typ) {
    case vsSpin:
    case vsFloat:
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings:
    case vsTime:
    case vsColor: return true;
    default: return false;
  }
}

// Types edited in a QLineEdit; BuildRow throws for any type that reaches its default branch
// without being one of these.
bool IsLineEdit(TVisualStyle Typ) {
  return Typ == vsSpin || Typ == vsFloat || Typ == vsString || Typ == vsFilename || Typ == vsDirectory ||
         Typ == vsTime || Typ == vsColor;
}

// Splits on tabs: "a\tb" gives {"a","b"}, "a\t\tb" gives an empty middle item, a trailing tab adds
// nothing, and an empty string gives no items.
std::vector<std::string> ComboItems(const std::string& DefaultStr) {
  std::vector<std::string> Items;
  size_t Start = 0;
  while (Start < DefaultStr.size()) {
    const size_t Tab = DefaultStr.find('\t', Start);
    Items.push_back(DefaultStr.substr(Start, Tab == std::string::npos ? std::string::npos : Tab - Start));
    if (Tab == std::string::npos) break;
    Start = Tab + 1;
  }
  return Items;
}

// The text of a value as its editor shows it.
std::string ValueText(const TOption& Option, const TParam& Value) {
  switch (Option.Typ) {
    case vsSpin: return FormatNumber(Value.Num, nfLocale);
    case vsFloat: return FloatToText(nfLocale, Value.Float);
    case vsTime: return DurationText(Value.Num, false, false);
    case vsColor: return ColorToText(Value.Num);
    default: return Value.Str;
  }
}

// The default of an option as its hint names it.
std::string DefaultText(const TOption& Option) {
  // The hint shows the default in the same form the editor would show it.
  TParam Default;
  DefaultParam(Option, Default);
  switch (Option.Typ) {
    case vsCheck: return Default.Num != 0 ? "true" : "false";
    case vsCombo: return ParamToStr(Option, Default, false);
    case vsSpin:
    case vsFloat:
    case vsTime:
    case vsColor: return ValueText(Option, Default);
    default: return Option.DefaultStr;
  }
}

// For floats the bounds are also stored in Float, because ValueText formats vsFloat from Float and
// the other types from Num; the result looks like " [min..max]".
std::string RangeText(const TOption& Option) {
  TParam Min, Max;
  Min.Num = Option.Minimum;
  Max.Num = Option.Maximum;
  if (Option.Typ == vsFloat) {
    Min.Float = Option.Minimum;
    Max.Float = Option.Maximum;
  }
  return " [" + ValueText(Option, Min) + ".." + ValueText(Option, Max) + "]";
}

// The name is expanded before checking, and Folder chooses between a directory test and a
// regular-file test.
bool PathFound(const std::string& Name, bool Folder) {
  const QFileInfo Info(Q(ExpandPath(Name)));
  return Folder ? Info.isDir() : Info.isFile();
}

// Opens in the folder of the current value with its file name preselected; cancelling or returning
// no file leaves Param unchanged and gives false.
bool AskFileName(const TOption& Option, TParam& Param) {
  const QFileInfo Current(Q(ExpandPath(Param.Str)));
  QFileDialog Dialog(QApplication::activeWindow(), Q(TranslateText(SpacedName(Option.Name))), Current.absolutePath());
  Dialog.setObjectName("OpenDialog");
  Dialog.setFileMode(QFileDialog::ExistingFile);
  Dialog.setNameFilter(Q(TranslateText("All Files")) + " (*)");
  Dialog.selectFile(Current.fileName());
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  Param.Str = Dialog.selectedFiles().front().toStdString();
  return true;
}

// Starts in the expanded current folder; Param changes only when a folder is accepted.
bool AskFolder(const TOption& Option, TParam& Param) {
  QFileDialog Dialog(QApplication::activeWindow(),
                     Q("Select " + TranslateText(SpacedName(Option.Name)) + "."), Q(ExpandPath(Param.Str)));
  Dialog.setObjectName("FolderDialog");
  Dialog.setFileMode(QFileDialog::Directory);
  Dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
  Param.Str = Dialog.selectedFiles().front().toStdString();
  return true;
}

}  // namespace

// Edits one value in place and returns true when it was accepted. Check boxes toggle at once
// without a dialog, buttons return true with nothing changed, combo boxes are edited as numbers
// between Minimum and Maximum, and colours may be previewed through Preview while their dialog is
// open.
bool EditOptionValue(const TOption& Option, TParam& Param, const TPreviewParam& Preview) {
  const std::string Caption = SpacedName(Option.Name);
  switch (Option.Typ) {
    case vsCheck:
      // Zero becomes -1 and any nonzero value becomes 0, the same true value that ReadEditor
      // stores for a ticked box.
      Param.Num = Param.Num == 0 ? -1 : 0;
      return true;
    case vsButton: return true;
    case vsFloat: return false;
    case vsSpin:
    case vsCombo: return GetNumber(Caption, Param.Num, Option.Minimum, Option.Default, Option.Maximum);
    case vsString:
    case vsStrings: return GetStr(Caption, Param.Str, Option.DefaultStr, false, 0);
    case vsFilename: return AskFileName(Option, Param);
    case vsDirectory: return AskFolder(Option, Param);
    case vsTime: return GetTime(Caption, Param.Num, Option.Minimum, Option.Default, Option.Maximum);
    case vsColor: {
      TOnApplyColor OnApply;
      // Preview is captured by reference and lives only until this function returns.
      if (Preview)
        OnApply = [&Preview](TColor Color) {
          TParam Shown;
          Shown.Num = Color;
          Preview(Shown);
        };
      return GetColor(Caption, Param.Num, Option.Default, std::move(OnApply), true);
    }
    // An option type not listed above throws EFramework.
    default: throw EFramework("Invalid option type.");
  }
}

// With OnChange, each previewed colour is written into Param.Num and reported at once, and an
// accepted edit reports the index one more time.
bool EditOption(const TOption& Option, int32_t Index, TParam& Param, TOptionChanged OnChange) {
  TPreviewParam Preview;
  if (OnChange)
    Preview = [&](const TParam& Shown) {
      Param.Num = Shown.Num;
      OnChange(Index);
    };
  if (!EditOptionValue(Option, Param, Preview)) return false;
  if (OnChange) OnChange(Index);
  return true;
}

TfOptions::TfOptions(QWidget* Parent) : TDDialog("fOptions", Parent) {
  // Among these flags are minimize and close buttons but no maximize button; Setup later fixes the
  // size.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SetCaption(TranslateText("Options"));
  // Computed once and reused by every row hint.
  FHintPrefix = TranslateText("Default:") + " ";
  FComboBoxTemplate = new QComboBox(this);
  FComboBoxTemplate->setObjectName("ComboBoxTemplate");
  // Only the position is set here; Setup sets the width once the client width is known.
  FComboBoxTemplate->move(64, 8);
  MakeDialogLabel(this, "LabelTemplate", "&Template", {8, 12}, FComboBoxTemplate);
  // activated is emitted only for user choices, so Setup's own setCurrentIndex(-1) does not load
  // anything.
  connect(FComboBoxTemplate, &QComboBox::activated, this, &TfOptions::ComboBoxTemplateChange);
}

TfOptions::~TfOptions() {
  // Unregisters only what Setup registered, so the ini file keeps no callback into a destroyed
  // dialog.
  if (FRegistered)
    if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TfOptions::RWPos>(this));
}

const TfOptions::TRow& TfOptions::Row(int32_t Index) const {
  // Any index outside 0..FCount-1 throws EFramework rather than reading past FRowControls.
  if (Index < 0 || Index >= FCount) throw EFramework("Invalid option index.");
  return FRowControls[static_cast<size_t>(Index)];
}

void TfOptions::RWPos(bool Save) {
  if (TDIniFile* Ini = MainIni()) RWFormPos(*this, *Ini, Save);
}

// Starts with one column per 16 options plus one, with Rows = ceil(Count / Columns), then adds
// columns while the rows would not fit. For example, Count 40 gives 3 columns of 14 rows; if
// UsableHeight / RowHeight is 12, then 14 >= 12 leads to 4 columns of 10 rows, and 10 < 12 stops
// the loop. Adding also stops at FitColumns. Count 0 gives 1 column of 0 rows.
TOptionColumns OptionColumns(int32_t Count, int32_t UsableHeight, int32_t FitColumns) {
  TOptionColumns C;
  C.Columns = Count / 16 + 1;
  C.Rows = (Count + C.Columns - 1) / C.Columns;
  // A column that would stay empty is never added.
  while (C.Rows >= UsableHeight / TfOptions::RowHeight && C.Columns < FitColumns && C.Columns < Count) {
    ++C.Columns;
    C.Rows = (Count + C.Columns - 1) / C.Columns;
  }
  return C;
}

// The layout budget comes from the work area of the monitor nearest to the dialog.
void TfOptions::ComputeColumns() {
  const TRect Area = WorkArea();
  const QRect Frame = frameGeometry();
  // Subtracts the window decoration (frame height minus client height), the button area, the first
  // row's offset and a 24-pixel margin; Setup adds the same terms back when it sizes the client
  // height.
  const int32_t Usable = Area.Bottom - Area.Top - (Frame.height() - height()) - DesignButtonHeight - FirstRowTop - 24;
  // Work-area width minus the horizontal decoration and 8 pixels, divided by ColumnWidth and
  // rounded down.
  const int32_t Fit = (Area.Right - Area.Left + width() - Frame.width() - 8) / ColumnWidth;
  const TOptionColumns C = OptionColumns(FCount, Usable, Fit);
  FColumns = C.Columns;
  FRows = C.Rows;
}

void TfOptions::BuildRow(int32_t Index) {
  const TOption& Option = FOptions[Index];
  TRow& R = FRowControls[static_cast<size_t>(Index)];
  // Rows fill column by column: with FRows 10, index 23 lands in column 2, row 3. std::max guards
  // the division against zero rows.
  const int32_t X = 8 + Index / std::max(FRows, 1) * ColumnWidth;
  const int32_t Y = FirstRowTop + Index % std::max(FRows, 1) * RowHeight;
  const std::string Name = TranslateText(SpacedName(Option.Name));
  int32_t EditorLeft = X;
  // Button options show their name as the button caption, so they get no label and their editor
  // starts at X.
  if (Option.Typ != vsButton) {
    R.Label = new QLabel(Q(Name), this);
    R.Label->setObjectName(Q("Label" + ComponentName(Option.Name)));
    R.Label->adjustSize();
    R.Label->move(X, Y + (RowHeight - R.Label->height()) / 2);
    // The label is watched so that a click on it focuses its editor (see eventFilter).
    R.Label->installEventFilter(this);
    EditorLeft = X + R.Label->width() + 8;
  }
  // The editor ends 254 pixels into the column when an ellipsis button follows at EditorRight + 8,
  // and 274 pixels otherwise.
  const int32_t EditorRight = X + (HasEllipsis(Option.Typ) ? 254 : 274);
  int32_t Height = 21;
  switch (Option.Typ) {
    case vsCheck: {
      auto* Check = new QCheckBox(" ", this);
      connect(Check, &QCheckBox::toggled, this, &TfOptions::EditorChange);
      R.Editor = Check;
      break;
    }
    case vsCombo: {
      auto* Combo = new QComboBox(this);
      Combo->setMaxVisibleItems(16);
      // Item i stands for the value Minimum + i; ShowValue and ReadEditor use the same offset.
      for (const std::string& Item : ComboItems(Option.DefaultStr)) Combo->addItem(Q(Item));
      connect(Combo, &QComboBox::currentIndexChanged, this, &TfOptions::EditorChange);
      R.Editor = Combo;
      Height = 22;
      break;
    }
    case vsButton: {
      auto* Button = new QPushButton(Q(Name), this);
      // Prevents the button from becoming the dialog's default when it has focus, so Enter does
      // not press it.
      Button->setAutoDefault(false);
      connect(Button, &QPushButton::clicked, this, [this, Index] {
        // Buttons hold no value to apply, so a click is reported at once.
        if (FOptionChanged) FOptionChanged(Index);
      });
      R.Editor = Button;
      Height = 24;
      break;
    }
    case vsStrings: {
      auto* Memo = new QPlainTextEdit(this);
      Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      // Tab moves to the next control instead of inserting a tab character.
      Memo->setTabChangesFocus(true);
      connect(Memo, &QPlainTextEdit::textChanged, this, &TfOptions::EditorChange);
      R.Editor = Memo;
      Height = 32;
      break;
    }
    default: {
      if (!IsLineEdit(Option.Typ)) throw EFramework("Invalid option type.");
      auto* Edit = new QLineEdit(this);
      connect(Edit, &QLineEdit::textChanged, this, &TfOptions::EditorChange);
      R.Editor = Edit;
      break;
    }
  }
  R.Editor->setObjectName(Q(ComponentName(Option.Name)));
  // The width is at least 16 pixels even when a long label pushes EditorLeft past EditorRight, and
  // each editor's height is centred in the row.
  R.Editor->setGeometry(EditorLeft, Y + (RowHeight - Height) / 2, std::max(EditorRight - EditorLeft, 16), Height);
  int32_t ButtonLeft = EditorRight + 8;
  if (HasEllipsis(Option.Typ)) {
    R.Ellipsis = MakeDialogButton(this, ("Ellipsis" + std::to_string(Index)).c_str(), "...", {ButtonLeft, Y + 6, 20, 20});
    R.Ellipsis->setText("...");
    connect(R.Ellipsis, &QPushButton::clicked, this, [this, Index] { EllipsisClick(Index); });
    ButtonLeft += 28;
  }
  if (Option.Typ != vsButton) {
    R.Default = MakeDialogButton(this, ("Default" + std::to_string(Index)).c_str(), "<<", {ButtonLeft, Y + 6, 20, 20});
    R.Default->setText("<<");
    connect(R.Default, &QPushButton::clicked, this, [this, Index] {
      TParam Default;
      DefaultParam(FOptions[Index], Default);
      // Only the editor changes here; its change signal runs RefreshState, and FParams is left
      // untouched until Apply.
      ShowValue(Index, Default);
    });
  }
  // Numbers, times and colours get their hints while their editors are read.
  const bool HintOnRead = Option.Typ == vsSpin || Option.Typ == vsFloat || Option.Typ == vsTime || Option.Typ == vsColor;
  // For check boxes, combo boxes, strings and paths, the hint is fixed here once.
  if (!HintOnRead && Option.Typ != vsButton) SetRowHint(Index, FHintPrefix + DefaultText(Option));
}

void TfOptions::Setup(const std::string& Caption, const TOption* Options, int32_t Count,
                      std::vector<TTemplateRef> Templates, TOptionChanged OnChange, TParam* Params) {
  // The count is checked before any state is stored.
  if (Count < 0 || Count > MaxOptionCount) throw EFramework("Invalid option index.");
  FOptions = Options;
  FCount = Count;
  FParams = Params;
  FTemplates = std::move(Templates);
  FOptionChanged = std::move(OnChange);
  SetCaption(TranslateText(Caption));
  // Kept off while rows are built and filled, so editor signals do not call RefreshState on rows
  // that do not exist yet; FillEditors turns it back on.
  FDoOnChange = false;

  // Index 0 is the caller's values, 1 is the defaults and 2 onward are the templates, matching
  // ComboBoxTemplateChange; the combo starts with nothing selected.
  FComboBoxTemplate->addItem(Q(TranslateText("Previous")));
  FComboBoxTemplate->addItem(Q(TranslateText("Default")));
  for (const TTemplateRef& T : FTemplates) FComboBoxTemplate->addItem(Q(TranslateText(T.Name)));
  FComboBoxTemplate->setCurrentIndex(-1);

  // Must run before BuildRow, because row positions depend on FRows.
  ComputeColumns();
  FRowControls.assign(static_cast<size_t>(Count), TRow{});
  for (int32_t i = 0; i < Count; ++i) BuildRow(i);

  // The client area is at least three buttons wide plus 32 pixels, even for a single narrow
  // column.
  const int32_t ClientWidth = std::max(FColumns * ColumnWidth, 3 * ButtonWidth + 32);
  // Mirrors the terms subtracted in ComputeColumns, so FRows rows fit inside the usable height.
  const int32_t ClientHeight = FRows * RowHeight + DesignButtonHeight + FirstRowTop + 24;
  setFixedSize(ClientWidth, ClientHeight);
  FComboBoxTemplate->resize(ClientWidth - 8 - 64, 22);
  auto* Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 34, ClientWidth - 16, 8);
  auto* Bevel2 = new QFrame(this);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  // The lower rule sits 48 pixels above the bottom, above the button row.
  Bevel2->setGeometry(8, ClientHeight - 32 - 8 - 8, ClientWidth - 16, 8);

  if (TDIniFile* Ini = MainIni()) {
    // FRegistered lets the destructor unregister; without an ini file the dialog is centred
    // instead.
    Ini->RegisterRW(TRWOptions::Of<&TfOptions::RWPos>(this));  // places the dialog
    FRegistered = true;
  } else {
    Center();
  }
  // Tab order starts at the template combo and then goes through each row's editor, ellipsis and
  // default button in row order, skipping controls a row lacks; LayoutButtons continues from the
  // last one.
  QWidget* Last = FComboBoxTemplate;
  for (const TRow& R : FRowControls)
    for (QWidget* W : {static_cast<QWidget*>(R.Editor), static_cast<QWidget*>(R.Ellipsis), static_cast<QWidget*>(R.Default)})
      if (W != nullptr) {
        setTabOrder(Last, W);
        Last = W;
      }
  LayoutButtons(Last);
  FinishCreate();
  FillEditors(FParams);
}

void TfOptions::ShowValue(int32_t Index, const TParam& Value) {
  const TOption& Option = FOptions[Index];
  QWidget* Editor = Row(Index).Editor;
  switch (Option.Typ) {
    case vsCheck: static_cast<QCheckBox*>(Editor)->setChecked(Value.Num != 0); break;
    // The stored value maps to item Num - Minimum: with Minimum 1, a value of 3 selects item 2.
    case vsCombo: static_cast<QComboBox*>(Editor)->setCurrentIndex(Value.Num - Option.Minimum); break;
    case vsButton: break;
    case vsStrings: static_cast<QPlainTextEdit*>(Editor)->setPlainText(Q(Value.Str)); break;
    default: static_cast<QLineEdit*>(Editor)->setText(Q(ValueText(Option, Value))); break;
  }
}

void TfOptions::FillEditors(const TParam* Values) {
  // Suppresses the per-editor refresh so that all values are loaded first and checked by a single
  // RefreshState.
  FDoOnChange = false;
  for (int32_t i = 0; i < FCount; ++i) ShowValue(i, Values[i]);
  FDoOnChange = true;
  RefreshState();
}

void TfOptions::SetRowHint(int32_t Index, const std::string& Hint) {
  const TRow& R = Row(Index);
  // Label, editor, ellipsis and default button all get the same hint; controls a row lacks are
  // null and are skipped.
  for (QWidget* W : {static_cast<QWidget*>(R.Label), R.Editor, static_cast<QWidget*>(R.Ellipsis),
                     static_cast<QWidget*>(R.Default)})
    if (W != nullptr) W->setToolTip(Q(Hint));
}

void TfOptions::SetMarked(int32_t Index, bool Erroneous, const std::string& Hint) {
  MarkErroneous(*Row(Index).Editor, Erroneous);
  // An empty hint keeps the hint already shown.
  if (!Hint.empty()) SetRowHint(Index, Hint);
}

// Copies the editor's content into Value only when it differs, and returns whether it did. Marks
// and hints are updated along the way, so even a read that changes nothing refreshes the row's
// error display.
bool TfOptions::ReadEditor(int32_t Index, TParam& Value) {
  const TOption& Option = FOptions[Index];
  QWidget* Editor = Row(Index).Editor;
  switch (Option.Typ) {
    case vsCheck: {
      const bool Ticked = static_cast<QCheckBox*>(Editor)->isChecked();
      if (Ticked == (Value.Num != 0)) return false;
      // A ticked box is stored as -1, the same value that EditOptionValue stores.
      Value.Num = Ticked ? -1 : 0;
      return true;
    }
    case vsCombo: {
      const int32_t Num = static_cast<QComboBox*>(Editor)->currentIndex() + Option.Minimum;
      if (Num == Value.Num) return false;
      Value.Num = Num;
      return true;
    }
    case vsButton: return false;
    case vsStrings: {
      const std::string Text = static_cast<QPlainTextEdit*>(Editor)->toPlainText().toStdString();
      if (Text == Value.Str) return false;
      Value.Str = Text;
      return true;
    }
    case vsString:
    case vsFilename:
    case vsDirectory: {
      const std::string Text = static_cast<QLineEdit*>(Editor)->text().toStdString();
      // A missing file or folder only marks the editor; the text is still taken as the value.
      if (Option.Typ != vsString) SetMarked(Index, !PathFound(Text, Option.Typ == vsDirectory), {});
      if (Text == Value.Str) return false;
      Value.Str = Text;
      return true;
    }
    case vsColor: {
      TParserMessages Messages;
      const TColor Color =
          TextToColor(static_cast<QLineEdit*>(Editor)->text().toStdString(), Option.Default, Messages);
      // On a parse error the message becomes the hint and Value is left as it was.
      if (Messages.Count() > 0) {
        SetMarked(Index, true, Messages.ToString());
        return false;
      }
      SetMarked(Index, false, FHintPrefix + DefaultText(Option));
      if (Color == Value.Num) return false;
      Value.Num = Color;
      return true;
    }
    default: {
      const std::string Text = static_cast<QLineEdit*>(Editor)->text().toStdString();
      TParserMessages Messages;
      // Read starts as a copy so that fields the parse does not set stay as they were; floats are
      // compared by Float and the rest by Num.
      TParam Read = Value;
      if (Option.Typ == vsFloat)
        Read.Float = static_cast<double>(
            ParseFloatValue(Text, ifDisplay, &Messages, Option.Minimum, Option.Default, Option.Maximum));
      else if (Option.Typ == vsTime)
        Read.Num = static_cast<int32_t>(ReadDuration(Text, Option.Minimum, Option.Default, Option.Maximum, Messages));
      else
        Read.Num = ParseIntValue(Text, ifDisplay, Option.Minimum, &Messages, 1, Option.Maximum, Option.Default);
      const bool Erroneous = Messages.Count() > 0;
      // The hint shows the parser messages when there are errors, and otherwise the default
      // followed by the range, for example "Default: 5 [1..10]".
      SetMarked(Index, Erroneous,
                Erroneous ? Messages.ToString() : FHintPrefix + DefaultText(Option) + RangeText(Option));
      const bool Changed = Option.Typ == vsFloat ? Read.Float != Value.Float : Read.Num != Value.Num;
      if (Changed) Value = Read;
      return Changed;
    }
  }
}

// Reads each editor into a scratch copy, so FParams never changes here. Apply is enabled when any
// row differs from FParams, and a default button is hidden while its editor already holds the
// default.
void TfOptions::RefreshState() {
  bool Any = false;
  for (int32_t i = 0; i < FCount; ++i) {
    if (FOptions[i].Typ == vsButton) continue;
    TParam Scratch = FParams[i];
    // ReadEditor comes first so that it still runs, and updates marks, after Any has become true.
    Any = ReadEditor(i, Scratch) || Any;
    Row(i).Default->setVisible(!IsDefaultParam(FOptions[i], Scratch));
  }
  ButtonApply().setEnabled(Any);
}

void TfOptions::EditorChange() {
  if (FDoOnChange) RefreshState();
}

void TfOptions::EllipsisClick(int32_t Index) {
  const TOption& Option = FOptions[Index];
  TParam Value = FParams[Index];
  // The dialog starts from what the editor currently shows, not from the last applied value.
  ReadEditor(Index, Value);
  // Colours are shown at once while their dialog is open; Cancel there restores the value.
  const TParam Applied = FParams[Index];
  bool Previewed = false;
  TPreviewParam Preview;
  if (FOptionChanged)
    Preview = [&](const TParam& Shown) {
      FParams[Index].Num = Shown.Num;
      Previewed = true;
      FOptionChanged(Index);
    };
  if (EditOptionValue(Option, Value, Preview)) {
    // An accepted value goes only into the editor and is applied later with Apply or OK.
    ShowValue(Index, Value);
  } else if (Previewed && FParams[Index].Num != Applied.Num) {
    // After a cancel that followed previews, the applied colour is restored and reported once.
    FParams[Index].Num = Applied.Num;
    FOptionChanged(Index);
  }
  RefreshState();
}

void TfOptions::ComboBoxTemplateChange(int Index) {
  // Loads a set of values into the editors only; -1 and unknown indices are ignored, and FParams
  // changes only when the user applies.
  if (Index == 0) {
    FillEditors(FParams);
  } else if (Index == 1) {
    std::vector<TParam> Defaults(static_cast<size_t>(FCount));
    DefaultParams(FOptions, FCount, Defaults.data());
    // FillEditors copies the values into the editors, so the temporary vector can be destroyed
    // afterwards.
    FillEditors(Defaults.data());
  } else if (Index >= 2 && static_cast<size_t>(Index - 2) < FTemplates.size()) {
    FillEditors(FTemplates[static_cast<size_t>(Index - 2)].Params);
  }
}

void TfOptions::ButtonApplyClick() {
  for (int32_t i = 0; i < FCount; ++i) {
    if (FOptions[i].Typ == vsButton) continue;
    // ReadEditor writes straight into FParams, and each changed index is reported in order.
    if (ReadEditor(i, FParams[i]) && FOptionChanged) FOptionChanged(i);
  }
  // After applying, the editors match FParams, so Apply becomes disabled again.
  RefreshState();
}

void TfOptions::ButtonOkClick() {
  // Applies only when some editor differs from FParams.
  if (ButtonApply().isEnabled()) ButtonApplyClick();
  CloseWith(true);
}

bool TfOptions::eventFilter(QObject* Watched, QEvent* Event) {
  // A press on a row's label moves focus to that row's editor and is consumed; other events go on
  // to the base class.
  if (Event->type() == QEvent::MouseButtonPress)
    for (const TRow& R : FRowControls)
      if (R.Label == Watched && R.Editor != nullptr) {
        R.Editor->setFocus(Qt::MouseFocusReason);
        return true;
      }
  return TDDialog::eventFilter(Watched, Event);
}

bool ShowOptions(const std::string& Caption, const TOption* Options, int32_t Count,
                 std::vector<TTemplateRef> Templates, TOptionChanged OnChange, TParam* Params) {
  // The dialog lives on the stack with the main form as its parent; the caller's Params are
  // updated only through Apply or OK.
  TfOptions Dialog(MainForm());
  Dialog.Setup(Caption, Options, Count, std::move(Templates), std::move(OnChange), Params);
  return Dialog.Execute();
}
