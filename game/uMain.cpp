#include "game/uMain.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "files/uFiles.h"
#include "game/uBoardRender.h"
#include "game/uWordSearch.h"
#include "game/ufWords.h"
#include "localization/uDictionary.h"
#include "messages/uMessages.h"
#include "platform/gui/uClipboard.h"
#include "settings/uDIniFile.h"
#include "settings/uGetStr.h"
#include "settings/ufOptions.h"
#include "shell/uLogger.h"
#include "shell/uStartup.h"

namespace {

TSoundEventPlayer& SoundPlayer() {
  static TSoundEventPlayer player;
  return player;
}

TDocumentOpener& DocumentOpener() {
  static TDocumentOpener opener;
  return opener;
}

const std::string VorkleOptionsSection = "Vorkle Options";
const std::string GUIOptionsSection = "GUI Options";
const std::string PlayOptionsSection = "Play Options";

}  // namespace

// Room beside the text inside a panel.
constexpr int32_t PanelTextPadding = 4;

TStatusPanel::TStatusPanel(int32_t Width, bool Stretch, QWidget* Parent) : QWidget(Parent), FHintWidth(Width) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(Width, fontMetrics().height());
  if (Stretch) {
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

void TStatusPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  FShown = QString::fromStdString(Value);
  const int32_t Hint = std::max(minimumWidth(), fontMetrics().horizontalAdvance(FShown) + PanelTextPadding);
  if (Hint != FHintWidth) {
    FHintWidth = Hint;
    updateGeometry();
  }
  if (!isVisible()) return;
  FTextOnly = true;
  repaint();
  FTextOnly = false;
}

// The part of the window's background that lies under the panel, else the window colour.
void TStatusPanel::TakeBackground() {
  FBackground = QImage(size(), QImage::Format_RGB32);
  FBackground.fill(palette().color(QPalette::Window));
  auto* Form = dynamic_cast<TDForm*>(window());
  if (Form == nullptr || Form->BackBitmap().Empty()) return;
  const QPoint At = mapTo(Form, QPoint(0, 0));
  Form->BackBitmap().DrawToDC(&FBackground, -At.x(), -At.y());
}

void TStatusPanel::SetHighlighted(bool On) {
  if (On == FHighlighted) return;
  FHighlighted = On;
  update();
}

void TStatusPanel::paintEvent(QPaintEvent* /*Event*/) {
  if (!FTextOnly || FBackground.size() != size()) TakeBackground();
  QPainter Painter(this);
  if (FHighlighted)
    Painter.fillRect(rect(), palette().color(QPalette::Highlight));
  else
    Painter.drawImage(0, 0, FBackground);
  Painter.setPen(palette().color(FHighlighted ? QPalette::HighlightedText : QPalette::WindowText));
  Painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, FShown);
}

void SetSoundEventPlayer(TSoundEventPlayer Player) { SoundPlayer() = std::move(Player); }
void SetDocumentOpener(TDocumentOpener Opener) { DocumentOpener() = std::move(Opener); }

TfMain::TfMain(QWidget* Parent) : TDForm("fMain", Parent), FGame(*this) {
  SetCaption("Vorkle");
  BuildMenu();
  FDImage = new TDImage(this);
  FDImage->setObjectName("DImage");
  FDImage->SetDisplayMode(dmCustom);
  FDImage->SetZoom(1);
  FDImage->OnFill = [this](TDImage& Sender) {
    TBoardScene Scene = BoardScene(FGame);
    Scene.Rotation = FRotation;
    if (FFullScreen) {
      Scene.TimeText = FGame.RemainTimeText();
      Scene.TimeHighlighted = FGame.TimeHighlighted();
    }
    DrawBoard(Sender.Bitmap(), Scene);
  };
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName("StatusBar");
  // The panels are cut at the window's edge; they never widen the window. The last panel takes
  // the rest of the bar's width.
  FStatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The frame resizes the window; a size grip would take room from the last panel.
  FStatusBar->setSizeGripEnabled(false);
  for (size_t i = 0; i < FPanels.size(); ++i) {
    const bool Last = i + 1 == FPanels.size();
    FPanels[i] = new TStatusPanel(StatusPanelWidth, Last, FStatusBar);
    FPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    FStatusBar->addWidget(FPanels[i], Last ? 1 : 0);
  }
  // What the bar needs beside its panels (margins, spacing), measured while the panels still
  // have their least widths.
  FStatusBarExtra = FStatusBar->sizeHint().width() - static_cast<int32_t>(FPanels.size()) * StatusPanelWidth;
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->setMenuBar(FMainMenu1);
  Layout->addWidget(FDImage, 1);
  Layout->addWidget(FStatusBar);
  // The client area (board and status bar) below the menu bar has the design size.
  const int32_t MenuHeight = FMainMenu1->sizeHint().height();
  setMinimumSize(MinimumClientWidth, MinimumClientHeight + MenuHeight);
  resize(DesignClientWidth, DesignClientHeight + MenuHeight);

  FTimer.SetInterval(TVorkleGame::TimerInterval);
  FTimer.SetActiveOnly(true);
  FTimer.OnTimer = [this](TDTimer&) {
    FGame.TimerTimer();
    UpdateTimer();
  };

  RegisterDelayedCall(0, TProcedure::Of<&TfMain::RepaintBoard>(this));
  bool SizeStored = false, PlaceStored = false;
  if (TDIniFile* Ini = MainIni()) {
    SizeStored = Ini->ValueExists(Name(), "Width");
    PlaceStored = Ini->ValueExists(Name(), "Left");
    Ini->RegisterRW(TRWOptions::Of<&TfMain::RWMainOptions>(this));
    FRegistered = true;
  }
  FGame.ApplyOptions();
  // Without a stored size the window is wide enough for both status texts.
  if (!SizeStored) {
    int32_t Needed = FStatusBarExtra;
    for (const TStatusPanel* Panel : FPanels) Needed += Panel->sizeHint().width();
    resize(std::max(width(), Needed), height());
    if (!PlaceStored) Center();
  }
  FinishCreate();
}

TfMain::~TfMain() {
  if (FRegistered)
    if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TfMain::RWMainOptions>(this));
  RegisterDelayedCall(0, TProcedure{});
}

QAction* TfMain::AddItem(QMenu& Menu, const char* Name, const char* Caption, const QKeySequence& Shortcut,
                         void (TfMain::*Handler)()) {
  QAction* Item = Menu.addAction(QString::fromUtf8(Caption));
  Item->setObjectName(Name);
  Item->setShortcut(Shortcut);
  // The window holds the command too, so its key works while full screen hides the menu bar.
  addAction(Item);
  connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  return Item;
}

void TfMain::BuildMenu() {
  FMainMenu1 = new QMenuBar(this);
  FMainMenu1->setObjectName("MainMenu1");
  // "&" marks each caption's access key (Alt+F opens "File").
  QMenu* File1 = FMainMenu1->addMenu("&File");
  File1->setObjectName("File1");
  FNewGame1 = AddItem(*File1, "NewGame1", "&New Game", QKeySequence(Qt::CTRL | Qt::Key_N), &TfMain::NewGame1Click);
  FNewGame1->setCheckable(true);
  AddItem(*File1, "AbortGame1", "&Abort Game", {}, &TfMain::AbortGame1Click);
  AddItem(*File1, "PlayBoardCode1", "&Play Board Code...", {}, &TfMain::PlayBoardCode1Click);
  QMenu* Edit1 = FMainMenu1->addMenu("&Edit");
  Edit1->setObjectName("Edit1");
  AddItem(*Edit1, "Copy1", "Copy Board as &Text", {}, &TfMain::Copy1Click);
  AddItem(*Edit1, "CopyBoardAsImage1", "Copy Board as &Image", {}, &TfMain::CopyBoardAsImage1Click);
  AddItem(*Edit1, "CopyBoardCode1", "Copy Board &Code", {}, &TfMain::CopyBoardCode1Click);
  QMenu* View1 = FMainMenu1->addMenu("&View");
  View1->setObjectName("View1");
  FFullScreen1 = AddItem(*View1, "FullScreen1", "&Full Screen", QKeySequence(Qt::Key_F11), &TfMain::FullScreen1Click);
  FFullScreen1->setCheckable(true);
  AddItem(*View1, "RotateBoard1", "&Rotate Board", QKeySequence(Qt::CTRL | Qt::Key_R), &TfMain::RotateBoard1Click);
  FShowWords1 = AddItem(*View1, "ShowWords1", "Show &Words", QKeySequence(Qt::CTRL | Qt::Key_L), &TfMain::ShowWords1Click);
  FLeaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { FullScreen1Click(); });
  FLeaveFullScreen->setEnabled(false);
  // The option commands join this menu with their dialogs; the common items go here too.
  QMenu* Options1 = FMainMenu1->addMenu("&Options");
  Options1->setObjectName("Options1");
  AddItem(*Options1, "Settings1", "Vorkle &Settings...", QKeySequence(Qt::CTRL | Qt::Key_F12), &TfMain::Settings1Click);
  AddItem(*Options1, "SelectCubes1", "Select &Cubes...", {}, &TfMain::SelectCubes1Click);
  AddItem(*Options1, "GameTime1", "Game &Time...", {}, &TfMain::GameTime1Click);
  AddItem(*Options1, "GUISettings1", "G&UI Settings...", {}, &TfMain::GUISettings1Click);
  AddItem(*Options1, "PlaySettings1", "&Play Settings...", {}, &TfMain::PlaySettings1Click);
  QMenu* Help1 = FMainMenu1->addMenu("&Help");
  Help1->setObjectName("Help1");
  AddItem(*Help1, "Manual1", "&Manual", QKeySequence(Qt::Key_F1), &TfMain::Manual1Click);
}

std::string TfMain::StatusText(int32_t Panel) const {
  if (Panel < 0 || Panel >= static_cast<int32_t>(FPanels.size())) throw EFramework("Invalid panel index.");
  return FPanels[static_cast<size_t>(Panel)]->Text();
}

void TfMain::Settings1Click() {
  ShowOptions("Settings", FGame.GameOptions.data(), VorkleOptionCount,
              TemplateRefs<VorkleOptionCount>(std::span<const TVorkleTemplate>(FGame.Templates)),
              [this](int32_t Index) { FGame.OptionChanged(Index); }, FGame.GameParams.data());
}

void TfMain::GUISettings1Click() {
  ShowOptions("Settings", FGame.GUIOptions.data(), GUIOptionCount, {},
              [this](int32_t Index) { FGame.GUIOptionChanged(Index); }, FGame.GUIParams.data());
}

void TfMain::PlaySettings1Click() {
  ShowOptions("Settings", FGame.PlayOptions.data(), PlayOptionCount,
              TemplateRefs<PlayOptionCount>(std::span<const TPlayTemplate>(FGame.PlayTemplates)),
              [this](int32_t Index) { FGame.PlayOptionChanged(Index); }, FGame.PlayParams.data());
}

void TfMain::GameTime1Click() {
  EditOption(FGame.GameOptions[voGameTime], voGameTime, FGame.GameParams[voGameTime],
             [this](int32_t Index) { FGame.OptionChanged(Index); });
}

void TfMain::SelectCubes1Click() {
  EditOption(FGame.GameOptions[voCubesFileName], voCubesFileName, FGame.GameParams[voCubesFileName],
             [this](int32_t Index) { FGame.OptionChanged(Index); });
}

void TfMain::Copy1Click() { CopyTextToClipboard(FGame.Board.BoardText(FGame.Cubes)); }

void TfMain::CopyBoardAsImage1Click() { FDImage->ToClipboard(); }

void TfMain::CopyBoardCode1Click() {
  std::string Code;
  if (FGame.BoardCode(Code)) CopyTextToClipboard(Code);
}

void TfMain::PlayBoardCode1Click() {
  std::string Text;
  while (GetStr("Play Board Code", Text, "", false, 64))
    if (FGame.PlayBoardCode(Text) == pcPlayed) return;
}

void TfMain::Manual1Click() {
  const std::string Address = DeliveredFile(ManualFile);
  if (DocumentOpener())
    DocumentOpener()(Address);
  else
    LogAdd("No document opener for " + Address, mlWarning);
}

void TfMain::FullScreen1Click() {
  FFullScreen = !FFullScreen;
  FFullScreen1->setChecked(FFullScreen);
  FLeaveFullScreen->setEnabled(FFullScreen);
  FMainMenu1->setVisible(!FFullScreen);
  FStatusBar->setVisible(!FFullScreen);
  if (FFullScreen) {
    FNormalPlace = geometry();
    FNormalState = windowState();
    showFullScreen();
  } else {
    setWindowState(FNormalState);
    if (!(FNormalState & (Qt::WindowMaximized | Qt::WindowFullScreen))) setGeometry(FNormalPlace);
  }
  FDImage->Invalidate();
}

void TfMain::ShowWords1Click() {
  if (FGame.NewGame1Checked()) return;
  const TDictionary* Language = Dictionary();
  const std::string LanguageName =
      Language != nullptr ? Language->LanguageName(Language->LanguageIndex) : std::string(EnglishLanguageName);
  const std::string FileName = WordListFileName(FGame.PlayParams[poWordList].Str, LanguageName);
  TBoardWords Found;
  if (FindWordsWithList(FWordList, FileName, LanguageName, FGame.Board, FGame.Cubes, Found))
    ShowBoardWords(Found, FileName);
}

void TfMain::RotateBoard1Click() {
  FRotation = (FRotation + 1) % 4;
  FDImage->Invalidate();
}

void TfMain::RWMainOptions(bool Save) {
  TDIniFile* Ini = MainIni();
  if (Ini == nullptr) return;
  RWFormPos(*this, *Ini, Save);
  RWOptions(FGame.GameOptions.data(), VorkleOptionCount, FGame.GameParams.data(), Save, VorkleOptionsSection, *Ini);
  RWOptions(FGame.GUIOptions.data(), GUIOptionCount, FGame.GUIParams.data(), Save, GUIOptionsSection, *Ini);
  RWOptions(FGame.PlayOptions.data(), PlayOptionCount, FGame.PlayParams.data(), Save, PlayOptionsSection, *Ini);
}

void TfMain::RepaintBoard() { FDImage->Invalidate(); }

void TfMain::PlaySound(std::string_view EventName) {
  if (SoundPlayer())
    SoundPlayer()(EventName);
  else
    LogAdd("Sound event \"" + std::string(EventName) + "\"", mlDebug);
}

void TfMain::PlayGameOver() { PlaySound(GameOverEvent); }
void TfMain::PlayTimeWarning() { PlaySound(TimeWarningEvent); }
void TfMain::HighlightTime(bool On) {
  FPanels[RemainTimePanel]->SetHighlighted(On);
  if (FFullScreen) FDImage->Invalidate();
}

void TfMain::UpdateTimer() { FTimer.SetEnabled(FGame.NewGame1Checked() || DelayedCallsPending()); }

void TfMain::RequestRepaint() {
  RequestDelayedCall(0);
  FTimer.SetEnabled(true);
}
void TfMain::ProcessDelayedCalls() { ::ProcessDelayedCalls(); }
void TfMain::ResetTimer() {
  FTimer.SetEnabled(true);
  FTimer.Reset();
}
void TfMain::SetDelayed(bool Delayed) { ::SetDelayed(Delayed); }
void TfMain::CheckNewGame(bool Checked) {
  FNewGame1->setChecked(Checked);
  FShowWords1->setEnabled(!Checked);
}

void TfMain::SetStatusText(int32_t Panel, const std::string& Text) {
  if (Panel < 0 || Panel >= static_cast<int32_t>(FPanels.size())) throw EFramework("Invalid panel index.");
  TStatusPanel& Shown = *FPanels[static_cast<size_t>(Panel)];
  // Full screen shows the time in the board's picture.
  if (FFullScreen && Panel == RemainTimePanel && Shown.Text() != Text) FDImage->Invalidate();
  Shown.SetText(Text);
}

void TfMain::closeEvent(QCloseEvent* Event) {
  // Asked to end from outside (logout, a signal), nobody can answer the question.
  if (FGame.NewGame1Checked() && !EndRequested() && AskConfirmation("Abort Game?", MaskYesNo) != mbYes) {
    Event->ignore();
    return;
  }
  TDForm::closeEvent(Event);
}
