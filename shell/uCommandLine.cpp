#include "shell/uCommandLine.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <exception>

#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "platform/uFileIO.h"
#include "platform/uProcess.h"
#include "widgets/uDForm.h"

namespace {

struct TParamTable {
  std::vector<std::string> Names;
  std::vector<std::string> Descriptions;
  std::vector<TParamHandler> Handlers;
  int32_t FileIndex = -1;    // "--file"
  int32_t NumberIndex = -1;  // "--number"
  bool Terminate = false;
};

TParamTable& Table() {
  static TParamTable table;
  return table;
}

char LowerAscii(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

bool StartsWithNoCase(const std::string& Text, const std::string& Prefix) {
  return Text.size() >= Prefix.size() &&
         std::equal(Prefix.begin(), Prefix.end(), Text.begin(), [](char A, char B) { return LowerAscii(A) == LowerAscii(B); });
}

// Removes one double quote at the start and one at the end.
std::string Unquoted(std::string Text) {
  if (!Text.empty() && Text.front() == '"') Text.erase(0, 1);
  if (!Text.empty() && Text.back() == '"') Text.pop_back();
  return Text;
}

// An argument without its quotes and leading "-" or "/"; Switch tells whether it had one.
// With PathsTaken (a file catch-all exists), an absolute name of an existing file or folder
// is a name, not a switch: on this system "/" also begins every absolute path.
std::string ArgumentBody(const std::string& Argument, bool& Switch, bool PathsTaken = false) {
  std::string body = Unquoted(Argument);
  Switch = !body.empty() && (body.front() == '-' || body.front() == '/');
  if (Switch && body.front() == '/' && PathsTaken && PathExists(body)) Switch = false;
  if (Switch) body.erase(0, 1);
  return body;
}

// Runs a handler; what it throws is reported and reading goes on.
void CallHandler(int32_t Index, const std::string& Value) {
  try {
    Table().Handlers[static_cast<size_t>(Index)](Value, Index);
  } catch (const std::exception& E) {
    ReportException(E);
  }
}

void ProcessArgument(const std::string& Argument) {
  TParamTable& t = Table();
  bool isSwitch = false;
  const std::string body = ArgumentBody(Argument, isSwitch, t.FileIndex >= 0);
  if (body.empty()) return;
  const bool fileCatchAll = t.FileIndex >= 0 && !isSwitch;
  const bool numberCatchAll = t.NumberIndex >= 0 && !isSwitch;
  for (size_t i = 0; i < t.Names.size(); ++i) {
    if (!StartsWithNoCase(body, t.Names[i])) continue;
    std::string value = body.substr(t.Names[i].size());
    if (!value.empty() && value.front() == '=') value.erase(0, 1);
    // -Log="Fatal Error" lost its closing quote with the argument's own quotes.
    value = Unquoted(value);
    CallHandler(static_cast<int32_t>(i), value);
    return;
  }
  if (fileCatchAll) {
    const std::string name = ExpandPath(body);
    if (PathExists(name))
      CallHandler(t.FileIndex, body);
    else
      ShowWarning("Command line file %1 not found.", {name});
  } else if (numberCatchAll && body.front() >= '0' && body.front() <= '9') {
    CallHandler(t.NumberIndex, body);
  } else {
    ShowWarning("Illegal %1 command line parameter.", {body});
  }
}

}  // namespace

void RegisterParam(const std::string& Name, const std::string& Description, TParamHandler Handler) {
  TParamTable& t = Table();
  const int32_t index = static_cast<int32_t>(t.Names.size());
  if (Name == "--file") t.FileIndex = index;
  if (Name == "--number") t.NumberIndex = index;
  std::string name = Name;
  std::erase(name, ' ');
  t.Names.push_back(std::move(name));
  t.Descriptions.push_back(Description);
  t.Handlers.push_back(std::move(Handler));
}

void RegisterBuiltinParams() {
  RegisterParam("Help", "Displays this help dialog", [](const std::string&, int32_t) { ShowParams(); });
  RegisterParam("Minimized", "Minimizes application", [](const std::string&, int32_t) {
    TDForm* form = MainForm();
    if (form == nullptr) return;
    if (form->isVisible())
      form->showMinimized();
    else
      form->setWindowState(form->windowState() | Qt::WindowMinimized);
  });
  RegisterParam("Exit", "Exits program", [](const std::string&, int32_t) {
    Table().Terminate = true;
    // Ends a running event loop; one not yet entered is not entered (TerminateRequested).
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
  });
}

void ReadCommandLine(const std::string& Line) {
  LogAdd("Reading command line: " + Line, mlDebug);
  const std::vector<std::string> arguments = SplitCommandLine(Line);
  for (size_t i = 1; i < arguments.size(); ++i)
    if (arguments[i].size() >= 2) ProcessArgument(arguments[i]);
}

std::string ParamsText() {
  const TParamTable& t = Table();
  std::string text = "Parameter\tDescription\n" + std::string(78, '-') + "\n";
  for (size_t i = 0; i < t.Names.size(); ++i) text += t.Names[i] + "\t\t" + t.Descriptions[i] + "\n";
  return text + ".";
}

void ShowParams() { ShowInformation(ParamsText()); }

TTerminalRequest TerminalRequest(const std::vector<std::string>& Arguments) {
  for (size_t i = 1; i < Arguments.size(); ++i) {
    if (Arguments[i] == "--help") return trHelp;
    if (Arguments[i] == "--version") return trVersion;
  }
  return trNone;
}

std::string TerminalHelpText(const std::string& ProgramName) {
  std::string table = ParamsText();
  table.pop_back();  // the closing "." of the dialog's text
  return "Usage: " + ProgramName + " [-Parameter[=Value]]...\n\n" + table +
         "--help\t\tPrints this text and exits\n--version\tPrints the version and exits\n";
}

void ClearParams() { Table() = TParamTable(); }

int32_t ParamCount() { return static_cast<int32_t>(Table().Names.size()); }

std::vector<std::string> SplitCommandLine(const std::string& Line) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, any = false;
  for (char c : Line) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) {
      if (any) arguments.push_back(std::move(current));
      current.clear();
      any = false;
      continue;
    }
    current += c;
    any = true;
  }
  if (any) arguments.push_back(std::move(current));
  return arguments;
}

std::string JoinCommandLine(const std::vector<std::string>& Arguments) {
  std::string line;
  for (const std::string& a : Arguments) {
    if (!line.empty()) line += ' ';
    line += a.empty() || a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  return line;
}

std::string ProcessCommandLine() { return JoinCommandLine(ProcessArguments()); }

bool CommandLineNames(const std::string& Line, const std::string& Name) {
  const std::vector<std::string> arguments = SplitCommandLine(Line);
  for (size_t i = 1; i < arguments.size(); ++i) {
    bool isSwitch = false;
    if (arguments[i].size() >= 2 && StartsWithNoCase(ArgumentBody(arguments[i], isSwitch), Name)) return true;
  }
  return false;
}

bool StartMinimized() { return CommandLineNames(ProcessCommandLine(), "Minimized"); }

bool TerminateRequested() { return Table().Terminate; }
