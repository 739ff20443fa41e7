// Translation of whole windows and menus by the program's dictionary, and the "Language"
// submenu that chooses the language of the next start.
#pragma once

#include <QMenu>
#include <QWidget>
#include <string>

// Translates the caption of Form (not of the main window "fMain", which keeps the program's
// name), then every component it owns, in creation order; the captions of its buttons, check
// boxes and labels get their access keys together (PlaceAccessKeys). Does nothing without a
// dictionary or in English.
void TranslateForm(QWidget& Form);
// Translates one component when a language is chosen: a control's hint, then by the first
// kind that matches: a label's caption, a menu's item tree, a check box's or button's
// caption, a window as a whole, every item of a combo box (keeping the selected one), every
// column caption of a list view.
void TranslateComponent(QObject& Component);
// Translates the caption of every item under Menu (a menu or a menu bar), depth first, when a
// language is chosen, and places the access keys of each menu's items (PlaceAccessKeys) from
// their English captions; it can run again after items were added.
void TranslateMenu(QWidget& Menu);
// Notes the English caption of an item that is added already translated, so that
// TranslateMenu places its key from the English one.
void KeepEnglishCaption(QAction& Item, const std::string& Caption);
// Fills Language1, the "Language" submenu, when at least one language file exists: radio
// items "English" and the languages of the files, the file of the system's language marked
// "(Default)", the current choice checked. Choosing an item makes it the language of texts
// translated from then on and of the next start. False (nothing added) without language
// files.
bool CreateLanguageMenu(QMenu& Language1);
