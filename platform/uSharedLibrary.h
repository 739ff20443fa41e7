// Shared libraries opened on their first use instead of at start-up. Libraries that only some
// runs need (the HTTP client, sound decoding and output, picture codecs) would otherwise add
// their loading time and memory, and that of everything they pull in, to every start.
//
// A library's functions are listed once, as an X-macro, and become a table of function
// pointers typed by the library's own header:
//
//   #define VORKLE_ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
//   VORKLE_LIBRARY_API(TZlibApi, VORKLE_ZLIB_FUNCTIONS)
//   TLazyLibrary<TZlibApi> Zlib("libz.so.1");
//   if (const TZlibApi* Api = Zlib.Get(Error)) Api->crc32(0, Data, Size);
#pragma once

#include <mutex>
#include <string>
#include <vector>

// One function to resolve: its name and the function pointer that receives its address.
struct TLibraryFunction {
  const char* Name;
  void* Slot;  // the address of a function pointer variable
};

// Opens the library SoName (by the loader's search rules, RTLD_NOW | RTLD_LOCAL) and stores
// the address of every function into its slot. Empty on success; else the reason (the
// library is missing or lacks a function) and the library is closed again.
std::string OpenSharedLibrary(const char* SoName, const std::vector<TLibraryFunction>& Functions);

// A library loaded on the first Get and kept for the rest of the run. Safe to use from any
// thread; a failure is remembered, so every later Get reports the same reason at once.
template <class TApi>
class TLazyLibrary {
 public:
  // Initialize, when given, runs once right after a successful load (library-wide set-up).
  explicit TLazyLibrary(const char* SoName, void (*Initialize)(const TApi&) = nullptr)
      : FSoName(SoName), FInitialize(Initialize) {}

  // The functions, or nullptr with the reason in ErrorText when the library cannot be loaded.
  const TApi* Get(std::string& ErrorText) {
    std::call_once(FOnce, [this] {
      FError = OpenSharedLibrary(FSoName, FApi.Functions());
      if (FError.empty() && FInitialize) FInitialize(FApi);
    });
    if (!FError.empty()) {
      ErrorText = FError;
      return nullptr;
    }
    return &FApi;
  }

  const char* SoName() const { return FSoName; }

 private:
  const char* const FSoName;
  void (*const FInitialize)(const TApi&);
  std::once_flag FOnce;
  std::string FError;
  TApi FApi;
};

// Members of a function table: one pointer per function, typed like the function itself.
#define VORKLE_LIBRARY_SLOT(Name) decltype(&::Name) Name = nullptr;
#define VORKLE_LIBRARY_ENTRY(Name) TLibraryFunction{#Name, &Name},
// Declares the struct Type with a pointer member for each function the X-macro FUNCTIONS
// lists, and Functions() naming them for OpenSharedLibrary.
#define VORKLE_LIBRARY_API(Type, FUNCTIONS)                                                 \
  struct Type {                                                                               \
    FUNCTIONS(VORKLE_LIBRARY_SLOT)                                                            \
    std::vector<TLibraryFunction> Functions() { return {FUNCTIONS(VORKLE_LIBRARY_ENTRY)}; } \
  };
