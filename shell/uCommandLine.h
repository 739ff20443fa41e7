// The command line: a table of named parameters that any part of the program registers, each
// with a description and a handler, and the reading of a whole command line against it
// (the process's own at start-up, and those that later starts hand over).
//
// An argument may begin with "-" or "/"; its start is compared, without regard to case, with
// the names in registration order, and the first name it begins with takes the rest (without
// one "=" behind the name, and without enclosing double quotes) as its value. When a file
// catch-all is registered, an argument that is the absolute name of an existing file or
// folder is taken as that name, although it begins with "/".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A parameter's handler: the value text and the parameter's index in the table.
using TParamHandler = std::function<void(const std::string& Value, int32_t Index)>;

// Appends a parameter (blanks removed from Name). The names "--file" and "--number" register
// the catch-alls for arguments naming an existing file or folder and for arguments that begin
// with a digit.
void RegisterParam(const std::string& Name, const std::string& Description, TParamHandler Handler);
// The parameters every program has: "Help" (shows the table), "Minimized" (the main window
// opens or goes minimized) and "Exit" (the application ends at once).
void RegisterBuiltinParams();
// Logs "Reading command line: " + Line at mlDebug and processes its arguments after the first
// (the program): unknown names give the warning "Illegal %1 command line parameter.", an
// exception from a handler is reported (ReportException) and the next argument follows.
void ReadCommandLine(const std::string& Line);
// The parameter table as an information message.
void ShowParams();
// The text ShowParams shows.
std::string ParamsText();
// What a start asks of the terminal by the habits of Linux programs, before any window:
// "--help" (the parameter table) or "--version", each written exactly so, anywhere after the
// program name. The program's own "-Help" is a parameter of the table as before.
enum TTerminalRequest : uint8_t { trNone, trHelp, trVersion };
TTerminalRequest TerminalRequest(const std::vector<std::string>& Arguments);
// The text "--help" prints: a usage line, the parameter table and the two terminal options.
std::string TerminalHelpText(const std::string& ProgramName);

// Empties the table (finalization, tests).
void ClearParams();
int32_t ParamCount();

// Splits a command line at blanks outside double quotes; the quotes stay in the arguments.
std::vector<std::string> SplitCommandLine(const std::string& Line);
// A command line from separate arguments (argv): an argument that is empty or holds a blank
// is enclosed in double quotes, so SplitCommandLine gives it back as one argument.
std::string JoinCommandLine(const std::vector<std::string>& Arguments);
// This process's command line as one line (JoinCommandLine of its arguments).
std::string ProcessCommandLine();
// Whether an argument of Line after the first names the parameter Name by the matching rule
// above, whether or not Name is registered yet (start-up asks for "Minimized" before the
// table is filled).
bool CommandLineNames(const std::string& Line, const std::string& Name);

// Whether this process's command line asks for "Minimized" (start-up shows no splash window
// then): CommandLineNames(ProcessCommandLine(), "Minimized").
bool StartMinimized();

// Set by the "Exit" parameter: the program ends without entering or continuing its event loop.
bool TerminateRequested();
