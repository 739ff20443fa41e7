/*
 * Writes, tests and removes the program's freedesktop launcher files (application menu and
 * desktop) and its autostart entry. Each file is built by ProgramEntry from the version
 * information and written as text by DesktopEntryText. RefreshInstallOptions moves an old grouped
 * menu entry to the id-named file, then sets the global options from what the existence tests
 * find.
 */
#include "shell/uShortcuts.h"

#include "files/uFiles.h"
#include "platform/uDesktopEntry.h"
#include "platform/uFileIO.h"
#include "platform/uFileOps.h"
#include "settings/uCommon.h"
#include "settings/uProjectInfo.h"

namespace {

// The product name of the version information; the internal name when it has none.
std::string ProductName() {
  std::string name = ProjectInfo(piProductName);
  return name.empty() ? ProjectInfo(piInternalName) : name;
}

TDesktopEntry ProgramEntry(const std::vector<std::string>& Arguments) {
  TDesktopEntry entry;
  entry.Name = ProductName();
  entry.Comment = ProjectInfo(piFileDescription);
  entry.Program = ProgramFileName();
  entry.Arguments = Arguments;
  entry.Icon = GraphicsFolder() + ProjectInfo(piInternalName) + ".png";
  entry.WorkingFolder = ProgramFolder();
  return entry;
}

// Keeps the trailing slash: "/a/b/c.desktop" gives "/a/b/". With no slash, rfind gives npos, npos
// + 1 wraps to 0, and the result is empty.
std::string FolderOf(const std::string& FileName) { return FileName.substr(0, FileName.rfind('/') + 1); }

}  // namespace

std::string ShortcutFileName(TShortcutKind Kind) {
  const std::string product = ProductName();
  switch (Kind) {
    case skStartMenu: return DataHomeFolder() + "applications/" + DesktopId + ".desktop";
    case skDesktop: return UserDesktopFolder() + product + ".desktop";
    case skQuickLaunch: break;
  }
  return {};
}

std::string OldStartMenuFileName() {
  const std::string product = ProductName();
  return DataHomeFolder() + "applications/" + product + "/" + product + ".desktop";
}

std::string AutostartFileName() { return ConfigHomeFolder() + "autostart/" + ProjectInfo(piInternalName) + ".desktop"; }

bool ManageShortcut(TShortcutKind Kind, TManageAction Action) {
  const std::string file = ShortcutFileName(Kind);
  // Quick launch has no file name, so it ends here: test gives false, and create or delete do
  // nothing.
  if (file.empty()) return false;
  switch (Action) {
    case maTest: return PathExists(file);
    case maCreate:
      // A launcher on the desktop must be executable to be trusted by the file managers.
      WriteDesktopEntryFile(file, DesktopEntryText(ProgramEntry({})), Kind == skDesktop ? 0755 : 0644);
      break;
    case maDelete:
      if (PathExists(file)) DeleteFileName(file);
      break;
  }
  // Create and delete both end here with false; only the test reports a state.
  return false;
}

bool ManageAutostart(TManageAction Action, const std::vector<std::string>& Arguments) {
  const std::string file = AutostartFileName();
  switch (Action) {
    case maTest: return PathExists(file);
    case maCreate:
      // An empty Arguments starts the program with "-Minimized"; a zero result from the write
      // counts as success.
      return WriteDesktopEntryFile(file, DesktopEntryText(ProgramEntry(Arguments.empty() ? std::vector<std::string>{"-Minimized"} : Arguments)),
                                   0644) == 0;
    case maDelete: return PathExists(file) && DeleteFileName(file) == 0;
  }
  return false;
}

void RefreshInstallOptions() {
  const std::string old = OldStartMenuFileName();
  if (PathExists(old)) {
    // The id-named entry is written before the old one is deleted, and an existing one is left as
    // it is.
    if (!ManageShortcut(skStartMenu, maTest)) ManageShortcut(skStartMenu, maCreate);
    DeleteFileName(old);
    RemoveEmptyFolder(FolderOf(old));
  }
  std::array<TParam, GlobalOptionCount>& params = GlobalParams();
  params[goStartMenuIcon].Num = ManageShortcut(skStartMenu, maTest);
  params[goDesktopIcon].Num = ManageShortcut(skDesktop, maTest);
  // Always 0, since ManageShortcut has no file for quick launch.
  params[goQuickLaunchIcon].Num = ManageShortcut(skQuickLaunch, maTest);
  params[goRunAfterStartUp].Num = ManageAutostart(maTest);
}
