// The network game's protocol, version 1: one JSON object per WebSocket text message.
//
// Every message holds "v" (the protocol version, 1) and "type"; the other fields depend on
// the type. Fields a type does not use are ignored, so a later minor addition stays readable.
//
//   hello    player -> host  "name", "code" (the four-digit join code)
//   welcome  host -> player  "name" (as the host lists it), "waiting" (true while a game runs:
//                            the player plays from the next game on)
//   refuse   host -> player  "reason" (see TNetReason); the host closes the connection after it
//   lobby    host -> all     "players": the names in the lobby, the host's first
//   start    host -> all     "board" (a board code), "time" (game time in seconds), "at" (the
//                            start moment on the host's clock, milliseconds)
//   word     player -> host  "word": a word found, sent as soon as it is found
//   words    player -> host  "words": all words found, sent at the end of the game
//   results  host -> all     "players": [{"name", "score", "left", "words", "points"}], the
//                            words of each player with the points each scored (0 for a word
//                            that two or more players found)
//   again    host -> all     back to the lobby for the next game
//   ping     either way      "t": the sender's clock, milliseconds
//   pong     reply to ping   "t": the ping's "t", "host": the host's clock when it answered
//   bye      either way      "reason": why the sender leaves
//
// A player measures the round trip with ping/pong and starts its countdown at the host's "at"
// taken to its own clock (host clock = own clock + offset, offset from the pong with half the
// round trip). Messages are read with a bounded reader: at most MaxNetMessageBytes bytes,
// nesting at most MaxNetJsonDepth deep, names of at most MaxNetNameLength characters without
// control characters, words of at most the board's longest possible word. A message that does
// not read, of an unknown type or of a newer version is refused with a reason (TNetReason)
// and changes nothing. Nothing received is used as a file name, a command or markup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int32_t NetProtocolVersion = 1;
inline constexpr size_t MaxNetMessageBytes = 64 * 1024;
inline constexpr size_t MaxNetNameLength = 32;  // characters (code points)
inline constexpr int32_t MaxNetJsonDepth = 4;   // the results' word lists lie 4 deep
inline constexpr int32_t MaxNetPlayers = 16;    // the host included

enum TNetMessageType : uint8_t {
  nmHello, nmWelcome, nmRefuse, nmLobby, nmStart, nmWord, nmWords, nmResults, nmAgain, nmPing, nmPong, nmBye
};
// The "type" text of each message type, in enumerator order.
inline constexpr std::array<std::string_view, 12> NetMessageTypeNames = {
    "hello", "welcome", "refuse", "lobby", "start", "word", "words", "results", "again", "ping", "pong", "bye"};
static_assert(NetMessageTypeNames.size() == nmBye + 1);

// Why a message, a join or a peer was refused, or why a peer left.
enum TNetReason : uint8_t {
  nrNone,         // no fault
  nrGarbage,      // not a JSON object
  nrTooLong,      // more than MaxNetMessageBytes
  nrVersion,      // a newer protocol version
  nrUnknownType,  // a type this version does not know
  nrField,        // a field missing, of the wrong kind or out of range
  nrName,         // a name that is empty, too long or holds control characters
  nrNameTaken,    // another player has the name
  nrCode,         // a wrong join code
  nrBlocked,      // too many wrong join codes from the address
  nrFull,         // MaxNetPlayers in the game
  nrFlood,        // too many messages a second
  nrWord,         // a word that is not on the board
  nrOrder,        // a message that does not fit the state (a word before joining)
  nrHostLeft,     // the host closed the game
  nrLeft,         // the player left
};
// The "reason" text of each reason, in enumerator order.
inline constexpr std::array<std::string_view, 16> NetReasonNames = {
    "", "garbage", "too-long", "version", "unknown-type", "field", "name", "name-taken", "code", "blocked",
    "full", "flood", "word", "order", "host-left", "left"};
static_assert(NetReasonNames.size() == nrLeft + 1);
// The message shown for each reason (English, translated where shown), in enumerator order.
inline constexpr std::array<std::string_view, 16> NetReasonTexts = {
    "",
    "The message could not be read.",
    "The message is too long.",
    "The other program uses a newer version of the network game. Update this program.",
    "The message is of an unknown type.",
    "A field of the message is missing or wrong.",
    "A name needs 1 to 32 characters, no control characters and no blanks around it.",
    "Another player has this name. Choose another one.",
    "Wrong join code.",
    "Too many wrong join codes. Try again in a minute.",
    "The game is full.",
    "Too many messages.",
    "A word that is not on the board.",
    "A message that does not fit the game's state.",
    "The host left the game.",
    "The player left the game."};
static_assert(NetReasonTexts.size() == nrLeft + 1);

// One player's line of the results: the words in the order found, each with the points it
// scored.
struct TNetPlayerResult {
  std::string Name;
  int32_t Score = 0;
  bool Left = false;  // left before the end: the words sent until then count
  std::vector<std::string> Words;
  std::vector<int32_t> Points;  // one per word
  friend bool operator==(const TNetPlayerResult&, const TNetPlayerResult&) = default;
};

struct TNetMessage {
  TNetMessageType Type = nmBye;
  std::string Name{};                      // hello, welcome
  std::string Code{};                      // hello
  bool Waiting = false;                    // welcome
  TNetReason Reason = nrNone;              // refuse, bye
  std::vector<std::string> Players{};      // lobby
  std::string Board{};                     // start: a valid board code
  int32_t GameTime = 0;                    // start: seconds, 1 to MaxNetGameTime
  int64_t Time = 0;                        // start: "at"; ping and pong: "t"
  int64_t HostTime = 0;                    // pong: "host"
  std::string Word{};                      // word
  std::vector<std::string> Words{};        // words
  std::vector<TNetPlayerResult> Results{}; // results
  friend bool operator==(const TNetMessage&, const TNetMessage&) = default;
};

// The longest game time a start may carry: one day.
inline constexpr int32_t MaxNetGameTime = 24 * 60 * 60;

struct TNetRead {
  TNetReason Error = nrNone;  // nrNone when Message holds the message read
  TNetMessage Message;
};

// Reads one message; words longer than MaxWordLetters characters are refused (nrField).
TNetRead ReadNetMessage(std::string_view Text, int32_t MaxWordLetters);
// The message's JSON text (fields of its type only).
std::string WriteNetMessage(const TNetMessage& Message);

// True for a player's name: 1 to MaxNetNameLength characters of valid UTF-8, no control
// character (C0, DEL, C1, line and paragraph separators) and no blank at either end.
bool IsValidNetName(std::string_view Name);
// True for a word as players send it: 1 to MaxLetters characters of valid UTF-8, no control
// character and no blank.
bool IsValidNetWord(std::string_view Word, int32_t MaxLetters);
// The message for Reason, translated.
std::string NetReasonText(TNetReason Reason);
