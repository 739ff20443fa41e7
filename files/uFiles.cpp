/*
 * Works out the program's folders and file names, most of them once on first use and kept in
 * function-local statics, and wraps whole-file reading, writing, copying, moving and deleting with
 * logging and error reporting. Delivered files and libraries are looked for beside the program
 * first, then under an installation prefix taken from the program's folder. User folders follow
 * the XDG environment variables, with defaults below the home folder. Where the settings file lies
 * decides where the log and the user's data files go, so LogFileName and UserDataFilesFolder both
 * go through SettingsFileName. Rewrites first compare the existing file with the new content and
 * leave an equal file untouched.
 */
#include "files/uFiles.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "platform/uCharset.h"
#include "platform/uEnvironment.h"
#include "platform/uFileOps.h"
#include "platform/uFolders.h"

namespace {

// An empty string becomes "/", so an empty Home in XdgFolder gives a default below the root, such
// as "/.config/".
std::string WithSlash(std::string Folder) {
  if (Folder.empty() || Folder.back() != '/') Folder += '/';
  return Folder;
}

// Strips every trailing slash but keeps a lone "/": "/tmp/x//" gives "/tmp/x", and "/" stays "/".
std::string WithoutSlash(std::string Folder) {
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

std::string Quoted(const std::string& Name) { return "\"" + Name + "\""; }

// True when Folder (created when missing) is a real folder owned by Uid with mode 0700.
bool UsePrivateFolder(const std::string& Folder, uint32_t Uid) {
  const std::string path = WithoutSlash(Folder);
  const int32_t code = MakeFolder(path, 0700);
  // EEXIST is accepted because an existing folder is checked below instead of recreated; any other
  // error makes the folder unusable.
  if (code != 0 && code != EEXIST) return false;
  const TPathStatus st = PathStatus(path, false);
  // A link is rejected even when it points to a suitable folder, so the owner and mode checks
  // apply to the path itself.
  if (!st.Exists || st.IsLink || !st.IsFolder || st.Owner != Uid) return false;
  // A folder with mode 0700 is kept as it is; any other mode, such as 0755, is tightened to 0700,
  // and the folder is usable only when that succeeds.
  return (st.Mode & 0777) == 0700 || SetPathMode(path, 0700) == 0;
}

// The user data folder and whether it was there before this run, computed once by UserData.
struct TUserData {
  std::string Folder;
  bool Existed = false;
};

const TUserData& UserData() {
  // Existed is read before CreateFolderChain runs, so on a first run it stays false after the
  // folder is made; a failed creation is reported there and the name is kept anyway.
  static const TUserData data = [] {
    TUserData d;
    d.Folder = AppDataFolder() + std::string(CompanyName) + "/" + std::string(InternalName) + "/";
    d.Existed = PathStatus(d.Folder, true).IsFolder;
    if (!d.Existed) CreateFolderChain(d.Folder, 0700);
    return d;
  }();
  return data;
}

// The buffer size of SameContent (128 KiB), which bounds memory when comparing large files.
constexpr size_t ComparePiece = 131072;

// True when FileName exists and its content (after its byte-order mark when SkipMark)
// equals Bytes. Read failures count as a difference.
bool SameContent(const std::string& FileName, const std::string& Bytes, bool SkipMark) {
  // The existence test uses the expanded name, so a relative name is looked for as a delivered
  // file; a missing file counts as different, so the caller writes it.
  if (!PathExists(ExpandPath(FileName))) return false;
  TFile f;
  // Without SkipMark, FileFlagNoByteOrderMark is passed so that the raw bytes are compared,
  // matching WriteFileBytes, which writes no mark.
  const uint32_t flags = FileFlagSequentialScan | (SkipMark ? 0 : FileFlagNoByteOrderMark);
  if (!f.Open(FileName, fmReadOnly, flags)) return false;
  // A size mismatch ends the comparison before any read; empty Bytes against a zero-size file
  // counts as equal without reading.
  bool same = f.FileSize() == static_cast<int64_t>(Bytes.size());
  std::string piece;
  for (size_t pos = 0; same && pos < Bytes.size(); pos += ComparePiece) {
    // The last piece is shorter: 300000 bytes are read as 131072, 131072 and 37856.
    const size_t n = std::min(ComparePiece, Bytes.size() - pos);
    piece.resize(n);
    same = f.BlockRead(piece.data(), static_cast<uint32_t>(n)) &&
           std::memcmp(piece.data(), Bytes.data() + pos, n) == 0;
  }
  f.Close(false);
  return same;
}

// Reads the rest of an open file into Bytes.
bool ReadRest(TFile& F, std::string& Bytes) {
  // The size is counted from the current position, so after Open skipped a byte-order mark only
  // what follows is read; a negative difference gives empty Bytes, which succeeds without a read.
  const int64_t size = F.FileSize() - F.FilePos();
  Bytes.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  return Bytes.empty() || F.BlockRead(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
}

// Opens FileName for reading and reads everything after its byte-order mark.
bool ReadWhole(const std::string& FileName, std::string& Bytes, TFileCharset& Charset) {
  TFile f;
  if (!f.Open(FileName, fmReadOnly)) return false;
  const bool ok = ReadRest(f, Bytes);
  // Charset is the one the open file reports and is set even when the read failed.
  Charset = f.Charset();
  // Succeeds only when both the read and the close succeed.
  return f.Close(false) && ok;
}

}  // namespace

// Fixed at the first call, so later folder changes do not affect it.
std::string StartFolder() {
  static const std::string folder = CurrentFolder();
  return folder;
}

// The start folder is taken when the program is loaded, before anything can change it.
[[maybe_unused]] const bool GStartFolderTaken = !StartFolder().empty();

std::string ProgramFileName() {
  static const std::string name = ExecutablePath();
  return name;
}

std::string ProgramFolder() {
  static const std::string folder = [] {
    const std::string& name = ProgramFileName();
    // The folder keeps its trailing slash: "/usr/games/prog" gives "/usr/games/"; a name without
    // any slash falls back to StartFolder.
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? StartFolder() : name.substr(0, slash + 1);
  }();
  return folder;
}

namespace {

// The installation prefix of a program in <prefix>/games/: "<prefix>/"; empty for "/".
std::string InstallPrefix(const std::string& ProgramDir) {
  // Finds the slash before the trailing one: for "/usr/games/" the search starts at index 9 and
  // finds index 4, giving "/usr/". The name of the last folder is not checked; the result is empty
  // only when no slash lies at or before the start of the search.
  const size_t parent = ProgramDir.rfind('/', ProgramDir.size() >= 2 ? ProgramDir.size() - 2 : 0);
  return parent == std::string::npos ? std::string() : ProgramDir.substr(0, parent + 1);
}

// Beside, when it exists; else Installed, when it exists; else Beside.
std::string FirstExisting(const std::string& Beside, const std::string& Installed) {
  // Beside wins whenever it exists; an empty Installed is never tested, and when neither exists
  // callers get Beside and fail on that name.
  if (PathStatus(Beside, true).Exists) return Beside;
  return !Installed.empty() && PathStatus(Installed, true).Exists ? Installed : Beside;
}

}  // namespace

std::string DeliveredFileIn(const std::string& ProgramDir, std::string_view Name) {
  const std::string prefix = InstallPrefix(ProgramDir);
  constexpr std::string_view Manual = "ReadMe/";
  // For ProgramDir "/usr/games/", "Sounds/" maps to "/usr/share/games/<PackageName>/Sounds/" and
  // "ReadMe/Guide.html" to "/usr/share/doc/<PackageName>/Guide.html", with the "ReadMe/" prefix
  // dropped.
  const std::string installed =
      prefix.empty() ? std::string()
      : Name.starts_with(Manual)
          ? prefix + "share/doc/" + std::string(PackageName) + "/" + std::string(Name.substr(Manual.size()))
          : prefix + "share/games/" + std::string(PackageName) + "/" + std::string(Name);
  return FirstExisting(ProgramDir + std::string(Name), installed);
}

std::string LibraryFileIn(const std::string& ProgramDir, std::string_view Name) {
  const std::string prefix = InstallPrefix(ProgramDir);
  return FirstExisting(ProgramDir + std::string(Name),
                       prefix.empty() ? std::string() : prefix + "lib/games/" + std::string(PackageName) + "/" + std::string(Name));
}

std::string LibraryFile(std::string_view Name) { return LibraryFileIn(ProgramFolder(), Name); }

std::string DeliveredFile(std::string_view Name) { return DeliveredFileIn(ProgramFolder(), Name); }

std::string GraphicsFolder() {
  static const std::string folder = DeliveredFile("Graphics/");
  return folder;
}
std::string SoundsFolder() {
  static const std::string folder = DeliveredFile("Sounds/");
  return folder;
}
std::string DataFolder() {
  static const std::string folder = DeliveredFile("Data/");
  return folder;
}
std::string SystemFolder() { return "/usr/lib/"; }
std::string WindowsFolder() { return "/"; }
std::string ProgramFilesFolder() { return "/usr/"; }

std::string XdgFolder(const std::optional<std::string>& Value, const std::string& Home,
                      std::string_view Default) {
  // Only an absolute value counts: XDG_CONFIG_HOME set to "cfg" with Home "/home/u" gives
  // "/home/u/.config/".
  if (Value && !Value->empty() && (*Value)[0] == '/') return WithSlash(*Value);
  return WithSlash(Home) + std::string(Default);
}

std::string ConfigHomeFolder() {
  return XdgFolder(EnvironmentValue("XDG_CONFIG_HOME"), HomeFolder(), ".config/");
}
std::string DataHomeFolder() {
  return XdgFolder(EnvironmentValue("XDG_DATA_HOME"), HomeFolder(), ".local/share/");
}
std::string CacheHomeFolder() {
  return XdgFolder(EnvironmentValue("XDG_CACHE_HOME"), HomeFolder(), ".cache/");
}
std::string StateHomeFolder() {
  return XdgFolder(EnvironmentValue("XDG_STATE_HOME"), HomeFolder(), ".local/state/");
}
std::string AppDataFolder() { return ConfigHomeFolder(); }

std::string PrivateTempFolder(const std::optional<std::string>& RuntimeDir,
                              const std::string& Fallback, uint32_t Uid) {
  std::string base = WithSlash(Fallback);
  // The runtime folder replaces Fallback only when it is absolute, a folder owned by Uid and has
  // exactly mode 0700.
  if (RuntimeDir && !RuntimeDir->empty() && (*RuntimeDir)[0] == '/') {
    const TPathStatus st = PathStatus(*RuntimeDir, true);
    if (st.IsFolder && st.Owner == Uid && (st.Mode & 0777) == 0700) base = WithSlash(*RuntimeDir);
  }
  // For Uid 1000 the folder becomes "_<InternalName>-1000/" below the chosen base.
  const std::string name = "_" + std::string(InternalName) + "-" + std::to_string(Uid);
  const std::string folder = base + name + "/";
  if (UsePrivateFolder(folder, Uid)) return folder;
  std::string unique;
  // The unique folder is always made below Fallback, never below the runtime folder, from the name
  // prefix "_<InternalName>-<Uid>-".
  if (MakeUniqueFolder(WithSlash(Fallback) + name + "-", unique) == 0) {
    LogAdd("Temporary folder " + Quoted(folder) + " is not private, using " + Quoted(unique),
           mlWarning);
    return WithSlash(unique);
  }
  LogAdd("No private temporary folder: " + Quoted(folder), mlError);
  return folder;
}

std::string TempFolder() {
  // The checks and any folder creation happen once per run; every later call returns the same
  // name.
  static const std::string folder =
      PrivateTempFolder(EnvironmentValue("XDG_RUNTIME_DIR"), "/tmp/", CurrentUserId());
  return folder;
}

std::string UserDataFolder() { return UserData().Folder; }
bool UserDataFolderExisted() { return UserData().Existed; }

std::string SettingsFileNameIn(const std::string& ProgramDir, const std::string& UserDataDir) {
  const std::string file = std::string(InternalName) + ".ini";
  const TPathStatus st = PathStatus(ProgramDir + file, true);
  // Only a file, not a folder, of that name beside the program selects the program's folder.
  return (st.Exists && !st.IsFolder ? ProgramDir : UserDataDir) + file;
}

namespace {

// The settings file lies in the program's folder: a portable installation.
bool SettingsBesideProgram(const std::string& Settings, const std::string& ProgramDir) {
  // Settings must start with ProgramDir and contain no further "/": with ProgramDir "/opt/p/",
  // "/opt/p/x.ini" matches but "/opt/p/sub/x.ini" does not.
  return Settings.rfind(ProgramDir, 0) == 0 && Settings.find('/', ProgramDir.size()) == std::string::npos;
}

}  // namespace

std::string LogFileNameFor(const std::string& Settings, const std::string& ProgramDir,
                           const std::string& UserDataDir) {
  return (SettingsBesideProgram(Settings, ProgramDir) ? ProgramDir : UserDataDir) + "Log/" +
         std::string(InternalName) + ".log";
}

std::string UserDataFilesFolderFor(const std::string& Settings, const std::string& ProgramDir,
                                   const std::string& DataHome) {
  if (SettingsBesideProgram(Settings, ProgramDir)) return ProgramDir;
  // DataHome comes from DataHomeFolder and already ends in "/".
  return DataHome + std::string(CompanyName) + "/" + std::string(InternalName) + "/";
}

std::string UserDataFilesFolder() {
  static const std::string folder = [] {
    const std::string name = UserDataFilesFolderFor(SettingsFileName(), ProgramFolder(), DataHomeFolder());
    // Created with mode 0700; a failure is reported by CreateFolderChain, and the name is still
    // kept and returned.
    CreateFolderChain(name, 0700);
    return name;
  }();
  return folder;
}

std::string SettingsFileName() {
  // Whether the settings file lies beside the program is checked once, so a file put there later
  // takes effect on the next run.
  static const std::string name = SettingsFileNameIn(ProgramFolder(), UserDataFolder());
  return name;
}

std::string LogFileName() {
  static const std::string name = LogFileNameFor(SettingsFileName(), ProgramFolder(), UserDataFolder());
  return name;
}

const std::vector<std::pair<std::string, std::string>>& EnvironmentList() {
  // A snapshot: environment changes after the first call are not seen here.
  static const TEnvironmentList list = ReadEnvironment();
  return list;
}

std::string ExpandEnvironment(const std::string& Text) {
  std::string result;
  size_t i = 0;
  while (i < Text.size()) {
    const size_t open = Text.find('%', i);
    if (open == std::string::npos) break;
    // A lone "%" with no closing one ends the scan and is copied by the final append.
    const size_t close = Text.find('%', open + 1);
    if (close == std::string::npos) break;
    result.append(Text, i, open - i);
    const std::string name = Text.substr(open + 1, close - open - 1);
    // An empty name, as in "%%", is never looked up, so "%%" stays "%%".
    const auto value = name.empty() ? std::nullopt : EnvironmentValue(name);
    if (value) {
      result += *value;
      i = close + 1;
    } else {
      // Not a variable: keep "%NAME" and look at the closing "%" again as a possible opening.
      result.append(Text, open, close - open);
      i = close;
    }
  }
  // Appends whatever follows the last expansion, including any unmatched "%".
  result.append(Text, std::min(i, Text.size()));
  return result;
}

std::string ExpandPath(const std::string& FileName) {
  if (FileName.empty()) return ProgramFolder();
  std::string name = FileName;
  // Backslashes are turned into slashes before expansion, so "Data\x.txt" is looked up as the
  // delivered file "Data/x.txt".
  for (char& c : name)
    if (c == '\\') c = '/';
  name = ExpandEnvironment(name);
  // A reference such as "%HOME%/x" expands to an absolute name and is returned without the
  // delivered-file lookup.
  if (!name.empty() && name[0] == '/') return name;
  return DeliveredFile(name);
}

bool CopyFileLogged(const std::string& Source, const std::string& Dest, bool FailIfExists) {
  LogAdd("Copy file " + Quoted(Source) + " to " + Quoted(Dest), mlDebug);
  for (;;) {
    // When overwriting is allowed, Dest is made writable by its owner on every attempt, so a
    // read-only destination can be replaced.
    if (!FailIfExists) MakeOwnerWritable(Dest);
    const int32_t code = CopyFileData(Source, Dest, FailIfExists);
    if (code == 0) return true;
    const std::string text = SystemErrorText(code) + "\nDuring copying file \n" + Source +
                             "\nto\n" + Dest;
    // Loops until the copy succeeds or the user declines a retry.
    if (!AskErrorRetry(text)) return false;
  }
}

bool MoveFileLogged(const std::string& Source, const std::string& Dest) {
  LogAdd("Move file " + Quoted(Source) + " to " + Quoted(Dest), mlDebug);
  for (;;) {
    int32_t code = FileReplace(Source, Dest);
    // Across file systems the move becomes a copy that overwrites Dest followed by deleting
    // Source; the copy asks its own retry questions, and a failed copy leaves Source in place.
    if (code == EXDEV) {
      if (!CopyFileLogged(Source, Dest, false)) return false;
      return DeleteFileLogged(Source);
    }
    if (code == 0) return true;
    const std::string text = SystemErrorText(code) + "\nDuring moving file \n" + Source + "\nto\n" + Dest;
    if (!AskErrorRetry(text)) return false;
  }
}

bool DeleteFileLogged(const std::string& FileName) {
  LogAdd("Delete file " + Quoted(FileName), mlDebug);
  // Unlike copy and move, a failed delete is shown once and not retried.
  const int32_t code = DeleteFileName(FileName);
  if (code == 0) return true;
  ShowFileError(FileName, code);
  return false;
}

bool CreateFolderChain(const std::string& Folder, uint32_t Mode) {
  const std::string target = WithSlash(Folder);
  // The search starts at index 1 so the root slash is never a prefix: "/a/b" becomes "/a/b/" and
  // creates "/a", then "/a/b".
  for (size_t slash = target.find('/', 1); slash != std::string::npos;
       slash = target.find('/', slash + 1)) {
    const std::string path = target.substr(0, slash);
    // Doubled slashes give empty or slash-ended prefixes, which are skipped: in "/a//b/" the
    // prefix "/a/" is passed over.
    if (path.empty() || path.back() == '/') continue;
    if (PathStatus(path, true).IsFolder) continue;
    int32_t code = MakeFolder(path, Mode);
    // A folder made by someone else between the check and MakeFolder counts as success; an
    // existing non-folder is reported as ENOTDIR.
    if (code == EEXIST) code = PathStatus(path, true).IsFolder ? 0 : ENOTDIR;
    if (code != 0) {
      ShowFileError(path, code);
      return false;
    }
  }
  return true;
}

bool ReadFileText(const std::string& FileName, std::string& Text) {
  std::string bytes;
  TFileCharset charset = fcAnsi;
  if (!ReadWhole(FileName, bytes, charset)) return false;
  switch (charset) {
    // UTF-8 text is moved as it is, UTF-16LE is converted, and any other charset goes through
    // AnsiToUtf8.
    case fcUTF8: Text = std::move(bytes); break;
    case fcUTF16LE: Text = Utf16LEToUtf8(bytes); break;
    default: Text = AnsiToUtf8(bytes); break;
  }
  return true;
}

bool WriteFileText(const std::string& FileName, const std::string& Text, bool Append,
                   TFileCharset Charset) {
  // Any other charset is refused with a warning before the file is touched.
  if (Charset != fcAnsi && Charset != fcUTF8) {
    ShowWarning("Unsupported charset.");
    return false;
  }
  // Both charsets are written as UTF-8, the character set of the locale on these systems.
  if (!Append && SameContent(FileName, Text, true)) return true;
  TFile f;
  f.SetCharset(Charset);
  if (!f.Open(FileName, Append ? fmAppend : fmRewrite)) return false;
  const bool written = f.WriteNoConversion(Text);
  // Close is told whether the write failed; the call succeeds only when both the write and the
  // close do.
  return f.Close(true, !written) && written;
}

bool ReadFileBytes(const std::string& FileName, std::string& Bytes) {
  // The charset found is discarded; only the bytes are returned.
  TFileCharset charset = fcAnsi;
  return ReadWhole(FileName, Bytes, charset);
}

bool WriteFileBytes(const std::string& FileName, const std::string& Bytes) {
  // Compared with the mark counted as content, as the file is written without one.
  if (SameContent(FileName, Bytes, false)) return true;
  TFile f;
  f.SetCharset(fcAnsi);
  if (!f.Open(FileName, fmRewrite)) return false;
  // Empty Bytes skip the write but still truncate, leaving an empty file.
  const bool written = (Bytes.empty() || f.BlockWrite(Bytes.data(), static_cast<uint32_t>(Bytes.size()))) &&
                       f.Truncate();
  return f.Close(true, !written) && written;
}

std::vector<std::string> FilesInFolder(const std::string& Folder, const std::string& Extension) {
  std::vector<std::string> Names;
  ListFolderFiles(Folder, Names);
  const std::string Suffix = "." + Extension;
  std::erase_if(Names, [&](const std::string& Name) {
    // A name must be longer than the suffix, so a file named just ".txt" is dropped; "Game.SAV"
    // matches Extension "sav", and an empty Extension matches names ending in ".".
    return Name.size() <= Suffix.size() ||
           ::strcasecmp(Name.c_str() + Name.size() - Suffix.size(), Suffix.c_str()) != 0;
  });
  // Sorted by byte value, so upper-case names come before lower-case ones.
  std::sort(Names.begin(), Names.end());
  LogAdd(std::to_string(Names.size()) + " files found in folder " + Folder, mlDebug);
  return Names;
}
