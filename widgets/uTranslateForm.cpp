#include "widgets/uTranslateForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QTreeWidget>

#include "foundation/uTranslate.h"
#include "localization/uAccessKeys.h"
#include "localization/uDictionary.h"

namespace {

constexpr const char* MainFormName = "fMain";

bool LanguageChosen() {
  const TDictionary* D = Dictionary();
  return D != nullptr && D->ValidLanguage(D->LanguageIndex);
}

QString Translated(const QString& Text) {
  if (Text.isEmpty()) return Text;
  return QString::fromStdString(TranslateText(Text.toStdString()));
}

// The components a window owns, in creation order: its descendants, except what belongs to
// a component that is translated as a whole (the items of a menu or combo box, the controls
// of another window).
void CollectOwned(QObject& Parent, std::vector<QObject*>& Owned) {
  for (QObject* Child : Parent.children()) {
    Owned.push_back(Child);
    auto* W = qobject_cast<QWidget*>(Child);
    if (W == nullptr || W->isWindow() || qobject_cast<QMenuBar*>(W) || qobject_cast<QMenu*>(W) ||
        qobject_cast<QComboBox*>(W))
      continue;
    CollectOwned(*Child, Owned);
  }
}

constexpr const char* EnglishCaptionProperty = "EnglishCaption";

// The caption the program gave Item: kept when it is first translated, since the translation
// is made again whenever the keys of its menu are placed.
std::string EnglishCaptionOf(QAction& Item) {
  const QVariant Kept = Item.property(EnglishCaptionProperty);
  if (Kept.isValid()) return Kept.toString().toStdString();
  const std::string English = Item.text().toStdString();
  Item.setProperty(EnglishCaptionProperty, QString::fromStdString(English));
  return English;
}

// The captions of one window that can carry keys (buttons, check boxes, labels), set together
// so that no two share a key.
class TKeyGroup {
 public:
  void AddControl(QWidget& Control, const QString& English) {
    FControls.push_back(&Control);
    FCaptions.push_back({English.toStdString(), TranslateText(English.toStdString())});
  }
  void Apply() {
    const std::vector<std::string> Placed = PlaceAccessKeys(FCaptions);
    for (size_t i = 0; i < FControls.size(); ++i) {
      const QString Text = QString::fromStdString(Placed[i]);
      if (auto* Label = qobject_cast<QLabel*>(FControls[i]))
        Label->setText(Text);
      else if (auto* Button = qobject_cast<QAbstractButton*>(FControls[i]))
        Button->setText(Text);
    }
  }

 private:
  std::vector<QWidget*> FControls;
  std::vector<TAccessCaption> FCaptions;
};

void TranslateComponentIn(QObject& Component, TKeyGroup& Keys);

// A language name as a menu caption ("&" shown as itself).
QString MenuCaption(const std::string& Text) { return QString::fromStdString(Text).replace('&', "&&"); }

// The component name of a language's item: its name reduced to letters, digits and "_",
// followed by "1" ("English1").
QString ItemName(const std::string& Language) {
  std::string Name;
  for (char C : Language)
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_') Name += C;
  return QString::fromStdString(Name + "1");
}

}  // namespace

void KeepEnglishCaption(QAction& Item, const std::string& Caption) {
  Item.setProperty(EnglishCaptionProperty, QString::fromStdString(Caption));
}

void TranslateMenu(QWidget& Menu) {
  if (!LanguageChosen()) return;
  std::vector<QAction*> Items;
  std::vector<TAccessCaption> Captions;
  for (QAction* Item : Menu.actions()) {
    if (QMenu* Sub = Item->menu()) TranslateMenu(*Sub);
    if (Item->isSeparator()) continue;
    const std::string English = EnglishCaptionOf(*Item);
    Items.push_back(Item);
    Captions.push_back({English, TranslateText(English)});
  }
  const std::vector<std::string> Placed = PlaceAccessKeys(Captions);
  for (size_t i = 0; i < Items.size(); ++i) Items[i]->setText(QString::fromStdString(Placed[i]));
}

void TranslateComponent(QObject& Component) {
  TKeyGroup Keys;
  TranslateComponentIn(Component, Keys);
  Keys.Apply();
}

namespace {

// TranslateComponent, with the captions that carry keys collected in Keys.
void TranslateComponentIn(QObject& Component, TKeyGroup& Keys) {
  if (!LanguageChosen()) return;
  auto* Control = qobject_cast<QWidget*>(&Component);
  if (Control == nullptr) return;
  if (!Control->toolTip().isEmpty()) Control->setToolTip(Translated(Control->toolTip()));
  if (auto* Label = qobject_cast<QLabel*>(Control)) {
    if (!Label->text().isEmpty()) Keys.AddControl(*Label, Label->text());
  } else if (qobject_cast<QMenuBar*>(Control) || qobject_cast<QMenu*>(Control)) {
    TranslateMenu(*Control);
  } else if (auto* Check = qobject_cast<QCheckBox*>(Control)) {
    if (!Check->text().isEmpty()) Keys.AddControl(*Check, Check->text());
  } else if (Control->isWindow()) {
    TranslateForm(*Control);
  } else if (auto* Button = qobject_cast<QAbstractButton*>(Control)) {
    if (!Button->text().isEmpty()) Keys.AddControl(*Button, Button->text());
  } else if (auto* Combo = qobject_cast<QComboBox*>(Control)) {
    const int Selected = Combo->currentIndex();
    for (int i = 0; i < Combo->count(); ++i) Combo->setItemText(i, Translated(Combo->itemText(i)));
    Combo->setCurrentIndex(Selected);
  } else if (auto* Tree = qobject_cast<QTreeWidget*>(Control)) {
    if (QTreeWidgetItem* Header = Tree->headerItem())
      for (int i = 0; i < Header->columnCount(); ++i) Header->setText(i, Translated(Header->text(i)));
  } else if (auto* Table = qobject_cast<QTableWidget*>(Control)) {
    for (int i = 0; i < Table->columnCount(); ++i)
      if (QTableWidgetItem* Header = Table->horizontalHeaderItem(i)) Header->setText(Translated(Header->text()));
  }
}

}  // namespace

void TranslateForm(QWidget& Form) {
  if (!LanguageChosen()) return;
  if (Form.objectName() != MainFormName) Form.setWindowTitle(Translated(Form.windowTitle()));
  std::vector<QObject*> Owned;
  CollectOwned(Form, Owned);
  TKeyGroup Keys;
  for (QObject* Component : Owned) TranslateComponentIn(*Component, Keys);
  Keys.Apply();
}

bool CreateLanguageMenu(QMenu& Language1) {
  TDictionary* D = Dictionary();
  if (D == nullptr || D->AvailableLanguageCount() == 0) return false;
  auto* Group = new QActionGroup(&Language1);
  Group->setExclusive(true);
  std::vector<QAction*> Items;
  for (int32_t Index = EnglishLanguageIndex; Index < D->AvailableLanguageCount(); ++Index) {
    std::string Caption = D->LanguageName(Index);
    // English is the program itself: only a language file is marked as the system's.
    if (Index >= 0 && Index == D->DefaultLanguageIndex) Caption += " (" + TranslateText("Default") + ")";
    QAction* Item = Language1.addAction(MenuCaption(Caption));
    Item->setObjectName(ItemName(D->LanguageName(Index)));
    Item->setCheckable(true);
    Item->setChecked(Index == D->LanguageIndex);
    Group->addAction(Item);
    QObject::connect(Item, &QAction::triggered, &Language1, [Index] {
      if (TDictionary* Current = Dictionary()) Current->LanguageIndex = Index;
    });
    Items.push_back(Item);
  }
  // A reload of the settings checks the item of the language read.
  QPointer<QMenu> Guard(&Language1);
  D->OnLanguageLoaded = [Guard, Items](int32_t Index) {
    if (Guard.isNull()) return;
    const auto At = static_cast<size_t>(Index - EnglishLanguageIndex);
    if (At < Items.size()) Items[At]->setChecked(true);
  };
  return true;
}
