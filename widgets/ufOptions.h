// TfOptions: the one options dialog for any option group. It builds a row of controls per
// option from the descriptors (label, editor, "..." for the value dialog, "<<" back to the
// default), shows the current values, offers the previous values, the defaults and the
// group's templates, marks editors whose text does not read (grey text on a tinted
// background, the reader's messages in the hint) and reports each option that Apply or OK
// changes to the owner with the option's index, in index order. All options dialogs share
// one stored position (section "fOptions").
//
// EditOption edits one option directly in its value dialog.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "settings/uOptions.h"
#include "widgets/uDDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// A template of a group as the dialog reads it: its name and one value per option.
struct TTemplateRef {
  std::string Name;
  const TParam* Params = nullptr;
};

template <std::size_t N>
std::vector<TTemplateRef> TemplateRefs(std::span<const TTemplate<N>> Templates) {
  std::vector<TTemplateRef> Refs;
  for (const TTemplate<N>& T : Templates) Refs.push_back({T.Name, T.Params.data()});
  return Refs;
}

// The columns of a group of Count options and the rows per column: from Count div 16 + 1
// columns, one more while the rows per column reach the rows that fit UsableHeight (32 pixels
// each) and fewer than FitColumns columns (and fewer than Count) are taken.
struct TOptionColumns {
  int32_t Columns = 1;
  int32_t Rows = 0;
};
TOptionColumns OptionColumns(int32_t Count, int32_t UsableHeight, int32_t FitColumns);

class TfOptions : public TDDialog {
  Q_OBJECT

 public:
  static constexpr int32_t ColumnWidth = 318;
  static constexpr int32_t RowHeight = 32;
  static constexpr int32_t FirstRowTop = 42;
  // The OK button's height in the window's design, which the client height counts with.
  static constexpr int32_t DesignButtonHeight = 25;

  explicit TfOptions(QWidget* Parent = nullptr);
  ~TfOptions() override;

  // Stores the group and builds its rows (see ShowOptions); the values are shown at once.
  void Setup(const std::string& Caption, const TOption* Options, int32_t Count, std::vector<TTemplateRef> Templates,
             TOptionChanged OnChange, TParam* Params);

  int32_t Columns() const { return FColumns; }
  int32_t RowsPerColumn() const { return FRows; }
  QComboBox& ComboBoxTemplate() { return *FComboBoxTemplate; }
  // The controls of option Index (nullptr where the option has none).
  QWidget* Editor(int32_t Index) const { return Row(Index).Editor; }
  QLabel* Label(int32_t Index) const { return Row(Index).Label; }
  QPushButton* EllipsisButton(int32_t Index) const { return Row(Index).Ellipsis; }
  QPushButton* DefaultButton(int32_t Index) const { return Row(Index).Default; }

  // Fills the editors from the previous values (0), the defaults (1) or template Index - 2.
  void ComboBoxTemplateChange(int Index);
  void ButtonOkClick() override;
  void ButtonApplyClick() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  struct TRow {
    QLabel* Label = nullptr;
    QWidget* Editor = nullptr;
    QPushButton* Ellipsis = nullptr;
    QPushButton* Default = nullptr;
  };

  const TRow& Row(int32_t Index) const;
  void ComputeColumns();
  void BuildRow(int32_t Index);
  void FillEditors(const TParam* Values);
  void ShowValue(int32_t Index, const TParam& Value);
  // Reads editor Index into Value (marks and hints follow); true when Value changed.
  bool ReadEditor(int32_t Index, TParam& Value);
  void SetRowHint(int32_t Index, const std::string& Hint);
  void SetMarked(int32_t Index, bool Erroneous, const std::string& Hint);
  // Shows each "<<" while its editor differs from the default and enables Apply while an
  // editor differs from its value.
  void RefreshState();
  void EditorChange();
  void EllipsisClick(int32_t Index);
  void RWPos(bool Save);

  const TOption* FOptions = nullptr;
  int32_t FCount = 0;
  TParam* FParams = nullptr;
  std::vector<TTemplateRef> FTemplates;
  TOptionChanged FOptionChanged;
  bool FDoOnChange = false;
  bool FRegistered = false;
  int32_t FColumns = 1;
  int32_t FRows = 0;
  std::string FHintPrefix;
  std::vector<TRow> FRowControls;
  QComboBox* FComboBoxTemplate = nullptr;
};

// Edits a group of Count options (Params, their current values) in a modal options dialog
// with the caption Caption; OnChange is called with the index of each option that Apply or OK
// changes. True when the dialog closed with OK.
bool ShowOptions(const std::string& Caption, const TOption* Options, int32_t Count,
                 std::vector<TTemplateRef> Templates, TOptionChanged OnChange, TParam* Params);

// Runs the value dialog of one option on Param (see EditOptionValue); when the user confirms,
// OnChange is called with Index and the result is true.
bool EditOption(const TOption& Option, int32_t Index, TParam& Param, TOptionChanged OnChange);

// A value previewed while its dialog is open (colours: every change is shown at once).
using TPreviewParam = std::function<void(const TParam& Value)>;
// The value editor of one option, captioned with its spaced name: vsCheck toggles without a
// dialog, vsButton does nothing, vsFloat offers no editor (false); numbers, lists and times
// open the number or time dialog, texts the text dialog, file names the file dialog with one
// "All Files" filter, folders the folder dialog, colours the colour dialog (which previews
// through Preview when given, and sends the opening value back on Cancel). True when the user
// confirmed; Param then holds the result. Other kinds raise "Invalid option type.".
bool EditOptionValue(const TOption& Option, TParam& Param, const TPreviewParam& Preview = {});
