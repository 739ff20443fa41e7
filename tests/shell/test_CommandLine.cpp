// The command line: splitting, the matching of arguments to registered parameters, the
// catch-alls, the warnings, the table text and the built-in parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "files/uFiles.h"
#include "shell/uCommandLine.h"
#include "shell/uLog.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uDForm.h"

namespace {

class CommandLineTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    // The registered parameters are cleared before and after each test, so registrations never
    // carry over.
    ClearParams();
  }
  void TearDown() override {
    ClearParams();
    TFileTest::TearDown();
  }
  // Registers Name with a handler that records "Name:value".
  void Record(const std::string& Name) {
    RegisterParam(Name, Name + " description", [this, Name](const std::string& Value, int32_t Index) {
      Calls.push_back(Name + ":" + Value);
      // The index a handler gets must equal Name's position in Order; RecordAll registers in that
      // order.
      EXPECT_EQ(Index, IndexOf(Name));
    });
  }
  int32_t IndexOf(const std::string& Name) const {
    // A name that is not in Order gives Order.size().
    return static_cast<int32_t>(std::find(Order.begin(), Order.end(), Name) - Order.begin());
  }
  void RecordAll(const std::vector<std::string>& Names) {
    Order = Names;
    for (const std::string& n : Names) Record(n);
  }
  std::vector<std::string> WarningTexts() const {
    std::vector<std::string> texts;
    // Only warning-level messages from the presenter are collected.
    for (const auto& s : Presenter.Shown)
      if (s.Level == mlWarning) texts.push_back(s.Text);
    return texts;
  }

  std::vector<std::string> Order;
  std::vector<std::string> Calls;
};

TEST(SplitCommandLine, BlanksOutsideQuotesSeparateAndQuotesStay) {
  // Quotes stay in the pieces, and runs of blanks and a trailing blank give no empty pieces.
  EXPECT_EQ(SplitCommandLine("prog  -a \"b c\" \"d e\"f -g=\"x y\" "),
            (std::vector<std::string>{"prog", "-a", "\"b c\"", "\"d e\"f", "-g=\"x y\""}));
  EXPECT_EQ(SplitCommandLine(""), std::vector<std::string>{});
  const std::vector<std::string> args = {"/usr/bin/vorkle", "-Log=Fatal Error", "", "/minimized"};
  // JoinCommandLine quotes the argument with a blank and the empty one, so splitting the joined
  // line gives four pieces again.
  EXPECT_EQ(JoinCommandLine(args), "/usr/bin/vorkle \"-Log=Fatal Error\" \"\" /minimized");
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)).size(), args.size());
}

TEST_F(CommandLineTest, ArgumentsMatchNamesByPrefixWithoutRegardToCase) {
  // Names match a case-insensitive prefix after "-", "/" or no sign; the rest, with one "="
  // removed, is the value: "-LogDebug" gives "Debug", "-Log==x" gives "=x", and surrounding quotes
  // are removed.
  RecordAll({"Log", "Help", "Minimized", "Exit"});
  const struct {
    std::string Argument;
    std::string Call;
  } cases[] = {
      {"-Minimized", "Minimized:"},        {"/minimized", "Minimized:"},       {"MINIMIZED", "Minimized:"},
      {"-mInImIzEd", "Minimized:"},        {"-Log=Debug", "Log:Debug"},        {"-LogDebug", "Log:Debug"},
      {"-Log", "Log:"},                    {"/Log=0", "Log:0"},                {"-Log==x", "Log:=x"},
      {"-Helpme", "Help:me"},              {"\"-Log=Fatal Error\"", "Log:Fatal Error"},
      {"-Log=\"Fatal Error\"", "Log:Fatal Error"}, {"\"/exit\"", "Exit:"},
  };
  for (const auto& c : cases) {
    Calls.clear();
    // The first word of each line is taken as the program and skipped.
    ReadCommandLine("vorkle " + c.Argument);
    EXPECT_EQ(Calls, std::vector<std::string>{c.Call}) << c.Argument;
  }
  EXPECT_TRUE(WarningTexts().empty());
  // Each line read writes one debug log entry.
  EXPECT_EQ(Log.CountStartingWith("Reading command line: vorkle ", mlDebug), std::size(cases));
}

TEST_F(CommandLineTest, UnknownAndShortArgumentsAndFailingHandlers) {
  RecordAll({"Log", "Help"});
  // A throwing handler is logged as a fatal error, and reading goes on: "-Help" and "-Log=Error"
  // still arrive.
  RegisterParam("Fail", "fails", [](const std::string&, int32_t) { throw std::runtime_error("Handler failed."); });
  // The program itself is skipped, so are one-character arguments and a lone switch sign.
  ReadCommandLine("-Log=Debug - x / -Nonsense -Fail -Help Nonsense2 -Log=Error");
  // "-Log=Debug" stands in the program's place, so it is skipped; "-", "x" and "/" give no
  // warning.
  EXPECT_EQ(Calls, (std::vector<std::string>{"Help:", "Log:Error"}));
  EXPECT_EQ(WarningTexts(), (std::vector<std::string>{"Illegal 'Nonsense' command line parameter.",
                                                      "Illegal 'Nonsense2' command line parameter."}));
  EXPECT_TRUE(Log.Has("Handler failed.", mlFatalError));
}

TEST_F(CommandLineTest, CatchAllsTakeFilesAndNumbersButNotSwitches) {
  // "--file" catches arguments without a switch sign that name existing files; its index is 0
  // because it is registered first.
  RegisterParam("--file", "", [this](const std::string& Value, int32_t Index) {
    Calls.push_back("file:" + Value);
    EXPECT_EQ(Index, 0);
  });
  Order = {"--file", "Log"};
  Record("Log");
  const std::string existing = PathOf("a file.txt");
  filetest::WriteAll(existing, "x");
  // Absolute names begin with "/": existing ones are names, others are switches.
  ReadCommandLine("vorkle \"" + existing + "\" " + Dir.string() + " -" + Dir.string() + " " + PathOf("missing") +
                  " 42 Data/../Log -Log=x");
  // The missing absolute path is treated as a switch and loses its "/"; "42" and "Data/../Log" are
  // looked up under the program folder.
  EXPECT_EQ(Calls, (std::vector<std::string>{"file:" + existing, "file:" + Dir.string(), "Log:x"}));
  EXPECT_EQ(WarningTexts(), (std::vector<std::string>{
                                "Illegal '" + Dir.string() + "' command line parameter.",
                                "Illegal '" + PathOf("missing").substr(1) + "' command line parameter.",
                                "Command line file '" + ProgramFolder() + "42' not found.",
                                "Command line file '" + ProgramFolder() + "Data/../Log' not found."}));

  // Numbers without a file catch-all.
  ClearParams();
  Presenter.Shown.clear();
  Calls.clear();
  // With only a number catch-all, arguments that begin with a digit, "7x" included, go to it; "-5"
  // is a switch named "5".
  RegisterParam("--number", "", [this](const std::string& Value, int32_t) { Calls.push_back("number:" + Value); });
  ReadCommandLine("vorkle 42 7x -5 x5");
  EXPECT_EQ(Calls, (std::vector<std::string>{"number:42", "number:7x"}));
  EXPECT_EQ(WarningTexts(), (std::vector<std::string>{"Illegal '5' command line parameter.",
                                                      "Illegal 'x5' command line parameter."}));
}

TEST_F(CommandLineTest, TheTableTextListsNamesWithoutBlanksAndDescriptions) {
  RegisterParam("Two Words", "first", [](const std::string&, int32_t) {});
  RegisterParam("Help", "Displays this help dialog", [](const std::string&, int32_t) {});
  // Blanks are removed from names; each row is name, two tabs and description, after a header and
  // a rule of 78 dashes, and the text ends with ".".
  EXPECT_EQ(ParamsText(), "Parameter\tDescription\n" + std::string(78, '-') +
                              "\nTwoWords\t\tfirst\nHelp\t\tDisplays this help dialog\n.");
  EXPECT_EQ(ParamCount(), 2);
}

TEST_F(CommandLineTest, StartUpAsksForMinimizedBeforeTheTableExists) {
  const struct {
    std::string Line;
    bool Named;
  } cases[] = {{"vorkle -Minimized", true},   {"vorkle /minimized", true}, {"vorkle MINIMIZED", true},
               {"vorkle -Minimized2", true},  {"vorkle -Min", false},      {"vorkle", false},
               {"-Minimized", false},         {"vorkle -Log -Nonsense", false}};
  // The name must be whole at the start of an argument after the program: "-Minimized2" counts,
  // "-Min" does not, and no parameter has to be registered.
  for (const auto& c : cases) EXPECT_EQ(CommandLineNames(c.Line, "Minimized"), c.Named) << c.Line;
  EXPECT_EQ(ParamCount(), 0);
}

TEST_F(CommandLineTest, BuiltInParametersAndTheLogLevel) {
  EnsureTestApplication();
  StartMainLog();
  RegisterBuiltinParams();
  // The four built-ins are Log, Help, Minimized and Exit, all used below.
  EXPECT_EQ(ParamCount(), 4);
  ASSERT_NE(MainLogFile(), nullptr);
  EXPECT_EQ(MainLogFileName(), LogFileName());

  ReadCommandLine("vorkle -Log=Debug");
  EXPECT_EQ(MainLogFile()->LoggingLevel(), mlDebug);
  ReadCommandLine("vorkle /LOGwarning");
  EXPECT_EQ(MainLogFile()->LoggingLevel(), mlWarning);
  ReadCommandLine("vorkle -Log");
  // "-Log" without a value gives the information level.
  EXPECT_EQ(MainLogFile()->LoggingLevel(), mlInformation);

  ReadCommandLine("vorkle -Help");
  ASSERT_FALSE(Presenter.Shown.empty());
  EXPECT_EQ(Presenter.Shown.back().Level, mlInformation);
  // Help shows the parameter table at information level.
  EXPECT_EQ(Presenter.Shown.back().Text, ParamsText());
  EXPECT_NE(ParamsText().find("Minimized\t\tMinimizes application\n"), std::string::npos);

  {
    TDForm form("fMain");
    // Minimized acts on the main form set here, both before it is shown and when it is already
    // shown.
    SetMainForm(&form);
    ReadCommandLine("vorkle /minimized");
    form.show();
    EXPECT_TRUE(form.isMinimized());
    form.showNormal();
    EXPECT_FALSE(form.isMinimized());
    // A running window is minimized too (a later start's "-Minimized").
    ReadCommandLine("vorkle -Minimized");
    EXPECT_TRUE(form.windowState() & Qt::WindowMinimized);
    // The main form is unset before the local form is destroyed.
    SetMainForm(nullptr);
  }

  EXPECT_FALSE(TerminateRequested());
  ReadCommandLine("vorkle -Exit");
  EXPECT_TRUE(TerminateRequested());
  // The quit it queued ends the event loop as soon as it runs.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
  guard.start(5000);
  // Exit queues a quit, so exec returns 0; the guard's 3 would show that the quit never ran.
  EXPECT_EQ(QCoreApplication::exec(), 0);

  // The file name is kept, because FreeMainLog removes the log object.
  const std::string logName = MainLogFile()->FileName();
  FreeMainLog();
  EXPECT_EQ(MainLogFile(), nullptr);
  EXPECT_EQ(MainLogLevel(), mlNone);
  EXPECT_EQ(MainLogFileName(), LogFileName());
  const std::string text = filetest::ReadAll(logName);
  // The line read at debug level is written, tab-separated with "D", ending in CR LF; the "-Help"
  // line was read at information level and is absent.
  EXPECT_NE(text.find("\tD\tReading command line: vorkle /LOGwarning\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Reading command line: vorkle -Help"), std::string::npos);  // at mlInformation
  EXPECT_NE(text.find("\tI\tFinished\r\n"), std::string::npos);
}

}  // namespace
