// TfSounds: the "Sounds" dialog. A list of the sound events (event, enabled, file name and
// length; a disabled event and a missing file are struck out) with a pop-up menu acting on the
// selected rows (Preview, Enable, Disable, Select..., Set Default, Set Beep), the "&Sounds" and
// "&Music" switches, and OK, Cancel and Apply. It edits the working copy of the sound events and
// applies it on Apply or OK. Its place and the list's column widths are kept in the settings.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/uDForm.h"

class QMenu;
class QAction;
class QEventLoop;
class QLabel;
class QPushButton;
class QTreeWidget;

// The list's columns and their design widths ("File Name" takes what the others leave).
inline constexpr std::array<std::string_view, 4> SoundColumnCaptions = {"Event", "Enabled", "File Name", "Length"};
inline constexpr std::array<int32_t, 4> SoundColumnWidths = {114, 56, 0, 64};
inline constexpr int32_t SoundsMinWidth = 458;
inline constexpr int32_t SoundsMinHeight = 160;

class TfSounds : public TDForm {
  Q_OBJECT

 public:
  explicit TfSounds(QWidget* Parent = nullptr);
  ~TfSounds() override;

  // Fills the working copy from the events and shows it: switches, rows, cells.
  void Init();
  // Shows the dialog modally and returns when it closes.
  void Execute();

  // The text of a list cell and whether it is struck out.
  std::string CellText(int32_t Row, int32_t Column) const;
  bool CellStruckOut(int32_t Row, int32_t Column) const;

  // Pop-up menu commands on every selected row.
  void Preview1Click();
  void Enable1Click() { SetEnabled(true); }
  void Disable1Click() { SetEnabled(false); }
  void Select1Click();
  void SetDefault1Click();
  void SetBeep1Click();
  void ButtonApplyClick();
  void ButtonOKClick();

  // Asks for a sound file ("Select..."); empty when the user cancels. The file-open dialog
  // unless replaced.
  std::function<std::string()> AskFileName;

  QTreeWidget& ListView1() { return *FList; }
  QMenu& PopupMenu1() { return *FPopup; }
  QAction& MenuItem(int32_t Index) { return *FItems[static_cast<size_t>(Index)]; }
  QPushButton& ButtonSounds() { return *FButtonSounds; }
  QPushButton& ButtonMusic() { return *FButtonMusic; }
  QPushButton& ButtonOK() { return *FButtonOK; }
  QPushButton& ButtonCancel() { return *FButtonCancel; }
  QPushButton& ButtonApply() { return *FButtonApply; }
  // Above the list, shown only when the sound device could not be opened: why it is silent.
  QLabel& LabelDevice() { return *FLabelDevice; }
  // The dialog's settings callback: its place and the column widths.
  void RWOptions(bool Save);

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  // Return is OK (or the focused button), Escape is Cancel.
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void SetEnabled(bool Enabled);
  void SetFile(const std::string& FileName);
  std::vector<int32_t> SelectedRows() const;
  void RepaintList();
  void UpdateMenu();
  std::string OpenFileName();

  QLabel* FLabelDevice = nullptr;
  QTreeWidget* FList = nullptr;
  QMenu* FPopup = nullptr;
  std::array<QAction*, 6> FItems{};
  QPushButton* FButtonSounds = nullptr;
  QPushButton* FButtonMusic = nullptr;
  QPushButton* FButtonOK = nullptr;
  QPushButton* FButtonCancel = nullptr;
  QPushButton* FButtonApply = nullptr;
  bool FRegistered = false;
  QEventLoop* FLoop = nullptr;  // the loop of Execute while it runs
};

// Pop-up menu items in their order.
enum TSoundsMenuItem : uint8_t { smPreview, smEnable, smDisable, smSelect, smSetDefault, smSetBeep };
inline constexpr std::array<std::string_view, 6> SoundsMenuCaptions = {"Preview",     "Enable",      "Disable",
                                                                       "Select...",   "Set Default", "Set Beep"};
static_assert(SoundsMenuCaptions.size() == smSetBeep + 1);

// The open dialog, nullptr when none is.
TfSounds* SoundsDialog();
// Makes the dialog the one that ShowSoundsDialog opens (start-up).
void InstallSoundsDialog();
