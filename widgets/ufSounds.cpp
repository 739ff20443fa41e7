/*
 * Shows and edits the working copy of the sound events kept by the sounds module and applies it
 * with the two switches on Apply or OK. Execute calls Init, shows the window application-modal and
 * runs a local event loop that hideEvent ends; closeEvent hides the window, so OK, Cancel and the
 * window's close all end Execute. GDialog points at the live dialog, so ShowDialog reuses it and
 * the hooks from InstallSoundsDialog can refresh or close it. The window's place and the column
 * widths are read and saved through the main settings file when one exists.
 */
#include "widgets/ufSounds.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "sounds/uSounds.h"
#include "sounds/uWave.h"

namespace {

// Set by the constructor and cleared by the destructor only when it still points at that dialog.
TfSounds* GDialog = nullptr;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
QString Translated(std::string_view Text) { return Q(TranslateText(std::string(Text))); }

QPushButton* AddButton(QWidget* Parent, QBoxLayout& Row, std::string_view Caption, bool Toggle) {
  auto* Button = new QPushButton(Translated(Caption), Parent);
  Button->setCheckable(Toggle);
  Row.addWidget(Button);
  return Button;
}

// The settings key of a column's width: its caption without blanks + "Width".
std::string ColumnKey(size_t Column) {
  // All blanks are erased, so "File Name" gives the key "FileNameWidth".
  std::string Key(SoundColumnCaptions[Column]);
  std::erase(Key, ' ');
  return Key + "Width";
}

// Shows the dialog for the "Sounds..." command and frees it afterwards.
void ShowDialog() {
  // A second request while the dialog is open brings that dialog forward instead of opening
  // another.
  if (GDialog != nullptr) {
    GDialog->activateWindow();
    return;
  }
  // The dialog lives on the stack: Execute returns once it hides, and the destructor then clears
  // GDialog.
  TfSounds Dialog(ActiveForm());
  Dialog.Execute();
}

}  // namespace

TfSounds::TfSounds(QWidget* Parent) : TDForm("fSounds", Parent) {
  setWindowFlags(Qt::Dialog);
  SetCaption(TranslateText("Sounds"));
  setMinimumSize(SoundsMinWidth, SoundsMinHeight);
  resize(SoundsMinWidth, 260);
  AskFileName = [this] { return OpenFileName(); };

  FList = new QTreeWidget(this);
  FList->setObjectName("ListView1");
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setContextMenuPolicy(Qt::CustomContextMenu);
  QStringList Headers;
  for (std::string_view Caption : SoundColumnCaptions) Headers << Translated(Caption);
  FList->setHeaderLabels(Headers);
  FList->header()->setStretchLastSection(false);

  FPopup = new QMenu(this);
  FPopup->setObjectName("PopupMenu1");
  // Index i pairs Handlers[i] with SoundsMenuCaptions[i] and FItems[i], so this order must follow
  // smPreview to smSetBeep.
  const std::array<void (TfSounds::*)(), 6> Handlers = {&TfSounds::Preview1Click,    &TfSounds::Enable1Click,
                                                         &TfSounds::Disable1Click,    &TfSounds::Select1Click,
                                                         &TfSounds::SetDefault1Click, &TfSounds::SetBeep1Click};
  for (size_t i = 0; i < FItems.size(); ++i) {
    FItems[i] = FPopup->addAction(Translated(SoundsMenuCaptions[i]));
    connect(FItems[i], &QAction::triggered, this, [this, Handler = Handlers[i]] { (this->*Handler)(); });
  }
  FPopup->setDefaultAction(FItems[smPreview]);
  // Only these two items carry a check; UpdateMenu sets them from the current row each time the
  // menu opens.
  FItems[smEnable]->setCheckable(true);
  FItems[smDisable]->setCheckable(true);
  connect(FPopup, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
  connect(FList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { FPopup->popup(FList->viewport()->mapToGlobal(At)); });
  // A double-click does what the menu's default action does.
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { Preview1Click(); });

  auto* Buttons = new QHBoxLayout;
  FButtonSounds = AddButton(this, *Buttons, "&Sounds", true);
  FButtonMusic = AddButton(this, *Buttons, "&Music", true);
  Buttons->addStretch(1);
  FButtonOK = AddButton(this, *Buttons, "&OK", false);
  FButtonCancel = AddButton(this, *Buttons, "&Cancel", false);
  FButtonApply = AddButton(this, *Buttons, "&Apply", false);
  FButtonOK->setDefault(true);
  connect(FButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(FButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });

  FLabelDevice = new QLabel(this);
  FLabelDevice->setObjectName("LabelDevice");
  FLabelDevice->setWordWrap(true);
  FLabelDevice->hide();

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->addWidget(FLabelDevice);
  Layout->addWidget(FList, 1);
  Layout->addLayout(Buttons);

  // "File Name" takes the width the other columns leave.
  const int32_t ListWidth = SoundsMinWidth - 16;
  // A design width of 0 means the leftover: 458 - 16 = 442, minus 114 + 56 + 64 = 234, leaves 208
  // for "File Name".
  for (size_t i = 0; i < SoundColumnWidths.size(); ++i)
    FList->setColumnWidth(static_cast<int>(i), SoundColumnWidths[i] != 0 ? SoundColumnWidths[i] : ListWidth - 234);

  // FRegistered records the registration so the destructor unregisters only what was registered.
  if (TDIniFile* Ini = MainIni()) {
    Ini->RegisterRW(TRWOptions::Of<&TfSounds::RWOptions>(this));
    FRegistered = true;
  }
  GDialog = this;
  FinishCreate();
}

TfSounds::~TfSounds() {
  if (GDialog == this) GDialog = nullptr;
  if (FRegistered)
    if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TfSounds::RWOptions>(this));
}

void TfSounds::RWOptions(bool Save) {
  TDIniFile* Ini = MainIni();
  if (Ini == nullptr) return;
  // When loading, Width starts as the current width; only a positive stored width replaces it.
  RWFormPos(*this, *Ini, Save);
  for (size_t i = 0; i < SoundColumnCaptions.size(); ++i) {
    int32_t Width = FList->columnWidth(static_cast<int>(i));
    Ini->RWNum(Name(), ColumnKey(i), Width, Save);
    if (!Save && Width > 0) FList->setColumnWidth(static_cast<int>(i), Width);
  }
}

void TfSounds::Init() {
  InitWorkingSounds();
  const std::string Problem = SoundDeviceProblem();
  FLabelDevice->setText(Q(Problem));
  FLabelDevice->setVisible(!Problem.empty());
  FButtonSounds->setChecked(SoundsEnabled());
  FButtonMusic->setChecked(MusicEnabled());
  // Surplus rows are deleted from the end and missing rows are added empty; RepaintList then fills
  // every cell.
  const int32_t Rows = SoundEventCount();
  while (FList->topLevelItemCount() > Rows) delete FList->takeTopLevelItem(FList->topLevelItemCount() - 1);
  while (FList->topLevelItemCount() < Rows) new QTreeWidgetItem(FList);
  RepaintList();
}

void TfSounds::Execute() {
  Init();
  Center();
  setWindowModality(Qt::ApplicationModal);
  show();
  activateWindow();
  // Starts with the first row current, so the menu's Enable and Disable items have a row to
  // reflect.
  if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
  QEventLoop Loop;
  // Set before exec so that hideEvent can quit this loop.
  FLoop = &Loop;
  // Closed while it was being shown: there is no loop to end.
  if (isVisible()) Loop.exec();
  // Cleared so that a later hide does not quit a loop that no longer exists.
  FLoop = nullptr;
}

void TfSounds::closeEvent(QCloseEvent* Event) {
  TDForm::closeEvent(Event);
  // Hiding fires hideEvent, which ends the loop of Execute.
  hide();
}

void TfSounds::keyPressEvent(QKeyEvent* Event) {
  if (!DialogKey(*Event, *FButtonOK, *FButtonCancel)) TDForm::keyPressEvent(Event);
}

void TfSounds::hideEvent(QHideEvent* Event) {
  TDForm::hideEvent(Event);
  if (FLoop != nullptr) FLoop->quit();
}

std::string TfSounds::CellText(int32_t Row, int32_t Column) const {
  const TDSound& W = WorkingSound(Row);
  switch (Column) {
    case 0: return SoundEvent(Row).Name;
    case 1: return TranslateText(W.Enabled ? "Yes" : "No");
    case 2: return W.FileName;
    // Column 3, and any column above it, shows the length as minutes text.
    default: return MillisecondsToText(tdMinutes, -3, false, nfLocale, W.Length);
  }
}

bool TfSounds::CellStruckOut(int32_t Row, int32_t Column) const {
  const TDSound& W = WorkingSound(Row);
  // A disabled event strikes out its name; a missing file strikes out its file name.
  return (Column == 0 && !W.Enabled) || (Column == 2 && !W.Exists);
}

void TfSounds::RepaintList() {
  for (int32_t Row = 0; Row < FList->topLevelItemCount(); ++Row) {
    QTreeWidgetItem* Item = FList->topLevelItem(Row);
    for (int32_t Column = 0; Column < static_cast<int32_t>(SoundColumnCaptions.size()); ++Column) {
      Item->setText(Column, Q(CellText(Row, Column)));
      // Each cell gets a fresh copy of the list's font, so the strike-out is also removed once its
      // condition clears.
      QFont Font = FList->font();
      Font.setStrikeOut(CellStruckOut(Row, Column));
      Item->setFont(Column, Font);
    }
    // Only the Length column is right-aligned.
    Item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  }
}

std::vector<int32_t> TfSounds::SelectedRows() const {
  std::vector<int32_t> Rows;
  for (QTreeWidgetItem* Item : FList->selectedItems()) Rows.push_back(FList->indexOfTopLevelItem(Item));
  // Sorted ascending, so each command handles the rows top to bottom whatever order they were
  // selected in.
  std::sort(Rows.begin(), Rows.end());
  return Rows;
}

void TfSounds::UpdateMenu() {
  // -1 when there is no current item; both items are then disabled and unchecked.
  const int32_t Current = FList->indexOfTopLevelItem(FList->currentItem());
  const bool HasRow = Current >= 0;
  FItems[smEnable]->setEnabled(HasRow);
  FItems[smDisable]->setEnabled(HasRow);
  FItems[smEnable]->setChecked(HasRow && WorkingSound(Current).Enabled);
  FItems[smDisable]->setChecked(HasRow && !WorkingSound(Current).Enabled);
}

void TfSounds::Preview1Click() {
  for (int32_t Row : SelectedRows()) PreviewWorkingSound(Row);
}

void TfSounds::SetEnabled(bool Enabled) {
  for (int32_t Row : SelectedRows()) SetWorkingEnabled(Row, Enabled);
  RepaintList();
}

void TfSounds::SetFile(const std::string& FileName) {
  for (int32_t Row : SelectedRows()) SetWorkingFile(Row, FileName);
  RepaintList();
}

void TfSounds::SetDefault1Click() {
  // Each selected row gets the default file of its own event.
  for (int32_t Row : SelectedRows()) SetWorkingFile(Row, SoundEvent(Row).DefaultFileName);
  RepaintList();
}

// Stores an empty file name in every selected row.
void TfSounds::SetBeep1Click() { SetFile(""); }

void TfSounds::Select1Click() {
  const std::vector<int32_t> Rows = SelectedRows();
  // With no selection the user is not asked for a file.
  if (Rows.empty()) return;
  const std::string FileName = AskFileName();
  // An empty name (cancelled) leaves every row unchanged.
  if (FileName.empty()) return;
  for (int32_t Row : Rows) SelectWorkingFile(Row, FileName);
  RepaintList();
}

std::string TfSounds::OpenFileName() {
  QString Extensions;
  // Each extension becomes " *.ext"; the leading blank is trimmed when the filter is built below.
  for (const std::string& Ext : SoundFileExtensions()) Extensions += QString(" *.%1").arg(Q(Ext));
  const QString Filters = Translated("Sound Files") + " (" + Extensions.trimmed() + ");;" + Translated("Sound Wave") +
                          " (*.wav);;" + Translated("All Files") + " (*)";
  const int32_t Current = FList->indexOfTopLevelItem(FList->currentItem());
  // Opens at the current row's file, with its path expanded, when it has one; otherwise at the
  // sounds folder.
  const std::string Start = Current >= 0 && !WorkingSound(Current).FileName.empty()
                                ? ExpandPath(WorkingSound(Current).FileName)
                                : SoundsFolder();
  // QFileDialog returns an empty string on cancel, which Select1Click treats as no change.
  return QFileDialog::getOpenFileName(this, Translated("Select..."), Q(Start), Filters).toStdString();
}

// The states of the switches are applied together with the working copy.
void TfSounds::ButtonApplyClick() { ApplyWorkingSounds(FButtonSounds->isChecked(), FButtonMusic->isChecked()); }

void TfSounds::ButtonOKClick() {
  // Applies first, then closes, which hides the window and ends Execute.
  ButtonApplyClick();
  close();
}

TfSounds* SoundsDialog() { return GDialog; }

void InstallSoundsDialog() {
  // The hooks show the dialog, refill the open dialog and close the open dialog; the last two do
  // nothing when none is open.
  SetSoundsDialogHooks({ShowDialog, [] { if (GDialog != nullptr) GDialog->Init(); },
                        [] { if (GDialog != nullptr) GDialog->close(); }});
}
