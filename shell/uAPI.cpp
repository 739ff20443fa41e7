#include "shell/uAPI.h"

#include <array>
#include <cerrno>
#include <string_view>

#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "foundation/uTypes.h"
#include "messages/uMessages.h"
#include "platform/gui/uGuiThread.h"
#include "shell/uNewThread.h"

namespace {

constexpr std::string_view Opener = "xdg-open";

// The opener's documented exit codes 1 to 4, naming the opener and what the user can do.
constexpr std::array<std::string_view, 5> OpenerExitTexts = {
    "",
    "The document opener xdg-open rejected its command line.",
    "The file does not exist.",
    "The document opener xdg-open found no program for this kind of document: install one (a web browser for addresses and the manual) or choose a default application in the desktop's settings.",
    "The document opener xdg-open could not open it: the program chosen for this kind of document failed."};
// The opener itself is missing.
constexpr std::string_view OpenerMissingText =
    "The document opener xdg-open could not be found: the package xdg-utils installs it.";

bool IsAlpha(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// "scheme:" at the start, the scheme at least two characters (letters, then letters, digits,
// "+", "-", ".").
bool HasScheme(const std::string& Name) {
  if (Name.empty() || !IsAlpha(Name[0])) return false;
  size_t i = 1;
  while (i < Name.size() && (IsAlpha(Name[i]) || IsDigit(Name[i]) || Name[i] == '+' || Name[i] == '-' || Name[i] == '.'))
    ++i;
  return i >= 2 && i < Name.size() && Name[i] == ':';
}

// The path as the path part of a file URL: unreserved characters and "/" stay, every other
// byte is percent-encoded.
std::string EncodePath(const std::string& Path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Path) {
    if (IsAlpha(static_cast<char>(c)) || IsDigit(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' ||
        c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string ShellOpenArgument(const std::string& FileName) {
  if (HasScheme(FileName)) return FileName;
  return "file://" + EncodePath(ExpandPath(FileName));
}

std::string OpenerFailureText(const TProcessResult& Result) {
  if (Result.SpawnError == ENOENT) return std::string(OpenerMissingText);
  if (Result.SpawnError != 0) return SystemErrorText(Result.SpawnError);
  if (!Result.Exited) return "The opener was ended by signal " + std::to_string(Result.ExitCode) + ".";
  if (Result.ExitCode > 0 && Result.ExitCode < static_cast<int32_t>(OpenerExitTexts.size()))
    return std::string(OpenerExitTexts[Result.ExitCode]);
  return "The opener ended with exit code " + std::to_string(Result.ExitCode) + ".";
}

void ShellOpen(const std::string& FileName, const std::string& Params) {
  LogAdd("ShellExecute " + FileName + " " + Params, mlDebug);
  if (!Params.empty()) throw EFramework("The document opener takes no parameters.");
  const std::string argument = ShellOpenArgument(FileName);
  RunInThread(
      [FileName, argument] {
        for (;;) {
          const TProcessResult result = RunProcess(std::string(Opener), {argument});
          if (result.Succeeded()) return;
          bool again = false;
          RunOnGuiThread([&] {
            again = AskFileRetry(FileName, OpenerFailureText(result));
          });
          if (!again) return;
        }
      },
      "ShellExecute");
}
