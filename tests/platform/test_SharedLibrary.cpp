/*
 * Tests lazy loading of shared libraries. A list macro defines an API struct whose function
 * members TLazyLibrary resolves on the first Get from any thread, running the set-up callback once
 * after that. A failure to load is reported with the library's name on every call.
 * OpenSharedLibrary resolves named functions all or nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/uSharedLibrary.h"

namespace {

// Each name listed here becomes a function member of TLibcApi, as Api.strlen and Api.atoi show.
#define LIBC_FUNCTIONS(X) \
  X(strlen)               \
  X(atoi)

VORKLE_LIBRARY_API(TLibcApi, LIBC_FUNCTIONS)

std::atomic<int> Initialized{0};
void CountInitialization(const TLibcApi& Api) {
  // The functions are resolved before the set-up runs.
  if (Api.strlen != nullptr && Api.atoi != nullptr) ++Initialized;
}

TEST(SharedLibraryTest, LoadsOnceFromAnyThreadAndResolvesEveryFunction) {
  TLazyLibrary<TLibcApi> Libc("libc.so.6", CountInitialization);
  std::vector<const TLibcApi*> Seen(4);
  std::vector<std::thread> Threads;
  for (size_t i = 0; i < Seen.size(); ++i)
    Threads.emplace_back([&, i] {
      std::string Error;
      Seen[i] = Libc.Get(Error);
    });
  for (std::thread& T : Threads) T.join();
  ASSERT_NE(Seen[0], nullptr);
  for (const TLibcApi* Api : Seen) EXPECT_EQ(Api, Seen[0]);
  // Four concurrent Get calls share one load, so the set-up ran exactly once.
  EXPECT_EQ(Initialized.load(), 1);
  EXPECT_EQ(Seen[0]->strlen("four"), 4u);
  EXPECT_EQ(Seen[0]->atoi("-17"), -17);
}

TEST(SharedLibraryTest, MissingLibraryIsReportedEveryTimeWithItsName) {
  TLazyLibrary<TLibcApi> Missing("libvorkle-missing.so.0", CountInitialization);
  const int Before = Initialized.load();
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    std::string Error;
    EXPECT_EQ(Missing.Get(Error), nullptr);
    EXPECT_NE(Error.find("The library libvorkle-missing.so.0 could not be loaded: "), std::string::npos) << Error;
    EXPECT_NE(Error.find("cannot open shared object file"), std::string::npos) << Error;
  }
  // A library that fails to load never runs the set-up.
  EXPECT_EQ(Initialized.load(), Before);
}

TEST(SharedLibraryTest, MissingFunctionFailsTheWholeLibrary) {
  void (*Present)() = nullptr;
  void (*Absent)() = nullptr;
  const std::string Error = OpenSharedLibrary(
      "libc.so.6", {{"strlen", &Present}, {"vorkle_no_such_function", &Absent}});
  EXPECT_NE(Error.find("The library libc.so.6 could not be loaded: "), std::string::npos) << Error;
  EXPECT_NE(Error.find("vorkle_no_such_function"), std::string::npos) << Error;
  // The missing function leaves its pointer null.
  EXPECT_EQ(Absent, nullptr);
  EXPECT_EQ(OpenSharedLibrary("libc.so.6", {{"strlen", &Present}}), "");
  // Resolves to the process's own strlen, because libc is already loaded.
  EXPECT_EQ(reinterpret_cast<void*>(Present), reinterpret_cast<void*>(&strlen));
}

}  // namespace
