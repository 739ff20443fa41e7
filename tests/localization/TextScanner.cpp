#include "tests/localization/TextScanner.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "numbers/uCharTable.h"

namespace textscan {

namespace {

// Calls whose string arguments the user sees.
constexpr std::array<const char*, 32> Sinks = {
    "TranslateText", "TranslatePlural", "ShowInformation", "ShowWarning",   "ShowError",      "AskConfirmation",
    "AskRetry",      "ShowFileError",   "AskFileRetry",    "ShowMessage",   "SetCaption",     "setText",
    "setWindowTitle", "setToolTip",     "setStatusTip",    "setTitle",      "addMenu",        "addAction",
    "AddItem",       "MakeLabel",       "QLabel",          "QPushButton",   "QCheckBox",      "QRadioButton",
    "QGroupBox",     "setItemText",     "addItem",         "addItems",      "setHeaderLabels", "setPlaceholderText",
    "insertItem",    "setWhatsThis"};

// Calls whose first argument is a file name: handing on a parameter to them does not make a
// function show text.
const std::set<std::string> FileNameSinks = {"ShowFileError", "AskFileRetry"};

// Folders that are not part of the program.
constexpr std::array<const char*, 5> SkippedFolders = {"tests", "bench", "fuzz", "scripts", "cmake"};

std::string ReadText(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// End of the literal or character literal that starts at I (the closing quote's index + 1).
size_t QuotedEnd(const std::string& S, size_t I) {
  const char Quote = S[I];
  size_t J = I + 1;
  while (J < S.size() && S[J] != Quote) J += S[J] == '\\' ? 2 : 1;
  return std::min(J + 1, S.size());
}

std::string Decode(const std::string& Body) {
  std::string Out;
  for (size_t i = 0; i < Body.size(); ++i) {
    if (Body[i] != '\\' || i + 1 >= Body.size()) {
      Out += Body[i];
      continue;
    }
    const char E = Body[++i];
    if (E == 'n') {
      Out += '\n';
    } else if (E == 't') {
      Out += '\t';
    } else if (E == 'u' && i + 4 < Body.size()) {
      Out += EncodeCodePoint(static_cast<char32_t>(std::stoul(Body.substr(i + 1, 4), nullptr, 16)));
      i += 4;
    } else {
      Out += E;
    }
  }
  return Out;
}

// The text from the bracket Open at Start to its matching Close (literals skipped).
std::string Enclosed(const std::string& S, size_t Start, char Open, char Close) {
  int Depth = 0;
  for (size_t J = Start; J < S.size();) {
    if (S[J] == '"') {
      J = QuotedEnd(S, J);
      continue;
    }
    if (S[J] == Open) ++Depth;
    if (S[J] == Close && --Depth == 0) return S.substr(Start, J - Start + 1);
    ++J;
  }
  return S.substr(Start);
}

// A call's arguments: the text from the "(" at Open to its matching ")".
std::string Arguments(const std::string& S, size_t Open) { return Enclosed(S, Open, '(', ')'); }

// The text from the "{" or "\"" at Start to the end of the initializer.
std::string Initializer(const std::string& S, size_t Start) {
  return S[Start] == '"' ? S.substr(Start, QuotedEnd(S, Start) - Start) : Enclosed(S, Start, '{', '}');
}

bool HasTwoLetters(const std::string& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(Text[i])) && std::isalpha(static_cast<unsigned char>(Text[i + 1])))
      return true;
  return false;
}

// The distinct identifiers of a call's arguments, outside its literals.
std::vector<std::string> Identifiers(const std::string& Args) {
  static const std::regex Ident(R"(\b([A-Za-z_]\w*)\b)");
  std::vector<std::string> Result;
  const std::string Plain = std::regex_replace(Args, std::regex(R"("(\\.|[^"\\])*")"), "\"\"");
  for (auto M = std::sregex_iterator(Plain.begin(), Plain.end(), Ident); M != std::sregex_iterator(); ++M)
    if (std::find(Result.begin(), Result.end(), (*M)[1]) == Result.end()) Result.push_back((*M)[1]);
  return Result;
}

bool IsWordChar(char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; }

// Whether the name that starts at Pos is declared or defined there ("void SetCaption(",
// "QLabel* MakeLabel(", "std::string TfMain::Caption(") rather than called.
bool IsDeclaration(const std::string& S, size_t Pos) {
  size_t J = Pos;
  // Qualifiers in front of the name: "TfMain::".
  while (J >= 2 && S.compare(J - 2, 2, "::") == 0) {
    J -= 2;
    while (J > 0 && IsWordChar(S[J - 1])) --J;
  }
  while (J > 0 && std::isspace(static_cast<unsigned char>(S[J - 1]))) --J;
  if (J == 0) return false;
  const char C = S[J - 1];
  if (C == '>') return !(J >= 2 && S[J - 2] == '-');  // a type "std::vector<T>", not "Ptr->"
  if (C == '*' || C == '&') return J >= 2 && (IsWordChar(S[J - 2]) || S[J - 2] == '>');  // "QLabel*", not "&&"
  if (!IsWordChar(C)) return false;
  size_t K = J;
  while (K > 0 && IsWordChar(S[K - 1])) --K;
  static const std::set<std::string> Keywords = {"return", "new", "else", "case", "throw", "co_return", "do"};
  return !Keywords.count(S.substr(K, J - K));
}

// The top-level arguments of a call's argument text "(a, b(c, d), e)".
std::vector<std::string> SplitArguments(const std::string& Args) {
  std::vector<std::string> Result;
  int Depth = 0;
  std::string Current;
  for (size_t J = 1; J + 1 < Args.size(); ++J) {
    const char C = Args[J];
    if (C == '"') {
      const size_t End = QuotedEnd(Args, J);
      Current += Args.substr(J, End - J);
      J = End - 1;
      continue;
    }
    if (C == '(' || C == '{' || C == '[') ++Depth;
    if (C == ')' || C == '}' || C == ']') --Depth;
    if (C == ',' && Depth == 0) {
      Result.push_back(Current);
      Current.clear();
      continue;
    }
    Current += C;
  }
  Result.push_back(Current);
  return Result;
}

// Whether Argument is a bare name that the file declares as a text parameter
// ("const std::string& One").
bool IsParameter(const std::string& S, std::string Argument) {
  Argument = std::regex_replace(Argument, std::regex(R"(^\s+|\s+$)"), "");
  if (!std::regex_match(Argument, std::regex(R"([A-Za-z_]\w*)"))) return false;
  return std::regex_search(S, std::regex("string\\s*&\\s*" + Argument + "\\b"));
}

// The calls that show or translate text, and every function that hands one of its own text
// parameters to such a call ("AddSubMenu(Menu, Name, Caption)" calling
// "TranslateText(Caption)"), found again until no new one appears; with each function, the
// positions of its arguments that carry text (none listed: all of them).
std::map<std::string, std::set<size_t>> WithWrappers(const std::map<std::string, std::string>& Sources) {
  static const std::regex Header(R"(\b(\w+)\s*\(([^;{}()]*)\)\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?\{)");
  static const std::set<std::string> Statements = {"if", "for", "while", "switch", "catch", "return"};
  struct TFunction {
    std::string Name;
    std::vector<std::pair<std::string, size_t>> Parameters;  // text parameters and their positions
    size_t Begin, End;  // the body
  };
  std::map<std::string, std::vector<TFunction>> Functions;
  for (const auto& [File, S] : Sources)
    for (auto M = std::sregex_iterator(S.begin(), S.end(), Header); M != std::sregex_iterator(); ++M) {
      if (Statements.count((*M)[1])) continue;
      TFunction F{(*M)[1], {}, static_cast<size_t>(M->position(0) + M->length(0) - 1), 0};
      // The text parameters: strings, string views, character pointers.
      const std::string Params = (*M)[2];
      static const std::regex Param(R"(([^,]*?)\b(\w+)\s*(?:=[^,]*)?(?:,|$))");
      static const std::regex TextType(R"(string|char\s*\*|QString)");
      size_t Position = 0;
      for (auto P = std::sregex_iterator(Params.begin(), Params.end(), Param); P != std::sregex_iterator(); ++P, ++Position)
        if (std::regex_search((*P)[1].str(), TextType)) F.Parameters.emplace_back((*P)[2], Position);
      int Depth = 0;
      for (size_t J = F.Begin; J < S.size(); ++J) {
        if (S[J] == '"') {
          J = QuotedEnd(S, J) - 1;
          continue;
        }
        if (S[J] == '{') ++Depth;
        if (S[J] == '}' && --Depth == 0) {
          F.End = J;
          break;
        }
      }
      Functions[File].push_back(F);
    }
  std::map<std::string, std::set<size_t>> Result;
  for (const char* Sink : Sinks) Result[Sink];
  for (bool Grew = true; Grew;) {
    Grew = false;
    std::string Alternatives;
    for (const auto& [Sink, Positions] : Result) Alternatives += (Alternatives.empty() ? "" : "|") + Sink;
    const std::regex Call("\\b(" + Alternatives + ")\\s*\\(");
    for (const auto& [File, S] : Sources)
      for (const TFunction& F : Functions[File]) {
        if (Result.count(F.Name)) continue;
        const std::string Body = S.substr(F.Begin, F.End - F.Begin);
        for (auto M = std::sregex_iterator(Body.begin(), Body.end(), Call); M != std::sregex_iterator(); ++M) {
          if (FileNameSinks.count((*M)[1])) continue;
          // The values inserted into a message ({Name, Section}) are not its text.
          const std::string Args = std::regex_replace(
              Arguments(Body, static_cast<size_t>(M->position(0) + M->length(0) - 1)), std::regex(R"(\{[^{}]*\})"), "");
          const std::vector<std::string> Ids = Identifiers(Args);
          std::set<size_t> Positions;
          for (const auto& [Name, Position] : F.Parameters)
            if (std::find(Ids.begin(), Ids.end(), Name) != Ids.end()) Positions.insert(Position);
          if (Positions.empty()) continue;
          Result[F.Name].insert(Positions.begin(), Positions.end());
          Grew = true;
        }
      }
  }
  return Result;
}

}  // namespace

std::string CleanSource(const std::string& S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t i = 0; i < S.size();) {
    if (S[i] == '"') {
      const size_t End = QuotedEnd(S, i);
      Out.append(S, i, End - i);
      i = End;
    } else if (S[i] == '\'') {
      Out += "' '";
      i = QuotedEnd(S, i);
    } else if (S.compare(i, 2, "//") == 0) {
      i = S.find('\n', i);
      if (i == std::string::npos) i = S.size();
    } else if (S.compare(i, 2, "/*") == 0) {
      const size_t End = S.find("*/", i + 2);
      i = End == std::string::npos ? S.size() : End + 2;
    } else {
      Out += S[i++];
    }
  }
  return Out;
}

std::vector<std::string> Literals(const std::string& Source) {
  std::vector<std::string> Result;
  for (size_t i = 0; i < Source.size();) {
    if (Source[i] != '"') {
      ++i;
      continue;
    }
    const size_t End = QuotedEnd(Source, i);
    Result.push_back(Decode(Source.substr(i + 1, End - i - 2)));
    i = End;
  }
  return Result;
}

bool IsComponentName(const std::string& Text) {
  static const std::regex Names[] = {
      std::regex(R"(^[A-Za-z_]\w*\d$)"),            // NewGame1, Button3
      std::regex(R"(^[a-z]{1,2}[A-Z]\w*$)"),        // fMain, goStartMenuIcon
      std::regex(R"(^[A-Z]?[a-z]{2,}[A-Z]\w*$)"),  // LabelMessage, StatusBar
  };
  return std::any_of(std::begin(Names), std::end(Names), [&](const std::regex& R) { return std::regex_match(Text, R); });
}

std::string OptionCaption(const std::string& EnumName) {
  const std::string Name = EnumName.size() > 2 ? EnumName.substr(2) : EnumName;
  std::string Caption;
  for (size_t i = 0; i < Name.size(); ++i) {
    if (i > 0 && std::isupper(static_cast<unsigned char>(Name[i])) && std::islower(static_cast<unsigned char>(Name[i - 1])))
      Caption += ' ';
    Caption += Name[i];
  }
  return Caption;
}

std::vector<std::string> TextKeys(const std::string& Text) {
  std::vector<std::string> Keys;
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string::npos) End = Text.size();
    std::string Line;
    for (size_t i = Start; i < End; ++i) {
      if (Text[i] == '&') {
        if (i + 1 < End && Text[i + 1] == '&') Line += Text[++i];
        continue;
      }
      Line += Text[i];
    }
    const size_t First = Line.find_first_not_of(" \t");
    const size_t Last = Line.find_last_not_of(" \t");
    if (First != std::string::npos) Line = Line.substr(First, Last - First + 1);
    if (HasTwoLetters(Line)) Keys.push_back(Line);
    Start = End + 1;
  }
  return Keys;
}

TScanResult ScanSources(const std::string& SourceDir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> Sources;  // relative name -> cleaned text
  for (const auto& Top : fs::directory_iterator(SourceDir)) {
    const std::string Name = Top.path().filename().string();
    if (!Top.is_directory() || Name.starts_with('.') || Name.starts_with("build") ||
        std::find(SkippedFolders.begin(), SkippedFolders.end(), Name) != SkippedFolders.end())
      continue;
    for (const auto& Entry : fs::recursive_directory_iterator(Top.path())) {
      const std::string Ext = Entry.path().extension().string();
      if (Entry.is_regular_file() && (Ext == ".cpp" || Ext == ".h"))
        Sources[fs::relative(Entry.path(), SourceDir).string()] = CleanSource(ReadText(Entry.path()));
    }
  }

  // Constant definitions: name -> the literals of its initializer.
  // (A line of its own that starts the declaration; a reference is a parameter, not a constant.)
  static const std::regex Definition(
      R"((?:^|\n)[ \t]*(?:static\s+|inline\s+)*const(?:expr)?\b[^;{}()&]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*=\s*([{"]))");
  std::map<std::string, std::vector<std::string>> Constants;
  for (const auto& [File, S] : Sources)
    for (auto M = std::sregex_iterator(S.begin(), S.end(), Definition); M != std::sregex_iterator(); ++M) {
      const auto Lits = Literals(Initializer(S, static_cast<size_t>(M->position(2))));
      auto& Into = Constants[(*M)[1]];
      Into.insert(Into.end(), Lits.begin(), Lits.end());
    }

  TScanResult Result;
  std::set<std::pair<std::string, std::string>> Seen;
  const auto Add = [&](const std::string& Text, const std::string& Origin) {
    if (!HasTwoLetters(Text) || IsComponentName(Text)) return;
    if (Seen.insert({Text, Origin}).second) Result.Texts.push_back({Text, Origin});
  };

  const std::map<std::string, std::set<size_t>> AllSinks = WithWrappers(Sources);
  std::string Alternatives;
  for (const auto& [Sink, Positions] : AllSinks) Alternatives += (Alternatives.empty() ? "" : "|") + Sink;
  const std::regex Call("\\b(" + Alternatives + ")\\s*\\(");
  for (const auto& [File, S] : Sources) {
    for (auto M = std::sregex_iterator(S.begin(), S.end(), Call); M != std::sregex_iterator(); ++M) {
      if (IsDeclaration(S, static_cast<size_t>(M->position(0)))) continue;
      std::string Args = Arguments(S, static_cast<size_t>(M->position(0) + M->length(0) - 1));
      // Only the text arguments of a function that hands some of its arguments on.
      if (const std::set<size_t>& Positions = AllSinks.at((*M)[1]); !Positions.empty()) {
        const std::vector<std::string> Parts = SplitArguments(Args);
        std::string Texts;
        for (size_t P : Positions)
          if (P < Parts.size()) Texts += (Texts.empty() ? "" : ",") + Parts[P];
        Args = "(" + Texts + ")";
      }
      std::vector<std::string> Lits = Literals(Args);
      // Constants the call names, directly or through a range-for variable.
      std::vector<std::string> Hopped;
      for (const std::string& Id : Identifiers(Args)) {
        std::vector<std::string> Names = {Id};
        const std::regex Loop("for\\s*\\([^;:)]*\\b" + Id + "\\s*:\\s*(\\w+)");
        if (std::smatch L; std::regex_search(S, L, Loop)) Names.push_back(L[1]);
        for (const std::string& N : Names)
          if (auto C = Constants.find(N); C != Constants.end()) Hopped.insert(Hopped.end(), C->second.begin(), C->second.end());
      }
      for (const std::string& T : Lits) Add(T, File);
      for (const std::string& T : Hopped) Add(T, File);
      if ((*M)[1] != "TranslatePlural") continue;
      // Counted phrases: the last two arguments, or a table of singular-plural pairs.
      const std::vector<std::string> Parts = SplitArguments(Args);
      if (Parts.size() == 3 && IsParameter(S, Parts[1]) && IsParameter(S, Parts[2])) {
        continue;  // a function that hands its own phrases on
      } else if (Parts.size() == 3 && Literals(Parts[1]).size() == 1 && Literals(Parts[2]).size() == 1) {
        Result.Plurals.push_back({Literals(Parts[1])[0], Literals(Parts[2])[0], File});
      } else if (!Hopped.empty() && Hopped.size() % 2 == 0) {
        for (size_t i = 0; i < Hopped.size(); i += 2) Result.Plurals.push_back({Hopped[i], Hopped[i + 1], File});
      } else {
        Result.Unresolved.push_back(File + ": TranslatePlural" + Args);
      }
    }
  }

  static const std::regex CaptionTable(R"((Caption|Captions|Text|Texts|Hint|Hints|Title|Titles)$)");
  static const std::regex OptionTable(R"(OptionNames$)");
  for (const auto& [Name, Lits] : Constants) {
    if (std::regex_search(Name, CaptionTable))
      for (const std::string& T : Lits) Add(T, "table " + Name);
    if (std::regex_search(Name, OptionTable))
      for (const std::string& T : Lits) Add(OptionCaption(T), "options " + Name);
  }
  return Result;
}

}  // namespace textscan
