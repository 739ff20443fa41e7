/*
 * Exposes the main window to assistive tools through Qt's accessibility framework. A factory,
 * installed once, gives the TfMain window an interface with an extra notification child for
 * announcements, gives each status panel a static-text interface, and presents the window's board
 * control as a table whose cells are the board's squares. Cells are made on demand and registered
 * with QAccessible, and each records the text and selected state last reported. BoardAccessChanged
 * can then send name and selection events only for cells that changed, or a model reset when the
 * board's shape changed. Interfaces of these types exist only after InstallMainAccessibility has
 * installed the factory.
 */
#include "game/uMainAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "foundation/uTranslate.h"
#include "game/uMain.h"

namespace {

class TBoardAccess;

// One square of the board: a cell without an object of its own, kept by its table.
class TBoardCellAccess final : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // The cell keeps only its table, row and column; its square and everything it reports are
  // computed from the table's current board each time.
  TBoardCellAccess(TBoardAccess& Table, int32_t Row, int32_t Column) : FTable(&Table), FRow(Row), FColumn(Column) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text Kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override;
  // Only the table-cell interface is offered, which is how clients reach the row, column and table
  // of a cell.
  void* interface_cast(QAccessible::InterfaceType Type) override {
    return Type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override;
  int columnExtent() const override { return 1; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  int columnIndex() const override { return FColumn; }
  int rowExtent() const override { return 1; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int rowIndex() const override { return FRow; }
  QAccessibleInterface* table() const override;

  // The row-major index of the square, computed with the board's current width.
  int32_t Square() const;

 private:
  TBoardAccess* FTable;
  int32_t FRow, FColumn;
};

// The board control of the main window as a table of the board's squares. The cells are made
// when a client first asks for them and kept until the board's size changes.
class TBoardAccess final : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  // Each board interface joins Live when made and leaves it in the destructor, so
  // BoardAccessChanged reaches only interfaces that still exist.
  explicit TBoardAccess(QWidget* Board) : QAccessibleWidget(Board, QAccessible::Table) { Live().push_back(this); }
  ~TBoardAccess() override {
    // The cells point back at this table, so they are deleted before it goes.
    DropCells();
    std::erase(Live(), this);
  }

  // The boards a client has asked for, so that changes are told only to those.
  static std::vector<TBoardAccess*>& Live() {
    static std::vector<TBoardAccess*> Boards;
    return Boards;
  }

  // Null when the control's top-level window is not a TfMain; then Board is null and Columns, Rows
  // and childCount are all 0.
  TfMain* Main() const { return qobject_cast<TfMain*>(widget()->window()); }
  const TBoard* Board() const { return Main() != nullptr ? &Main()->Game().Board : nullptr; }
  int32_t Columns() const { return Board() != nullptr ? Board()->BoardWidth : 0; }
  int32_t Rows() const { return Board() != nullptr ? Board()->BoardHeight : 0; }
  // The square's cube face as text, through SquareText with the game's cube set.
  std::string CellText(int32_t Square) const {
    return SquareText(Main()->Game().Cubes, Board()->Board[static_cast<size_t>(Square)]);
  }
  // Selected when the square occurs anywhere in the window's marked path.
  bool CellSelected(int32_t Square) const {
    const TBoardPath& Marked = Main()->MarkedSquares();
    return std::find(Marked.begin(), Marked.end(), Square) != Marked.end();
  }
  // BoardSquareRect is in the board control's coordinates; accessibility wants screen coordinates,
  // so the corner is mapped to global. An empty rectangle stays empty, and state() reports that
  // cell as invisible.
  QRect CellRect(int32_t Square) const {
    const QRect Local = Main()->BoardSquareRect(Square);
    return Local.isEmpty() ? QRect() : QRect(widget()->mapToGlobal(Local.topLeft()), Local.size());
  }

  // Sends the events for what changed since the last call, or since the cells were made.
  void Refresh();

  QString text(QAccessible::Text Kind) const override {
    if (Kind == QAccessible::Name) return QString::fromStdString(TranslateText("Game board"));
    return QAccessibleWidget::text(Kind);
  }
  // One child per square, e.g. 16 for a 4 by 4 board, indexed 0 to 15 like the squares.
  int childCount() const override { return Rows() * Columns(); }
  QAccessibleInterface* child(int Index) const override {
    return Index >= 0 && Index < childCount() ? Cell(Index) : nullptr;
  }
  // Only cells of this table have an index, and it is their square.
  int indexOfChild(const QAccessibleInterface* Child) const override {
    const auto* C = dynamic_cast<const TBoardCellAccess*>(Child);
    return C != nullptr && C->table() == this ? C->Square() : -1;
  }
  // The screen point is mapped into the board control; BoardSquareAt's -1 off the squares is
  // rejected by child's range check.
  QAccessibleInterface* childAt(int X, int Y) const override {
    if (Main() == nullptr) return nullptr;
    const QPoint At = widget()->mapFromGlobal(QPoint(X, Y));
    return child(Main()->BoardSquareAt(At.x(), At.y(), false));
  }
  void* interface_cast(QAccessible::InterfaceType Type) override {
    if (Type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Row-major: on a board 4 wide, row 2 column 1 is square 9.
  QAccessibleInterface* cellAt(int Row, int Column) const override {
    if (Row < 0 || Row >= Rows() || Column < 0 || Column >= Columns()) return nullptr;
    return Cell(Column + Row * Columns());
  }
  int selectedCellCount() const override { return static_cast<int>(SelectedSquares().size()); }
  // Unlike the count, this makes and registers a cell for each marked square that has none yet.
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> Cells;
    for (const int32_t Square : SelectedSquares()) Cells.append(Cell(Square));
    return Cells;
  }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int columnCount() const override { return Columns(); }
  int rowCount() const override { return Rows(); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // The marked path belongs to the game: a client cannot select squares through the table.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // The cell of the square, made and registered on first use.
  QAccessibleInterface* Cell(int32_t Square) const;
  void DropCells() const;
  // The marked squares in board order, each once.
  std::vector<int32_t> SelectedSquares() const {
    std::vector<int32_t> Squares;
    for (int32_t Square = 0; Square < childCount(); ++Square)
      if (CellSelected(Square)) Squares.push_back(Square);
    return Squares;
  }

  // Registered ids rather than pointers, since QAccessible owns registered interfaces.
  mutable std::vector<QAccessible::Id> FCells;  // by square; 0 where none is made yet
  mutable int32_t FCellColumns = 0;            // the board width the cells were made for
  // Parallel to FCells: the baseline Refresh compares against.
  mutable std::vector<std::string> FTexts;       // the texts and selected states last told
  mutable std::vector<bool> FSelected;
};

// After the board shrinks, old cells fall outside it and report empty text, no rectangle and no
// selection.
bool TBoardCellAccess::isValid() const {
  return FTable->isValid() && FRow < FTable->Rows() && FColumn < FTable->Columns();
}
QWindow* TBoardCellAccess::window() const { return FTable->window(); }
QAccessibleInterface* TBoardCellAccess::parent() const { return FTable; }
QAccessibleInterface* TBoardCellAccess::table() const { return FTable; }
int32_t TBoardCellAccess::Square() const { return FColumn + FRow * FTable->Columns(); }
bool TBoardCellAccess::isSelected() const { return isValid() && FTable->CellSelected(Square()); }
QRect TBoardCellAccess::rect() const { return isValid() ? FTable->CellRect(Square()) : QRect(); }

// The name is the square's text; the description counts from 1, so the cell at row 0, column 2
// reads "Row 1, column 3".
QString TBoardCellAccess::text(QAccessible::Text Kind) const {
  if (!isValid()) return {};
  if (Kind == QAccessible::Name) return QString::fromStdString(FTable->CellText(Square()));
  if (Kind == QAccessible::Description)
    return QString::fromStdString(TranslateText("Row %1, column %2"))
        .arg(FRow + 1)
        .arg(FColumn + 1);
  return {};
}

QAccessible::State TBoardCellAccess::state() const {
  QAccessible::State State;
  State.selectable = true;
  State.selected = isSelected();
  State.invisible = rect().isEmpty();
  return State;
}

// When the board width or square count differs from what the cells were made for, every cell is
// dropped and the arrays rebuilt. Checking the width too catches a 4 by 6 board becoming 6 by 4,
// where the count stays 24 but every square's row and column move. A cell made here records its
// current text and selection, so its first Refresh sends nothing. Callers pass squares already
// within childCount.
QAccessibleInterface* TBoardAccess::Cell(int32_t Square) const {
  if (FCellColumns != Columns() || FCells.size() != static_cast<size_t>(childCount())) {
    DropCells();
    FCells.assign(static_cast<size_t>(childCount()), 0);
    FCellColumns = Columns();
    FTexts.assign(FCells.size(), std::string());
    FSelected.assign(FCells.size(), false);
  }
  QAccessible::Id& Id = FCells[static_cast<size_t>(Square)];
  if (Id == 0) {
    // The cell needs a mutable table, though it is made from this const accessor.
    auto* Made = new TBoardCellAccess(*const_cast<TBoardAccess*>(this), Square / Columns(), Square % Columns());
    Id = QAccessible::registerAccessibleInterface(Made);
    FTexts[static_cast<size_t>(Square)] = CellText(Square);
    FSelected[static_cast<size_t>(Square)] = CellSelected(Square);
  }
  return QAccessible::accessibleInterface(Id);
}

// Only FCells is cleared; the texts, selected states and width are reassigned by Cell before any
// use. With FCells empty, Refresh does nothing until a client asks for a cell again.
void TBoardAccess::DropCells() const {
  for (const QAccessible::Id Id : FCells)
    if (Id != 0) QAccessible::deleteAccessibleInterface(Id);
  FCells.clear();
}

// Nothing is told before a client has made a cell. After a shape change, the cells are dropped and
// a model reset is sent, so clients ask anew. The loop returns there because the old baselines no
// longer match any square.
void TBoardAccess::Refresh() {
  if (Main() == nullptr || FCells.empty()) return;
  if (FCellColumns != Columns() || FCells.size() != static_cast<size_t>(childCount())) {
    DropCells();
    QAccessibleTableModelChangeEvent Reset(widget(), QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&Reset);
    return;
  }
  // Only cells already made are compared. Each change is recorded as it is sent, so it is told
  // once.
  for (size_t Square = 0; Square < FCells.size(); ++Square) {
    if (FCells[Square] == 0) continue;
    QAccessibleInterface* C = QAccessible::accessibleInterface(FCells[Square]);
    const std::string Text = CellText(static_cast<int32_t>(Square));
    if (Text != FTexts[Square]) {
      FTexts[Square] = Text;
      QAccessibleEvent Named(C, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&Named);
    }
    const bool Selected = CellSelected(static_cast<int32_t>(Square));
    if (Selected != FSelected[Square]) {
      FSelected[Square] = Selected;
      // The event names only the flag that changed; clients read the new value from the cell.
      QAccessible::State Changed;
      Changed.selected = true;
      QAccessibleStateChangeEvent Event(C, Changed);
      QAccessible::updateAccessibility(&Event);
    }
  }
}

// Where the window's announcements are read: a notification without an object of its own, the
// window's last child.
class TAnnouncementAccess final : public QAccessibleInterface {
 public:
  explicit TAnnouncementAccess(QWidget* Form) : FForm(Form) {}

  bool isValid() const override { return !FForm.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FForm ? FForm->windowHandle() : nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FForm.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text Kind) const override { return Kind == QAccessible::Name ? FText : QString(); }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State State;
    State.readOnly = true;
    return State;
  }

  // The name is set before the events so that a client reading the notification on NameChanged or
  // ObjectShow finds the new text. Repeating the same text still sends both events.
  void Announce(const QString& Text) {
    FText = Text;
    QAccessibleEvent Named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&Named);
    QAccessibleEvent Shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&Shown);
  }

 private:
  // A guarded pointer: once the window is destroyed this interface reports itself invalid and has
  // no window.
  QPointer<QWidget> FForm;
  QString FText;
};

// The main window: its controls, then the announcement object.
class TMainAccess final : public QAccessibleWidget {
 public:
  // The announcement interface is registered, so QAccessible owns it, and it is deleted with this
  // one through its id.
  explicit TMainAccess(QWidget* Form) : QAccessibleWidget(Form, QAccessible::Window) {
    FAnnouncement = QAccessible::registerAccessibleInterface(new TAnnouncementAccess(Form));
  }
  ~TMainAccess() override { QAccessible::deleteAccessibleInterface(FAnnouncement); }

  TAnnouncementAccess& Announcement() const {
    return *static_cast<TAnnouncementAccess*>(QAccessible::accessibleInterface(FAnnouncement));
  }
  // The announcement follows the window's own children: with 3 of them, indexes 0 to 2 are the
  // controls and 3 is the announcement.
  int childCount() const override { return QAccessibleWidget::childCount() + 1; }
  QAccessibleInterface* child(int Index) const override {
    return Index == QAccessibleWidget::childCount() ? &Announcement() : QAccessibleWidget::child(Index);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    return Child == &Announcement() ? QAccessibleWidget::childCount() : QAccessibleWidget::indexOfChild(Child);
  }

 private:
  QAccessible::Id FAnnouncement;
};

QAccessibleInterface* MainAccessFactory(const QString& ClassName, QObject* Object) {
  auto* Widget = qobject_cast<QWidget*>(Object);
  if (Widget == nullptr) return nullptr;
  // Every other class name gets null, leaving the object to Qt's own interfaces.
  if (ClassName == QLatin1String("TfMain")) return new TMainAccess(Widget);
  // The status panels are plain widgets to the meta-object system.
  if (ClassName == QLatin1String("QWidget") && dynamic_cast<TStatusPanel*>(Widget) != nullptr)
    return new QAccessibleWidget(Widget, QAccessible::StaticText);
  // A TDImage counts as the board only when its parent widget is the main window itself.
  if (ClassName == QLatin1String("TDImage") && qobject_cast<TfMain*>(Widget->parentWidget()) != nullptr)
    return new TBoardAccess(Widget);
  return nullptr;
}

}  // namespace

void InstallMainAccessibility(TfMain& Main) {
  // A function-local static, so the factory is installed once however many windows call this.
  static const bool Installed = [] {
    QAccessible::installFactory(&MainAccessFactory);
    return true;
  }();
  (void)Installed;
  // The window, its board control and each status panel are passed to RenewAccessibleInterface,
  // the objects the factory gives its own types.
  RenewAccessibleInterface(Main);
  RenewAccessibleInterface(Main.DImage());
  for (QWidget* Part : Main.findChildren<QWidget*>())
    if (dynamic_cast<TStatusPanel*>(Part) != nullptr) RenewAccessibleInterface(*Part);
}

// Only the board interfaces of this window's control are refreshed; a control no client has asked
// about has none in Live.
void BoardAccessChanged(TfMain& Main) {
  for (TBoardAccess* Board : TBoardAccess::Live())
    if (Board->object() == &Main.DImage()) Board->Refresh();
}

// Without the factory the window's interface is no TMainAccess, and nothing is announced.
void AnnounceAccessibly(TfMain& Main, const std::string& Text) {
  if (auto* Form = dynamic_cast<TMainAccess*>(QAccessible::queryAccessibleInterface(&Main)))
    Form->Announcement().Announce(QString::fromStdString(Text));
}
