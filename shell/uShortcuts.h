// The program's launchers (application menu, desktop) and its start at log-on, kept as
// freedesktop desktop entries, and the install options that show their real state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program's id on the desktop: the name of the menu entry the package installs
// (<id>.desktop), of its icon and of its AppStream data. The user's own menu entry has the
// same id, so the menu shows one entry, the user's.
inline constexpr const char* DesktopId = "org.vorkle.Vorkle";

enum TShortcutKind : uint8_t { skStartMenu, skDesktop, skQuickLaunch };
enum TManageAction : uint8_t { maTest, maCreate, maDelete };

// Test: whether the launcher file exists. Create: writes it (its folders first; failures are
// silent); delete: removes it. Create and delete return false. Quick launch has no form on this system:
// test gives false, create and delete do nothing.
bool ManageShortcut(TShortcutKind Kind, TManageAction Action);
// The start at log-on with Arguments ("-Minimized" when empty). Test: whether the entry
// exists; create: true when it was written; delete: true when an existing entry was removed.
bool ManageAutostart(TManageAction Action, const std::vector<std::string>& Arguments = {});

// The launcher file of a kind (empty for quick launch): the menu's is
// $XDG_DATA_HOME/applications/<DesktopId>.desktop, the desktop's
// <desktop folder>/<product>.desktop; the product name is that of the version information.
std::string ShortcutFileName(TShortcutKind Kind);
// $XDG_CONFIG_HOME/autostart/<internal name>.desktop
std::string AutostartFileName();

// The menu entry of earlier versions, in a program group of its own:
// $XDG_DATA_HOME/applications/<product>/<product>.desktop.
std::string OldStartMenuFileName();
// Sets the global options StartMenuIcon, DesktopIcon, QuickLaunchIcon and RunAfterStartUp to
// the real state of the launchers and the start at log-on (called at every start). A menu
// entry of an earlier version is replaced by one under the program's id first, so the menu
// does not show the program twice next to the installed entry.
void RefreshInstallOptions();
