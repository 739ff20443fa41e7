/*
 * Resolves the transport library's two factory functions once per run and hands them out as one
 * static TNetTransportApi.
 */
#include "platform/uNetTransport.h"

#include <memory>
#include <mutex>

#include "platform/uSharedLibrary.h"

namespace {

#define VORKLE_NET_FUNCTIONS(X) \
  X(VorkleCreateNetServer)      \
  X(VorkleCreateNetClient)

VORKLE_LIBRARY_API(TNetFunctions, VORKLE_NET_FUNCTIONS)

}  // namespace

const TNetTransportApi* NetTransport(const std::string& LibraryPath, std::string& Error) {
  static std::once_flag Once;
  static std::string Path;
  static std::unique_ptr<TLazyLibrary<TNetFunctions>> Library;
  static TNetTransportApi Api;
  // The first caller's path is copied into a static, since the library object keeps only its c_str
  // pointer.
  std::call_once(Once, [&] {
    Path = LibraryPath;
    Library = std::make_unique<TLazyLibrary<TNetFunctions>>(Path.c_str());
  });
  // On failure, Error receives the reason remembered from the one load attempt.
  const TNetFunctions* Functions = Library->Get(Error);
  if (!Functions) return nullptr;
  Api.CreateServer = Functions->VorkleCreateNetServer;
  Api.CreateClient = Functions->VorkleCreateNetClient;
  return &Api;
}
