// The program's launchers (application menu, desktop) and its start at log-on, kept as
// freedesktop desktop entries, and the install options that show their real state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum TShortcutKind : uint8_t { skStartMenu, skDesktop, skQuickLaunch };
enum TManageAction : uint8_t { maTest, maCreate, maDelete };

// Test: whether the launcher file exists. Create: writes it (its folders first; failures are
// silent); delete: removes it, and for the menu kind also its program-group folder when
// that is empty. Create and delete return false. Quick launch has no form on this system:
// test gives false, create and delete do nothing.
bool ManageShortcut(TShortcutKind Kind, TManageAction Action);
// The start at log-on with Arguments ("-Minimized" when empty). Test: whether the entry
// exists; create: true when it was written; delete: true when an existing entry was removed.
bool ManageAutostart(TManageAction Action, const std::vector<std::string>& Arguments = {});

// The launcher file of a kind (empty for quick launch): the menu's is
// $XDG_DATA_HOME/applications/<product>/<product>.desktop, the desktop's
// <desktop folder>/<product>.desktop; the product name is that of the version information.
std::string ShortcutFileName(TShortcutKind Kind);
// $XDG_CONFIG_HOME/autostart/<internal name>.desktop
std::string AutostartFileName();

// Sets the global options StartMenuIcon, DesktopIcon, QuickLaunchIcon and RunAfterStartUp to
// the real state of the launchers and the start at log-on (called at every start).
void RefreshInstallOptions();
