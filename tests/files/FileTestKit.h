// Shared fixture of the file tests: a private folder, a scripted message presenter and a
// recording main log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/uLogger.h"
#include "messages/uMessages.h"

namespace filetest {

// Answers each message with the next scripted caption, else "&Ignore" when offered, else
// the first button. Records every message shown, values inserted.
class TScriptPresenter : public TMessagePresenter {
 public:
  struct TShown {
    std::string Text;
    TMessageLevel Level;
    std::vector<std::string> Buttons;
  };
  std::deque<std::string> Script;
  std::vector<TShown> Shown;
  std::function<void()> BeforeAnswer;  // runs while the dialog is up (e.g. to fix the cause)

  void ShowModal(int32_t Index) override {
    const TIgnore& M = MessageAt(Index);
    Shown.push_back({InsertParams(M.Text, M.Param), M.MsgType, M.Buttons});
    if (BeforeAnswer) BeforeAnswer();
    std::string Want = "&Ignore";
    if (!Script.empty()) {
      Want = Script.front();
      Script.pop_front();
    }
    int32_t Button = 0;
    for (size_t I = 0; I < M.Buttons.size(); ++I)
      if (M.Buttons[I] == Want) Button = static_cast<int32_t>(I);
    AnswerMessage(Index, Button, false, false);
  }
  size_t CountStartingWith(const std::string& Prefix) const {
    size_t N = 0;
    for (const TShown& S : Shown) N += S.Text.rfind(Prefix, 0) == 0;
    return N;
  }
};

class TRecordingLog : public TLogger {
 public:
  std::vector<std::pair<std::string, TMessageLevel>> Lines;
  void Add(const std::string& Line, TMessageLevel Level) override { Lines.emplace_back(Line, Level); }
  TMessageLevel LoggingLevel() const override { return mlDebug; }
  bool Has(const std::string& Line, TMessageLevel Level) const {
    for (const auto& L : Lines)
      if (L.first == Line && L.second == Level) return true;
    return false;
  }
  size_t CountStartingWith(const std::string& Prefix, TMessageLevel Level) const {
    size_t N = 0;
    for (const auto& L : Lines) N += L.second == Level && L.first.rfind(Prefix, 0) == 0;
    return N;
  }
};

inline std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

inline void WriteAll(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// A fresh folder below the test's temporary folder, with presenter and log installed.
class TFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* Tmp = std::getenv("TMPDIR");
    std::string Pattern = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/filetest.XXXXXX";
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    ClearMessages();
    SetMessagePresenter(&Presenter);
    SetMainLog(&Log);
  }
  void TearDown() override {
    SetMainLog(nullptr);
    SetMessagePresenter(nullptr);
    ClearMessages();
    std::error_code Ignored;
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, Ignored);
    std::filesystem::remove_all(Dir, Ignored);
  }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
  // Names in the folder other than the given ones (left-over temporary files).
  std::vector<std::string> OtherNames(const std::vector<std::string>& Known) const {
    std::vector<std::string> Others;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) {
      const std::string N = E.path().filename().string();
      bool Found = false;
      for (const std::string& K : Known) Found |= K == N;
      if (!Found) Others.push_back(N);
    }
    return Others;
  }

  std::filesystem::path Dir;
  TScriptPresenter Presenter;
  TRecordingLog Log;
};

}  // namespace filetest
