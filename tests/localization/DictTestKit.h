// Shared fixture of the dictionary tests: a private language folder, a settings file as the
// main settings file, and a scripted message presenter that answers file errors.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "localization/uDictionary.h"
#include "settings/uDIniFile.h"
#include "tests/files/FileTestKit.h"

namespace dicttest {

class TDictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("dict_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "Languages");
    SetMessagePresenter(&Presenter);
  }
  void TearDown() override {
    Dict.reset();
    SetDictionary(nullptr);
    SetMainIni(nullptr);
    Ini.reset();
    SetMessagePresenter(nullptr);
    std::filesystem::remove_all(Dir);
  }

  std::string Folder() const { return (Dir / "Languages").string() + "/"; }
  // Writes a language file (bytes as given) into the language folder.
  void AddLanguage(const std::string& Name, const std::string& Bytes) {
    filetest::WriteAll(Dir / "Languages" / (Name + ".csv"), Bytes);
  }
  // A settings file with the given content becomes the main settings file.
  void UseSettings(const std::string& Content) {
    SetMainIni(nullptr);
    Ini.reset();  // a settings file writes itself when it goes
    filetest::WriteAll(Dir / "settings.ini", Content);
    Ini = std::make_unique<TDIniFile>((Dir / "settings.ini").string());
    SetMainIni(Ini.get());
  }
  // Creates the dictionary for the system language and makes it the program's translator.
  TDictionary& Open(const std::string& SystemLanguage) {
    Dict = std::make_unique<TDictionary>(Folder(), SystemLanguage);
    SetDictionary(Dict.get());
    return *Dict;
  }
  // The stored language after the dictionary saved its choice.
  std::string StoredLanguage() {
    Dict->UnregisterRW();
    return Ini->ReadString("Options", "Language", "<none>");
  }

  std::filesystem::path Dir;
  filetest::TScriptPresenter Presenter;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TDictionary> Dict;
};

}  // namespace dicttest
