/*
 * Runs the main window of a word game on a board of lettered squares: a menu whose commands also
 * work while the menu bar is hidden, a board picture, a status bar of panels and, during typed
 * play, a word entry with a found-words list. TfMain drives FGame and is called back by it
 * (GameStarted, CheckNewGame, SetStatusText, HighlightTime, the sound and timer hooks). Typed
 * letters, mouse traces and the keyboard cursor all end in a board path that MarkSquares draws;
 * SubmitEntry or a released trace hands the word to FTypedPlay, and ShowSubmission reports it. At
 * a game's end EndTypedGame builds the results and stores them in the history, or passes them to
 * the network game. Options travel through the main ini file via RWMainOptions, and FTimer ticks
 * while a game runs or delayed calls wait.
 */
#include "game/uMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "game/uBoardRender.h"
#include "game/uWordSearch.h"
#include "game/ufResults.h"
#include "game/ufStatistics.h"
#include "game/uBoardCode.h"
#include "game/uMainAccess.h"
#include "game/ufWords.h"
#include "localization/uDictionary.h"
#include "messages/uMessages.h"
#include "platform/gui/uClipboard.h"
#include "platform/uEnvironment.h"
#include "settings/uDIniFile.h"
#include "widgets/uGetStr.h"
#include "widgets/ufOptions.h"
#include "foundation/uLogger.h"
#include "shell/uStartup.h"

namespace {

// Function-local static created on first use; SetSoundEventPlayer replaces it, and PlaySound calls
// it or logs when it is empty.
TSoundEventPlayer& SoundPlayer() {
  static TSoundEventPlayer player;
  return player;
}

// Same pattern for opening the manual; Manual1Click logs a warning when no opener was set.
TDocumentOpener& DocumentOpener() {
  static TDocumentOpener opener;
  return opener;
}

// Ini sections, one per option group; RWMainOptions uses the same names for reading and for
// writing.
const std::string VorkleOptionsSection = "Vorkle Options";
const std::string GUIOptionsSection = "GUI Options";
const std::string PlayOptionsSection = "Play Options";

// The found words' list beside the board, and how much larger full screen shows the typed-play
// controls' type.
constexpr int32_t FoundListWidth = 120;
// Full screen multiplies both the typed-play controls' font size and the found list's width, e.g.
// 120 becomes 240 pixels.
constexpr int32_t FullScreenTypeScale = 2;

}  // namespace

// Room beside the text inside a panel.
constexpr int32_t PanelTextPadding = 4;

// setFixedSize makes Width both the least and the greatest width; a stretching panel then lifts
// only the greatest, so the status bar's stretch factor can widen it while its minimum stays
// Width. FHintWidth starts at Width and is grown by SetText.
TStatusPanel::TStatusPanel(int32_t Width, bool Stretch, QWidget* Parent) : QWidget(Parent), FHintWidth(Width) {
  // Opaque painting: paintEvent covers every pixel itself, with the background copy or the
  // highlight fill, so Qt need not clear the panel first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(Width, fontMetrics().height());
  if (Stretch) {
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
}

// Equal text returns at once, so repeated timer updates cost nothing. The hint is the text's width
// plus padding but never below the minimum width; e.g. minimum 100 and text 150 wide give 154.
// Only a changed hint calls updateGeometry, so the layout is not redone for every new text.
void TStatusPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  FShown = QString::fromStdString(Value);
  setAccessibleName(FShown);  // what assistive technology reads, told at once
  const int32_t Hint = std::max(minimumWidth(), fontMetrics().horizontalAdvance(FShown) + PanelTextPadding);
  if (Hint != FHintWidth) {
    FHintWidth = Hint;
    updateGeometry();
  }
  if (!isVisible()) return;
  // FTextOnly is true only during this synchronous repaint, so paintEvent keeps the stored
  // background here, while paints from resizing or exposure take a fresh copy.
  FTextOnly = true;
  repaint();
  FTextOnly = false;
}

// The part of the window's background that lies under the panel, else the window colour.
void TStatusPanel::TakeBackground() {
  // The window colour fills the image first, so it is complete even without a TDForm or with an
  // empty back bitmap.
  FBackground = QImage(size(), QImage::Format_RGB32);
  FBackground.fill(palette().color(QPalette::Window));
  auto* Form = dynamic_cast<TDForm*>(window());
  if (Form == nullptr || Form->BackBitmap().Empty()) return;
  // Drawing the form's bitmap at the negated panel position puts the part under the panel at
  // (0,0); a panel at (10,300) in the form draws the bitmap at (-10,-300).
  const QPoint At = mapTo(Form, QPoint(0, 0));
  Form->BackBitmap().DrawToDC(&FBackground, -At.x(), -At.y());
}

// Only a real change schedules a paint; update is queued, unlike SetText's immediate repaint, and
// that later paint takes a fresh background.
void TStatusPanel::SetHighlighted(bool On) {
  if (On == FHighlighted) return;
  FHighlighted = On;
  update();
}

void TStatusPanel::paintEvent(QPaintEvent* /*Event*/) {
  // A normal paint always retakes the background; a text-only paint retakes it only when the
  // panel's size no longer matches the stored image.
  if (!FTextOnly || FBackground.size() != size()) TakeBackground();
  QPainter Painter(this);
  if (FHighlighted)
    Painter.fillRect(rect(), palette().color(QPalette::Highlight));
  else
    Painter.drawImage(0, 0, FBackground);
  Painter.setPen(palette().color(FHighlighted ? QPalette::HighlightedText : QPalette::WindowText));
  Painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, FShown);
}

// The hooks live in function-local statics, so each TfMain shares the one player and the one
// opener.
void SetSoundEventPlayer(TSoundEventPlayer Player) { SoundPlayer() = std::move(Player); }
void SetDocumentOpener(TDocumentOpener Opener) { DocumentOpener() = std::move(Opener); }

// Order matters: BuildMenu creates FMainMenu1, which the layout and the minimum size use below.
// FGame gets *this so the game can call back into this window.
TfMain::TfMain(QWidget* Parent) : TDForm("fMain", Parent), FGame(*this) {
  SetCaption("Vorkle");
  BuildMenu();
  FDImage = new TDImage(this);
  FDImage->setObjectName("DImage");
  FDImage->SetDisplayMode(dmCustom);
  FDImage->SetZoom(1);
  // Every fill redraws the whole bitmap from CurrentScene; ShowMarks uses the painter's Update to
  // redraw only the changed parts.
  FDImage->OnFill = [this](TDImage& Sender) { FBoardPainter.Draw(Sender.Bitmap(), CurrentScene()); };
  // eventFilter receives the board's mouse, key and focus events; the entry and the found list are
  // filtered in the same way.
  FDImage->installEventFilter(this);
  FWordEntry = new QLineEdit(this);
  FWordEntry->setObjectName("WordEntry");
  FWordEntry->setPlaceholderText(QString::fromStdString(TranslateText("Type a word and press Return")));
  FWordEntry->installEventFilter(this);
  // textEdited fires only for the user's edits, not for setText or clear, so WordEntryEdited's own
  // setText calls do not call it again.
  connect(FWordEntry, &QLineEdit::textEdited, this, [this](const QString& Text) { WordEntryEdited(Text); });
  connect(FWordEntry, &QLineEdit::returnPressed, this, [this] { SubmitEntry(); });
  FFoundList = MakeWordList(this, "FoundList", {}, false);  // no dialog during a game
  // Tab reaches the list (letters typed there go on in the entry); the word clicked or chosen
  // with the arrow keys shows its path.
  FFoundList->setFocusPolicy(Qt::TabFocus);
  FFoundList->installEventFilter(this);
  FFoundList->setFixedWidth(FoundListWidth);
  // The item's first column holds the word, and its path from FTypedPlay is marked; a null item,
  // as when the list is cleared, leaves the marks alone.
  const auto MarkFound = [this](QTreeWidgetItem* Item) {
    if (Item != nullptr) MarkSquares(FTypedPlay.FindPath(Item->text(0).toStdString()));
  };
  connect(FFoundList, &QTreeWidget::itemClicked, this, MarkFound);
  connect(FFoundList, &QTreeWidget::currentItemChanged, this, MarkFound);
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName("StatusBar");
  // The panels are cut at the window's edge; they never widen the window. The last panel takes
  // the rest of the bar's width.
  FStatusBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The frame resizes the window; a size grip would take room from the last panel.
  FStatusBar->setSizeGripEnabled(false);
  // Each panel starts at StatusPanelWidth; only the last stretches and gets stretch factor 1, so
  // it takes whatever width is left.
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
  // setMenuBar places the menu above every other item of the layout.
  Layout->setMenuBar(FMainMenu1);
  // The found words lie beside the board and the entry under it; both are hidden (and take no
  // room) unless a game of typed play runs.
  auto* BoardRow = new QHBoxLayout();
  BoardRow->setContentsMargins(0, 0, 0, 0);
  BoardRow->setSpacing(0);
  // Stretch 1 here and on the row below gives all spare room to the board; the found list keeps
  // its fixed width.
  BoardRow->addWidget(FDImage, 1);
  BoardRow->addWidget(FFoundList);
  Layout->addLayout(BoardRow, 1);
  Layout->addWidget(FWordEntry);
  Layout->addWidget(FStatusBar);
  FWordEntry->hide();
  FFoundList->hide();
  // Tab goes from the entry to the board (for the cursor) and on to the found words.
  setTabOrder(FWordEntry, FDImage);
  setTabOrder(FDImage, FFoundList);
  // The client area (board and status bar) below the menu bar has the design size.
  const int32_t MenuHeight = FMainMenu1->sizeHint().height();
  // Minimum and design sizes are for the client area, so the menu bar's height is added on top of
  // each.
  setMinimumSize(MinimumClientWidth, MinimumClientHeight + MenuHeight);
  resize(DesignClientWidth, DesignClientHeight + MenuHeight);

  // Each tick advances the game clock, then UpdateTimer decides whether the timer keeps running.
  FTimer.SetInterval(TVorkleGame::TimerInterval);
  FTimer.SetActiveOnly(true);
  FTimer.OnTimer = [this](TDTimer&) {
    FGame.TimerTimer();
    UpdateTimer();
  };

  // Delayed-call slot 0 repaints the board; RequestRepaint asks for it and the destructor empties
  // it.
  RegisterDelayedCall(0, TProcedure::Of<&TfMain::RepaintBoard>(this));
  bool SizeStored = false, PlaceStored = false;
  // Whether the ini already holds a width and a left edge decides below whether the window is
  // sized and centred here. FRegistered lets the destructor unregister only what was registered.
  if (TDIniFile* Ini = MainIni()) {
    SizeStored = Ini->ValueExists(Name(), "Width");
    PlaceStored = Ini->ValueExists(Name(), "Left");
    Ini->RegisterRW(TRWOptions::Of<&TfMain::RWMainOptions>(this));
    FRegistered = true;
  }
  FGame.ApplyOptions();
  // Without a stored size the window is wide enough for both status texts.
  if (!SizeStored) {
    // Needed is the bar's extra plus each panel's size hint; extra 10 and hints 100 and 250 need
    // 360. The window only grows to it, never shrinks.
    int32_t Needed = FStatusBarExtra;
    for (const TStatusPanel* Panel : FPanels) Needed += Panel->sizeHint().width();
    resize(std::max(width(), Needed), height());
    // Centred only when neither size nor position came from the ini.
    if (!PlaceStored) Center();
  }
  InstallMainAccessibility(*this);
  FinishCreate();
}

// Unregisters with the same member and object that the constructor registered, only if that
// happened; slot 0 then gets an empty procedure in place of RepaintBoard.
TfMain::~TfMain() {
  if (FRegistered)
    if (TDIniFile* Ini = MainIni()) Ini->UnregisterRW(TRWOptions::Of<&TfMain::RWMainOptions>(this));
  RegisterDelayedCall(0, TProcedure{});
}

// Handler is a pointer to a member of TfMain, called on this window whenever the action fires.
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
  // Checkable so CheckNewGame can show whether a game is running.
  FNewGame1->setCheckable(true);
  AddItem(*File1, "AbortGame1", "&Abort Game", {}, &TfMain::AbortGame1Click);
  AddItem(*File1, "PlayBoardCode1", "&Play Board Code...", {}, &TfMain::PlayBoardCode1Click);
  AddItem(*File1, "BoardOfTheDay1", "Board of the &Day", QKeySequence(Qt::CTRL | Qt::Key_D), &TfMain::BoardOfTheDay1Click);
  AddItem(*File1, "HostNetworkGame1", "&Host Network Game...", {}, &TfMain::HostNetworkGame1Click);
  AddItem(*File1, "JoinNetworkGame1", "&Join Network Game...", {}, &TfMain::JoinNetworkGame1Click);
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
  AddItem(*View1, "Statistics1", "&Statistics...", {}, &TfMain::Statistics1Click);
  FGameResults1 = AddItem(*View1, "GameResults1", "&Game Results", QKeySequence(Qt::CTRL | Qt::Key_G),
                          &TfMain::GameResults1Click);
  // Disabled until EndTypedGame has results; GameStarted disables it again.
  FGameResults1->setEnabled(false);
  // Enabled only while full screen is on (FullScreen1Click). eventFilter accepts Escape's
  // ShortcutOverride while the entry holds text, so that Escape empties the entry instead.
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
  // Out-of-range indexes throw EFramework, under the same rule SetStatusText keeps.
  if (Panel < 0 || Panel >= static_cast<int32_t>(FPanels.size())) throw EFramework("Invalid panel index.");
  return FPanels[static_cast<size_t>(Panel)]->Text();
}

void TfMain::Settings1Click() {
  // The dialog edits FGame's option and parameter arrays in place; each change reports its index
  // to FGame.OptionChanged.
  ShowOptions("Vorkle Settings", FGame.GameOptions.data(), VorkleOptionCount,
              TemplateRefs<VorkleOptionCount>(std::span<const TVorkleTemplate>(FGame.Templates)),
              [this](int32_t Index) { FGame.OptionChanged(Index); }, FGame.GameParams.data());
}

void TfMain::GUISettings1Click() {
  ShowOptions("GUI Settings", FGame.GUIOptions.data(), GUIOptionCount, {},
              [this](int32_t Index) { FGame.GUIOptionChanged(Index); }, FGame.GUIParams.data());
}

void TfMain::PlaySettings1Click() {
  ShowOptions("Play Settings", FGame.PlayOptions.data(), PlayOptionCount,
              TemplateRefs<PlayOptionCount>(std::span<const TPlayTemplate>(FGame.PlayTemplates)),
              [this](int32_t Index) { FGame.PlayOptionChanged(Index); }, FGame.PlayParams.data());
}

void TfMain::GameTime1Click() {
  // Edits just the one option of the game group, with the same change callback as the full
  // settings dialog.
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
  // Copied only when BoardCode reports success; otherwise the clipboard is left as it was.
  if (FGame.BoardCode(Code)) CopyTextToClipboard(Code);
}

void TfMain::PlayBoardCode1Click() {
  std::string Text;
  // The dialog repeats until a code is played or the user cancels; Text keeps the last entry, so a
  // refused code can be corrected.
  while (GetStr("Play Board Code", Text, "", false, 64))
    if (FGame.PlayBoardCode(Text) == pcPlayed) return;
}

void TfMain::Manual1Click() {
  // The manual's path is the program folder followed by ManualFile.
  const std::string Address = ProgramFolder() + std::string(ManualFile);
  if (DocumentOpener())
    DocumentOpener()(Address);
  else
    LogAdd("No document opener for " + Address, mlWarning);
}

void TfMain::FullScreen1Click() {
  // The menu and status bars hide in full screen, where the time is drawn on the board instead.
  FFullScreen = !FFullScreen;
  FFullScreen1->setChecked(FFullScreen);
  FLeaveFullScreen->setEnabled(FFullScreen);
  FMainMenu1->setVisible(!FFullScreen);
  FStatusBar->setVisible(!FFullScreen);
  if (FFullScreen) {
    // The window's place and state are saved before going full screen; on the way back the place
    // is set again only for a plain window, since a maximized or full-screen state sets its own
    // geometry.
    FNormalPlace = geometry();
    FNormalState = windowState();
    showFullScreen();
  } else {
    setWindowState(FNormalState);
    if (!(FNormalState & (Qt::WindowMaximized | Qt::WindowFullScreen))) setGeometry(FNormalPlace);
  }
  // Reapplies the controls' font scale and the list's width for the new mode; outside typed play
  // they stay hidden.
  if (TypedGame()) ShowTypedControls(true);
  FDImage->Invalidate();
}

std::string TfMain::LanguageName() const {
  const TDictionary* Language = Dictionary();
  // Without a dictionary the English name is used, so word-list lookups still get a language.
  return Language != nullptr ? Language->LanguageName(Language->LanguageIndex) : std::string(EnglishLanguageName);
}

void TfMain::ShowWords1Click() {
  // Returns while a game runs, so the board's words cannot be shown during play even if the
  // command is called some other way.
  if (FGame.NewGame1Checked()) return;
  const std::string Language = LanguageName();
  const std::string FileName = WordListFileName(FGame.PlayParams[poWordList].Str, Language);
  TBoardWords Found;
  // FWordList is shared with typed play and network games, so a list loaded here may serve them
  // too.
  if (FindWordsWithList(FWordList, FileName, Language, FGame.Board, FGame.Cubes, Found))
    ShowBoardWords(Found, FileName);
}

TBoardScene TfMain::CurrentScene() const {
  // The game's scene plus this window's state: rotation, the time text only in full screen, the
  // marked path by pointer to FMarked, and the cursor only while a typed game runs and the board
  // has the keyboard.
  TBoardScene Scene = BoardScene(FGame);
  Scene.Rotation = FRotation;
  if (FFullScreen) {
    Scene.TimeText = FGame.RemainTimeText();
    Scene.TimeHighlighted = FGame.TimeHighlighted();
  }
  Scene.Selected = &FMarked;
  if (TypedGame() && FDImage->hasFocus()) Scene.Cursor = FCursor;
  return Scene;
}

int32_t TfMain::BoardSquareAt(int32_t X, int32_t Y, bool Inner) const {
  // The board picture may have more pixels than the control has points (a scaled display).
  const TDBitmap& Bitmap = FDImage->Bitmap();
  // Returns -1 without a picture or with a control of no size, which also keeps the divisions
  // below from dividing by zero.
  if (Bitmap.Empty() || FDImage->width() <= 0 || FDImage->height() <= 0) return -1;
  // Control points scale to bitmap pixels: a control 300 wide over a bitmap 600 wide maps X=150 to
  // pixel 300.
  return SquareAt(CurrentScene(), Bitmap.Width(), Bitmap.Height(), X * Bitmap.Width() / FDImage->width(),
                  Y * Bitmap.Height() / FDImage->height(), Inner);
}

QRect TfMain::BoardSquareRect(int32_t Square) const {
  const TDBitmap& Bitmap = FDImage->Bitmap();
  if (Bitmap.Empty()) return {};
  const TRect B = SquareBounds(CurrentScene(), Bitmap.Width(), Bitmap.Height(), Square);
  // Right < Left marks a square with no bounds; an empty rectangle is returned.
  if (B.Right < B.Left) return {};
  // The picture's pixels to the control's points, as BoardSquareAt scales the other way.
  const int32_t W = FDImage->width(), H = FDImage->height();
  // Right and bottom are inclusive: bitmap 600 and control 300 turn pixels 100..199 into points
  // 50..99.
  return QRect(QPoint(B.Left * W / Bitmap.Width(), B.Top * H / Bitmap.Height()),
               QPoint((B.Right + 1) * W / Bitmap.Width() - 1, (B.Bottom + 1) * H / Bitmap.Height() - 1));
}

void TfMain::MarkSquares(TBoardPath Path) {
  // An equal path returns at once, so repeated marks cause no redraw and no accessibility notice.
  if (Path == FMarked) return;
  FMarked = std::move(Path);
  ShowMarks();
  BoardAccessChanged(*this);
}

void TfMain::ShowMarks() {
  // A fill on its way draws the whole picture anyway; the frame rate is drawn over it.
  if (FDImage->NeedFill() || FDImage->Bitmap().Empty() || FDImage->DrawFPS()) {
    FDImage->Invalidate();
    return;
  }
  // Only the rectangles the painter reports as changed are pushed to the control.
  for (const TRect& Changed : FBoardPainter.Update(FDImage->Bitmap(), CurrentScene())) FDImage->UpdateArea(Changed);
}

void TfMain::GameStarted() {
  // BoardOfTheDay1Click sets FPendingDay before playing; taking and emptying it here tags only
  // that one game with the day.
  FGameDay = std::exchange(FPendingDay, std::string());
  if (const auto Results = ResultsDialog(); Results != nullptr) Results->CloseWith(false);
  MarkSquares({});
  FFoundList->clear();
  FWordEntry->clear();
  FEntryText.clear();
  FEntryPath.clear();
  FCursor = 0;
  FTracing = false;
  FGameResults1->setEnabled(false);
  // Typed play is off when poTypeWords is 0: typed play is finished and the controls are hidden.
  if (FGame.PlayParams[poTypeWords].Num == 0) {
    FTypedPlay.Finish();
    ShowTypedControls(false);
    return;
  }
  // Without a word list the game runs on, refusing every word. The reason shows in the status
  // bar, so no dialog takes the game's first seconds; a file that exists but cannot be read is
  // reported by its load, once in a run.
  const std::string Language = LanguageName();
  const std::string FileName = WordListFileName(FGame.PlayParams[poWordList].Str, Language);
  // A file already known to be unreadable is not tried again in this run, so its failure is
  // reported only once.
  const TWordListState State = FileName == FUnreadableWordList ? wlUnreadable : PrepareWordList(FWordList, FileName, Language, true);
  if (State == wlUnreadable) FUnreadableWordList = FileName;
  // Without a loaded list FTypedPlay starts with no list at all.
  FTypedPlay.Start(FGame.Board, FGame.Cubes, State == wlLoaded ? &FWordList : nullptr);
  const std::string Warning = WordListWarning(State, FileName, Language);
  // The board panel shows a 0 score, or the list's warning when there is one.
  SetStatusText(BoardPanel, Warning.empty() ? ScoreText(0, 0) : Warning);
  ShowTypedControls(true);
  FWordEntry->setFocus();
}

void TfMain::ShowTypedControls(bool Show) {
  QFont Font = font();
  if (FFullScreen) {
    // The window's type may be sized in points or in pixels.
    if (Font.pointSizeF() > 0)
      Font.setPointSizeF(Font.pointSizeF() * FullScreenTypeScale);
    else
      Font.setPixelSize(Font.pixelSize() * FullScreenTypeScale);
  }
  for (QWidget* Control : {static_cast<QWidget*>(FWordEntry), static_cast<QWidget*>(FFoundList)}) {
    Control->setFont(Font);
    Control->setVisible(Show);
  }
  FFoundList->setFixedWidth(FFullScreen ? FoundListWidth * FullScreenTypeScale : FoundListWidth);
}

void TfMain::WordEntryEdited(const QString& Text) {
  // EntryText filters the typed text: refused input puts back the last accepted letters
  // (FEntryText) and explains why; accepted letters may differ from the typing and are written
  // back only then.
  const TEntryText Entry = FTypedPlay.EntryText(Text.toStdString());
  if (Entry.Refused) {
    FWordEntry->setText(QString::fromStdString(FEntryText));
    SetStatusText(BoardPanel, TranslateText("Only letters can be typed."));
    return;
  }
  if (Entry.Letters != Text.toStdString()) FWordEntry->setText(QString::fromStdString(Entry.Letters));
  FEntryText = Entry.Letters;
  FEntryPath = FTypedPlay.FindPath(FEntryText);
  // Letters without a path show at once in the error colour.
  QPalette Colors = FWordEntry->palette();
  // Red only when there are letters and no path for them.
  Colors.setColor(QPalette::Text, !FEntryText.empty() && FEntryPath.empty() ? QColor(Qt::red) : palette().color(QPalette::Text));
  FWordEntry->setPalette(Colors);
  MarkSquares(FEntryPath);
  // The running score replaces any earlier refusal message in the status bar.
  SetStatusText(BoardPanel, ScoreText(FTypedPlay.Points(), static_cast<int32_t>(FTypedPlay.Found().size())));
}

// Both terms are in the unit of GameParams[voGameTime].Num (milliseconds, as StoreGame divides by
// 1000): 180000 with 150000 remaining gives 30000.
int32_t TfMain::ElapsedTime() const { return FGame.GameParams[voGameTime].Num - FGame.RemainTime(); }

void TfMain::SubmitEntry() {
  // An empty entry submits nothing.
  if (FEntryText.empty()) return;
  // A path built on the board counts as built; typed letters take the path found for them.
  const TWordRefusal Refusal = FEntryPath.empty() ? FTypedPlay.Submit(FEntryText, ElapsedTime())
                                                  : FTypedPlay.SubmitPath(FEntryPath, ElapsedTime());
  // clear emits no textEdited, so WordEntryEdited is called by hand to empty the path, marks and
  // colour; ShowSubmission then writes the status.
  FWordEntry->clear();
  WordEntryEdited({});
  ShowSubmission(Refusal);
}

void TfMain::ShowSubmission(TWordRefusal Refusal) {
  // A refusal indexes WordRefusalTexts, plays the reject sound and adds nothing.
  if (Refusal != wrNone) {
    SetStatusText(BoardPanel, TranslateText(std::string(WordRefusalTexts[Refusal])));
    PlaySound(WordRejectedEvent);
    return;
  }
  // The accepted word is the last one in Found; it goes to the network game if there is one, and
  // to the top of the list.
  const TTypedWord& Word = FTypedPlay.Found().back();
  if (FNetGame) FNetGame->WordFound(Word.Word, Word.TimeFound);
  FFoundList->insertTopLevelItem(0, WordItem(Word.Word, Word.Points));  // newest on top
  SetStatusText(BoardPanel, ScoreText(FTypedPlay.Points(), static_cast<int32_t>(FTypedPlay.Found().size())));
  PlaySound(WordAcceptedEvent);
}

void TfMain::EndTypedGame() {
  // Typed play finishes first; the results are then measured against every word the list finds on
  // the board, or none without a list.
  FTypedPlay.Finish();
  FTracing = false;
  FWordEntry->clear();
  FEntryText.clear();
  FEntryPath.clear();
  ShowTypedControls(false);
  MarkSquares({});
  const TBoardWords Words =
      FTypedPlay.List() != nullptr ? FindBoardWords(FGame.Board, FGame.Cubes, *FTypedPlay.List()) : TBoardWords{};
  const TGameResults Results = FTypedPlay.Results(Words);
  StoreGame(Results);
  if (FNetGame && FNetGame->Playing()) {
    // The network game's window shows the shared results; the options return to the player's.
    FGame.GameParams[voGameTime].Num = std::exchange(FSavedGameTime, -1);
    FGame.PlayParams[poTypeWords].Num = FSavedTypeWords;
    std::vector<std::string> Found;
    for (const TTypedWord& Word : Results.Found) Found.push_back(Word.Word);
    FNetGame->GameEnded(Found);
    return;
  }
  // Picking a word in the results marks its path on the board.
  ShowGameResults(Results, [this](const std::string& Word) { MarkSquares(FTypedPlay.FindPath(Word)); });
  FGameResults1->setEnabled(true);
}

THistory& TfMain::History() {
  // Opened on first use, and only while closed with no file name.
  if (FHistory.State() == hsClosed && FHistory.FileName().empty()) FHistory.Open(HistoryFile());
  return FHistory;
}

void TfMain::StoreGame(const TGameResults& Results) {
  // Time still remaining means the game was aborted; an aborted game with no words is not stored.
  const bool Aborted = FGame.RemainTime() > 0;
  if (Aborted && Results.Found.empty()) return;
  THistoryGame Game;
  Game.Played = HistoryTimeNow();
  const TBoard& Board = FGame.Board;
  // Only a dealt board has a board code.
  if (Board.Dealt) Game.BoardCode = BoardCodeText({Board.BoardWidth, Board.BoardHeight, Board.DealtSetId, Board.Seed});
  Game.CubeSet = FGame.GameParams[voCubesFileName].Str;
  Game.Width = Board.BoardWidth;
  Game.Height = Board.BoardHeight;
  // Stored in seconds: 180000 becomes 180.0, and each word's time likewise.
  Game.GameTime = FGame.GameParams[voGameTime].Num / 1000.0;
  Game.Language = LanguageName();
  Game.WordList = FTypedPlay.List() != nullptr ? FTypedPlay.List()->FileName() : std::string();
  for (const TTypedWord& Word : Results.Found) Game.Words.push_back({Word.Word, Word.Points, Word.TimeFound / 1000.0});
  Game.Score = Results.Points;
  Game.PossibleWords = Results.ListWords;
  Game.PossiblePoints = Results.ListPoints;
  Game.Aborted = Aborted;
  Game.Day = FGameDay;
  // A network game is stored when its results with the players arrive.
  if (FNetGame && FNetGame->Playing()) {
    // FLastGame keeps the game until StoreNetGame adds the players' results.
    FLastGame = Game;
    return;
  }
  // The first failed write tells the user; the game goes on in any case.
  History().Add(Game);
}

TNetGame& TfMain::NetGame() {
  // Created on first use and kept for the window's life.
  if (!FNetGame) FNetGame = std::make_unique<TNetGame>(*this);
  return *FNetGame;
}

void TfMain::HostNetworkGame1Click() { NetGame().Host(DefaultNetPort, "", 0); }

void TfMain::JoinNetworkGame1Click() { NetGame().JoinDialog(PlayerName(), ""); }

std::string TfMain::PlayerName() const {
  // The USER environment value is cut to MaxNetNameLength characters; an invalid or empty name
  // becomes the translated "Player".
  std::string Name = EnvironmentValue("USER").value_or("");
  CutToCharacters(Name, MaxNetNameLength);
  return IsValidNetName(Name) ? Name : TranslateText("Player");
}

const TWordList* TfMain::NetWordList() {
  const std::string Language = LanguageName();
  const std::string FileName = WordListFileName(FGame.PlayParams[poWordList].Str, Language);
  // The same list file as typed play; nullptr unless it loads.
  return PrepareWordList(FWordList, FileName, Language, true) == wlLoaded ? &FWordList : nullptr;
}

bool TfMain::StartNetGame(const std::string& Code, int32_t GameTime) {
  // A running game is aborted first. The game time arrives in seconds and is stored times 1000,
  // and typed play is forced on.
  if (FGame.NewGame1Checked()) FGame.AbortGame1Click();
  const int32_t SavedTime = FGame.GameParams[voGameTime].Num;
  const int32_t SavedTypeWords = FGame.PlayParams[poTypeWords].Num;
  FGame.GameParams[voGameTime].Num = GameTime * 1000;
  FGame.PlayParams[poTypeWords].Num = 1;
  // On success the player's own values wait in FSavedGameTime and FSavedTypeWords until
  // EndTypedGame restores them; on failure they are restored at once.
  if (FGame.PlayBoardCode(Code) == pcPlayed) {
    FSavedGameTime = SavedTime;
    FSavedTypeWords = SavedTypeWords;
    return true;
  }
  FGame.GameParams[voGameTime].Num = SavedTime;
  FGame.PlayParams[poTypeWords].Num = SavedTypeWords;
  return false;
}

void TfMain::StoreNetGame(const std::vector<TNetPlayerResult>& Results, const std::string& Name) {
  // An empty Played means no network game waits; exchange empties FLastGame, so one game is never
  // stored twice.
  if (FLastGame.Played.empty()) return;
  THistoryGame Game = std::exchange(FLastGame, THistoryGame());
  for (const TNetPlayerResult& Player : Results) {
    Game.Players.push_back({Player.Name, Player.Score, Player.Left});
    // The entry whose name matches Name sets the stored score.
    if (Player.Name == Name) Game.Score = Player.Score;
  }
  History().Add(Game);
}

void TfMain::BoardOfTheDay1Click() {
  const std::string Day = HistoryToday();
  const TBoardCode Code = BoardOfTheDay(Day, FGame.Cubes.SetId(), FGame.Board.BoardWidth, FGame.Board.BoardHeight);
  // Set before PlayBoardCode, because GameStarted takes it during play; cleared when the board is
  // not played.
  FPendingDay = Day;
  if (FGame.PlayBoardCode(BoardCodeText(Code)) != pcPlayed) FPendingDay.clear();
}

void TfMain::GameResults1Click() {
  TfResults* Results = ResultsDialog();
  // Shown only when a results window exists and no game runs.
  if (Results == nullptr || FGame.NewGame1Checked()) return;
  Results->show();
  Results->raise();
  Results->activateWindow();
  Results->ListFound().setFocus();
}

void TfMain::Statistics1Click() {
  TfStatistics& Window = ShowStatistics(History());
  // The statistics window can replay a stored board code.
  Window.OnPlayBoard = [this](const std::string& Code) { FGame.PlayBoardCode(Code); };
  Window.OnShowGame = [this](const THistoryGame& Game) {
    TGameResults Results;
    for (const THistoryWord& Word : Game.Words)
      Results.Found.push_back({Word.Word, static_cast<int32_t>(FoldedText(Word.Word).size()), Word.Points,
                               static_cast<int32_t>(Word.FoundAt * 1000), {}});
    Results.Points = Game.Score;
    Results.ListWords = Game.PossibleWords;
    Results.ListPoints = Game.PossiblePoints;
    ShowGameResults(Results, {});
    // The results command is enabled only when no game runs.
    FGameResults1->setEnabled(!FGame.NewGame1Checked());
  };
}

bool TfMain::TraceMouse(QEvent::Type Type, int32_t X, int32_t Y) {
  // A press starts a trace only on a square that can begin a word; otherwise the event passes on.
  if (Type == QEvent::MouseButtonPress) {
    const int32_t Square = BoardSquareAt(X, Y, false);
    if (Square < 0 || !FTypedPlay.CanExtend({}, Square)) return false;
    FTracing = true;
    FTrace = {Square};
  } else if (!FTracing) {
    return false;
  } else if (Type == QEvent::MouseMove) {
    const int32_t Square = BoardSquareAt(X, Y, true);
    // Off any square or on the trace's last one the event is used but the path stays.
    if (Square < 0 || Square == FTrace.back()) return true;
    // Moving back onto the square before shortens the path.
    if (FTrace.size() >= 2 && Square == FTrace[FTrace.size() - 2])
      FTrace.pop_back();
    else if (FTypedPlay.CanExtend(FTrace, Square))
      FTrace.push_back(Square);
    else
      return true;
  } else {  // released: the traced word is submitted
    // Release submits the traced path, then empties the entry as SubmitEntry does.
    FTracing = false;
    const TWordRefusal Refusal = FTypedPlay.SubmitPath(FTrace, ElapsedTime());
    FTrace.clear();
    FWordEntry->clear();
    WordEntryEdited({});
    ShowSubmission(Refusal);
    return true;
  }
  // After a press or a changed move, the trace becomes the entry's path and text.
  SetEntryPath(FTrace);
  return true;
}

void TfMain::SetEntryPath(TBoardPath Path) {
  FEntryPath = std::move(Path);
  // The entry shows the path's word in the normal colour; setText emits no textEdited, so
  // WordEntryEdited does not run.
  FEntryText = FTypedPlay.PathWord(FEntryPath);
  FWordEntry->setText(QString::fromStdString(FEntryText));
  QPalette Colors = FWordEntry->palette();
  Colors.setColor(QPalette::Text, palette().color(QPalette::Text));
  FWordEntry->setPalette(Colors);
  MarkSquares(FEntryPath);
}

void TfMain::MoveCursor(int32_t DX, int32_t DY) {
  // The arrow's direction on the screen turned back into the upright board's.
  for (int32_t Turn = 0; Turn < FRotation; ++Turn) {
    const int32_t X = DX;
    DX = DY;
    DY = -X;
  }
  const int32_t Width = FTypedPlay.BoardWidth(), Height = FTypedPlay.BoardHeight();
  // Clamped to the board's edges: a cursor in column 0 moving left stays there. The index is X + Y
  // × Width.
  const int32_t X = std::clamp(FCursor % Width + DX, 0, Width - 1);
  const int32_t Y = std::clamp(FCursor / Width + DY, 0, Height - 1);
  FCursor = X + Y * Width;
  ShowMarks();
}

void TfMain::AddCursorSquare() {
  // The cursor square extends the path only when FTypedPlay allows it; otherwise the status
  // explains why.
  if (FTypedPlay.CanExtend(FEntryPath, FCursor)) {
    TBoardPath Path = FEntryPath;
    Path.push_back(FCursor);
    SetEntryPath(std::move(Path));
    SetStatusText(BoardPanel, ScoreText(FTypedPlay.Points(), static_cast<int32_t>(FTypedPlay.Found().size())));
    return;
  }
  std::string Reason;
  // Reasons in order: already in the path, a square that could start a word but is not next to the
  // last one, or a square with no letters.
  if (std::find(FEntryPath.begin(), FEntryPath.end(), FCursor) != FEntryPath.end())
    Reason = TranslateText("This square is already in the word.");
  else if (FTypedPlay.CanExtend({}, FCursor))
    Reason = TranslateText("Only a square next to the word's last square can follow.");
  else
    Reason = TranslateText("This square has no letters.");
  SetStatusText(BoardPanel, Reason);
}

bool TfMain::BoardKey(QKeyEvent& Key) {
  // Keys with Ctrl, Alt or Meta pass on; Shift does not stop them.
  if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (Key.key()) {
    case Qt::Key_Left: MoveCursor(-1, 0); return true;
    case Qt::Key_Right: MoveCursor(1, 0); return true;
    case Qt::Key_Up: MoveCursor(0, -1); return true;
    case Qt::Key_Down: MoveCursor(0, 1); return true;
    case Qt::Key_Space: AddCursorSquare(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: SubmitEntry(); return true;
    case Qt::Key_Backspace:
      // With no path, Backspace empties the typed entry; otherwise it drops the path's last
      // square.
      if (FEntryPath.empty()) {
        FWordEntry->clear();
        WordEntryEdited({});
      } else {
        SetEntryPath(TBoardPath(FEntryPath.begin(), FEntryPath.end() - 1));
      }
      return true;
    default: return false;
  }
}

bool TfMain::eventFilter(QObject* Watched, QEvent* Event) {
  // Everything here acts only during a typed game; other events go straight to TDForm.
  if (TypedGame()) {
    const QEvent::Type Type = Event->type();
    if (Watched == FDImage && (Type == QEvent::MouseButtonPress || Type == QEvent::MouseMove ||
                               Type == QEvent::MouseButtonRelease)) {
      auto* Mouse = static_cast<QMouseEvent*>(Event);
      // Only the left button traces; moves carry no button and always reach TraceMouse.
      if (Type != QEvent::MouseMove && Mouse->button() != Qt::LeftButton) return false;
      const QPoint At = Mouse->position().toPoint();
      if (TraceMouse(Type, At.x(), At.y())) return true;
    } else if ((Watched == FWordEntry || Watched == FDImage) &&
               (Type == QEvent::ShortcutOverride || Type == QEvent::KeyPress) &&
               static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape && !FWordEntry->text().isEmpty()) {
      // Escape empties the entry (and the path) first; with an empty entry it does what it
      // does elsewhere.
      Event->accept();
      if (Type == QEvent::KeyPress) {
        FWordEntry->clear();
        WordEntryEdited({});
      }
      // The accepted ShortcutOverride makes Qt send Escape as a key press instead of firing the
      // full-screen shortcut, and the key press is used up here.
      return Type == QEvent::KeyPress;
    } else if ((Watched == FDImage || Watched == FFoundList) && Type == QEvent::KeyPress) {
      // Letters typed on the board or the found words go to the entry.
      auto* Key = static_cast<QKeyEvent*>(Event);
      if (!Key->text().isEmpty() && Key->text().at(0).isLetter()) {
        FWordEntry->setFocus();
        // The same key event is forwarded, so the first letter lands in the entry too.
        QApplication::sendEvent(FWordEntry, Event);
        return true;
      }
      if (Watched == FDImage && BoardKey(*Key)) return true;
    } else if (Watched == FDImage && (Type == QEvent::FocusIn || Type == QEvent::FocusOut)) {
      // The cursor's frame shows while the board has the keyboard; it starts at the path's end.
      if (Type == QEvent::FocusIn && !FEntryPath.empty()) FCursor = FEntryPath.back();
      ShowMarks();
    }
  }
  return TDForm::eventFilter(Watched, Event);
}

void TfMain::keyPressEvent(QKeyEvent* Event) {
  // Letters typed while the window itself has the focus go to the entry.
  if (TypedGame() && !Event->text().isEmpty() && Event->text().at(0).isLetter()) {
    FWordEntry->setFocus();
    QApplication::sendEvent(FWordEntry, Event);
    return;
  }
  // The results window leaves the keyboard here; Escape closes it.
  if (TfResults* Results = ResultsDialog(); Event->key() == Qt::Key_Escape && Results != nullptr && Results->isVisible()) {
    Results->CloseWith(false);
    return;
  }
  TDForm::keyPressEvent(Event);
}

void TfMain::RotateBoard1Click() {
  // Rotation cycles through 0 to 3 quarter turns.
  FRotation = (FRotation + 1) % 4;
  FDImage->Invalidate();
}

// One routine both reads and writes: Save picks the direction, for the window's place and the
// three option groups.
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
  // Without a player, the sound event is only logged at debug level.
  if (SoundPlayer())
    SoundPlayer()(EventName);
  else
    LogAdd("Sound event \"" + std::string(EventName) + "\"", mlDebug);
}

void TfMain::PlayGameOver() {
  PlaySound(GameOverEvent);
  AnnounceAccessibly(*this, TranslateText("Game over"));
}
void TfMain::PlayTimeWarning() {
  PlaySound(TimeWarningEvent);
  AnnounceAccessibly(*this, TranslateText("Remain time") + ": " + FGame.RemainTimeText());
}
void TfMain::HighlightTime(bool On) {
  FPanels[RemainTimePanel]->SetHighlighted(On);
  // In full screen the time lives in the board's picture, so the board is redrawn.
  if (FFullScreen) FDImage->Invalidate();
}

// The timer runs while a game runs or delayed calls wait.
void TfMain::UpdateTimer() { FTimer.SetEnabled(FGame.NewGame1Checked() || DelayedCallsPending()); }

void TfMain::RequestRepaint() {
  BoardAccessChanged(*this);
  // Slot 0 is RepaintBoard; the timer is enabled so the waiting call runs on a coming tick.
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
  // Unchecking ends a running typed game, so every game end passes through EndTypedGame.
  if (!Checked && TypedGame()) EndTypedGame();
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
