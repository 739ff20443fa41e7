#include "game/uMain.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "game/uBoardRender.h"
#include "messages/uMessages.h"
#include "platform/gui/uClipboard.h"
#include "settings/uDIniFile.h"
#include "settings/ufOptions.h"
#include "shell/uLogger.h"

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

}  // namespace

TStatusPanel::TStatusPanel(int32_t Width, QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(Width, fontMetrics().height());
}

void TStatusPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  FShown = QString::fromStdString(Value);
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

void TStatusPanel::paintEvent(QPaintEvent* /*Event*/) {
  if (!FTextOnly || FBackground.size() != size()) TakeBackground();
  QPainter Painter(this);
  Painter.drawImage(0, 0, FBackground);
  Painter.setPen(palette().color(QPalette::WindowText));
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
  FDImage->OnFill = [this](TDImage& Sender) { DrawBoard(Sender.Bitmap(), FGame); };
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName("StatusBar");
  // The panels keep their width and are cut at the window's edge; they never widen the window.
  FStatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (size_t i = 0; i < FPanels.size(); ++i) {
    FPanels[i] = new TStatusPanel(StatusPanelWidth, FStatusBar);
    FPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    FStatusBar->addWidget(FPanels[i]);
  }
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->setMenuBar(FMainMenu1);
  Layout->addWidget(FDImage, 1);
  Layout->addWidget(FStatusBar);
  // The client area (board and status bar) below the menu bar has the design size.
  resize(DesignClientWidth, DesignClientHeight + FMainMenu1->sizeHint().height());

  FTimer.SetInterval(TVorkleGame::TimerInterval);
  FTimer.SetActiveOnly(true);
  FTimer.OnTimer = [this](TDTimer&) { FGame.TimerTimer(); };

  RegisterDelayedCall(0, TProcedure::Of<&TfMain::RepaintBoard>(this));
  if (TDIniFile* Ini = MainIni()) {
    Ini->RegisterRW(TRWOptions::Of<&TfMain::RWMainOptions>(this));
    FRegistered = true;
  }
  FGame.ApplyOptions();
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
  connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
  return Item;
}

void TfMain::BuildMenu() {
  FMainMenu1 = new QMenuBar(this);
  FMainMenu1->setObjectName("MainMenu1");
  QMenu* File1 = FMainMenu1->addMenu("File");
  File1->setObjectName("File1");
  FNewGame1 = AddItem(*File1, "NewGame1", "New Game", QKeySequence(Qt::CTRL | Qt::Key_N), &TfMain::NewGame1Click);
  FNewGame1->setCheckable(true);
  AddItem(*File1, "AbortGame1", "Abort Game", {}, &TfMain::AbortGame1Click);
  QMenu* Edit1 = FMainMenu1->addMenu("Edit");
  Edit1->setObjectName("Edit1");
  AddItem(*Edit1, "Copy1", "Copy Board as Text", {}, &TfMain::Copy1Click);
  AddItem(*Edit1, "CopyBoardAsImage1", "Copy Board as Image", {}, &TfMain::CopyBoardAsImage1Click);
  // The option commands join this menu with their dialogs; the common items go here too.
  QMenu* Options1 = FMainMenu1->addMenu("Options");
  Options1->setObjectName("Options1");
  AddItem(*Options1, "Settings1", "Vorkle Settings...", QKeySequence(Qt::CTRL | Qt::Key_F12), &TfMain::Settings1Click);
  AddItem(*Options1, "SelectCubes1", "Select Cubes...", {}, &TfMain::SelectCubes1Click);
  AddItem(*Options1, "GameTime1", "Game Time...", {}, &TfMain::GameTime1Click);
  AddItem(*Options1, "GUISettings1", "GUI Settings...", {}, &TfMain::GUISettings1Click);
  QMenu* Help1 = FMainMenu1->addMenu("Help");
  Help1->setObjectName("Help1");
  AddItem(*Help1, "Manual1", "Manual", QKeySequence(Qt::Key_F1), &TfMain::Manual1Click);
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

void TfMain::Manual1Click() {
  const std::string Address(ManualAddress);
  if (DocumentOpener())
    DocumentOpener()(Address);
  else
    LogAdd("No document opener for " + Address, mlWarning);
}

void TfMain::RWMainOptions(bool Save) {
  TDIniFile* Ini = MainIni();
  if (Ini == nullptr) return;
  RWFormPos(*this, *Ini, Save);
  RWOptions(FGame.GameOptions.data(), VorkleOptionCount, FGame.GameParams.data(), Save, VorkleOptionsSection, *Ini);
  RWOptions(FGame.GUIOptions.data(), GUIOptionCount, FGame.GUIParams.data(), Save, GUIOptionsSection, *Ini);
}

void TfMain::RepaintBoard() { FDImage->Invalidate(); }

void TfMain::PlayGameOver() {
  if (SoundPlayer())
    SoundPlayer()(GameOverEvent);
  else
    LogAdd("Sound event \"" + std::string(GameOverEvent) + "\"", mlDebug);
}

void TfMain::RequestRepaint() { RequestDelayedCall(0); }
void TfMain::ProcessDelayedCalls() { ::ProcessDelayedCalls(); }
void TfMain::ResetTimer() { FTimer.Reset(); }
void TfMain::SetDelayed(bool Delayed) { ::SetDelayed(Delayed); }
void TfMain::CheckNewGame(bool Checked) { FNewGame1->setChecked(Checked); }

void TfMain::SetStatusText(int32_t Panel, const std::string& Text) {
  if (Panel < 0 || Panel >= static_cast<int32_t>(FPanels.size())) throw EFramework("Invalid panel index.");
  FPanels[static_cast<size_t>(Panel)]->SetText(Text);
}

void TfMain::closeEvent(QCloseEvent* Event) {
  if (FGame.NewGame1Checked() && AskConfirmation("Abort Game?", MaskYesNo) != mbYes) {
    Event->ignore();
    return;
  }
  TDForm::closeEvent(Event);
}
