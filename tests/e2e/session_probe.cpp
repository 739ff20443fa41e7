// A minimal X session manager for the end-to-end runs: it listens for one client (the program,
// started with SESSION_MANAGER set to the address this probe writes), and on commands read line
// by line from its standard input asks that client to save:
//   checkpoint   a save of the session that goes on (save both, no shutdown);
//   logout       a save before the session ends (save both, shutdown), then "die";
// and prints what the client answers, one line per event, to its standard output:
//   registered / saved 1 (or saved 0) / closed.
// Usage: session_probe ADDRESS-FILE
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn GClient = nullptr;
bool GLogout = false;
bool GClosed = false;

void Say(const std::string& Line) {
  std::printf("%s\n", Line.c_str());
  std::fflush(stdout);
}

Status RegisterClient(SmsConn Conn, SmPointer, char* /*PreviousId*/) {
  char* Id = SmsGenerateClientID(Conn);
  const Status Result = SmsRegisterClientReply(Conn, Id);
  free(Id);
  // A new client's first save is local and saves nothing the user sees.
  SmsSaveYourself(Conn, SmSaveLocal, False, SmInteractStyleNone, False);
  Say("registered");
  return Result;
}

void InteractRequest(SmsConn Conn, SmPointer, int) { SmsInteract(Conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfP2Request(SmsConn Conn, SmPointer) { SmsSaveYourselfPhase2(Conn); }

void SaveYourselfDone(SmsConn Conn, SmPointer, Bool Success) {
  static int Saves = 0;
  if (Saves++ == 0) return;  // the answer to the first, local save
  Say(std::string("saved ") + (Success ? "1" : "0"));
  if (GLogout) SmsDie(Conn);
  else SmsSaveComplete(Conn);
}

void CloseConnection(SmsConn Conn, SmPointer, int Count, char** Reasons) {
  SmFreeReasons(Count, Reasons);
  IceConn Ice = SmsGetIceConnection(Conn);
  SmsCleanUp(Conn);
  IceSetShutdownNegotiation(Ice, False);
  IceCloseConnection(Ice);
  GClosed = true;
  Say("closed");
}

void SetProperties(SmsConn, SmPointer, int Count, SmProp** Props) {
  for (int i = 0; i < Count; ++i) SmFreeProperty(Props[i]);
  free(Props);
}
void DeleteProperties(SmsConn, SmPointer, int Count, char** Names) {
  for (int i = 0; i < Count; ++i) free(Names[i]);
  free(Names);
}
void GetProperties(SmsConn Conn, SmPointer) { SmsReturnProperties(Conn, 0, nullptr); }

Status NewClient(SmsConn Conn, SmPointer, unsigned long* Mask, SmsCallbacks* Callbacks, char**) {
  GClient = Conn;
  *Mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  Callbacks->register_client.callback = RegisterClient;
  Callbacks->interact_request.callback = InteractRequest;
  Callbacks->interact_done.callback = InteractDone;
  Callbacks->save_yourself_request.callback = SaveYourselfRequest;
  Callbacks->save_yourself_phase2_request.callback = SaveYourselfP2Request;
  Callbacks->save_yourself_done.callback = SaveYourselfDone;
  Callbacks->close_connection.callback = CloseConnection;
  Callbacks->set_properties.callback = SetProperties;
  Callbacks->delete_properties.callback = DeleteProperties;
  Callbacks->get_properties.callback = GetProperties;
  return 1;
}

// Clients on this machine are the test's own: no authentication.
Bool AcceptHost(char*) { return True; }

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: session_probe ADDRESS-FILE\n");
    return 2;
  }
  char Error[256] = "";
  if (!SmsInitialize("vorkle-test", "1.0", NewClient, nullptr, AcceptHost, sizeof Error, Error)) {
    std::fprintf(stderr, "session_probe: %s\n", Error);
    return 1;
  }
  int Count = 0;
  IceListenObj* Listeners = nullptr;
  if (!IceListenForConnections(&Count, &Listeners, sizeof Error, Error) || Count == 0) {
    std::fprintf(stderr, "session_probe: %s\n", Error);
    return 1;
  }
  for (int i = 0; i < Count; ++i) IceSetHostBasedAuthProc(Listeners[i], AcceptHost);
  char* Address = IceComposeNetworkIdList(Count, Listeners);
  if (FILE* F = std::fopen(Argv[1], "w")) {
    std::fprintf(F, "%s\n", Address);
    std::fclose(F);
  }
  free(Address);

  IceConn Connection = nullptr;
  bool InputOpen = true;
  std::string Pending;
  while (!GClosed) {
    std::vector<pollfd> Fds;
    if (InputOpen) Fds.push_back({STDIN_FILENO, POLLIN, 0});
    for (int i = 0; i < Count; ++i) Fds.push_back({IceGetListenConnectionNumber(Listeners[i]), POLLIN, 0});
    if (Connection) Fds.push_back({IceConnectionNumber(Connection), POLLIN, 0});
    if (poll(Fds.data(), Fds.size(), 60000) <= 0) return 1;  // nothing for a minute: give up
    size_t Index = 0;
    if (InputOpen && (Fds[Index++].revents & (POLLIN | POLLHUP))) {
      char Buffer[256];
      const ssize_t Got = read(STDIN_FILENO, Buffer, sizeof Buffer);
      if (Got <= 0) InputOpen = false;
      else Pending.append(Buffer, static_cast<size_t>(Got));
      for (size_t End; (End = Pending.find('\n')) != std::string::npos; Pending.erase(0, End + 1)) {
        const std::string Command = Pending.substr(0, End);
        if (!GClient) Say("no client");
        else if (Command == "checkpoint") SmsSaveYourself(GClient, SmSaveBoth, False, SmInteractStyleAny, False);
        else if (Command == "logout") {
          GLogout = true;
          SmsSaveYourself(GClient, SmSaveBoth, True, SmInteractStyleAny, False);
        }
      }
    }
    for (int i = 0; i < Count; ++i, ++Index)
      if (Fds[Index].revents & POLLIN) {
        IceAcceptStatus Accepted;
        IceConn New = IceAcceptConnection(Listeners[i], &Accepted);
        if (New && Accepted == IceAcceptSuccess) Connection = New;
      }
    if (Connection && Index < Fds.size() && (Fds[Index].revents & (POLLIN | POLLHUP))) {
      if (IceProcessMessages(Connection, nullptr, nullptr) == IceProcessMessagesIOError) {
        if (!GClosed) Say("closed");
        break;
      }
    }
  }
  IceFreeListenObjs(Count, Listeners);
  return 0;
}
