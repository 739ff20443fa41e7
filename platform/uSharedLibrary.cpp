#include "platform/uSharedLibrary.h"

#include <dlfcn.h>

#include <cstring>

// A function's address is stored through the slot's bytes: the slots are function pointers,
// which have the size and representation of data pointers on this platform.
static_assert(sizeof(void (*)()) == sizeof(void*));

std::string OpenSharedLibrary(const char* SoName, const std::vector<TLibraryFunction>& Functions) {
  const std::string Failure = std::string("The library ") + SoName + " could not be loaded: ";
  void* Library = dlopen(SoName, RTLD_NOW | RTLD_LOCAL);
  if (Library == nullptr) {
    const char* Reason = dlerror();
    return Failure + (Reason ? Reason : "not found");
  }
  for (const TLibraryFunction& F : Functions) {
    dlerror();
    void* Address = dlsym(Library, F.Name);
    if (Address == nullptr) {
      const char* Reason = dlerror();
      const std::string Text = Failure + (Reason ? Reason : std::string("no function ") + F.Name);
      dlclose(Library);
      return Text;
    }
    std::memcpy(F.Slot, &Address, sizeof Address);
  }
  return {};
}
