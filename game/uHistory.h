// The history of the games played with typed words: an SQLite database ("History.sqlite" in
// the user data folder) that keeps every ended game with its board, options, found words and
// score, and answers the statistics' questions. SQLite is opened on the first use of a
// history, not at start-up.
//
// The database keeps its schema version in "PRAGMA user_version" and is migrated from every
// earlier version when opened. It runs in WAL mode; the writes of one game are one
// transaction, so a crash or a full disk leaves the history as it was before that game.
// Every statement binds its values as parameters: words and names are stored and read back
// exactly as written, whatever characters they hold.
//
// Faults it survives: a damaged file or the database of another program is renamed aside as
// "History.damaged-<date>.sqlite" and a new history starts (the user is told once); a file
// written by a newer version is only read, with one message, and never changed; a folder that
// cannot be written gives one message per game that could not be stored, and the next game
// tries again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TSqliteDatabase;

// The schema version this program writes.
inline constexpr int32_t HistorySchemaVersion = 2;
// The history's file name in the user data folder.
inline constexpr const char* HistoryFileName = "History.sqlite";

struct THistoryWord {
  std::string Word;
  int32_t Points = 0;
  double FoundAt = 0;  // seconds after the game's start
  friend bool operator==(const THistoryWord&, const THistoryWord&) = default;
};

// A player of a network game, with the score the host gave.
struct THistoryPlayer {
  std::string Name;
  int32_t Score = 0;
  bool Left = false;  // left before the end
  friend bool operator==(const THistoryPlayer&, const THistoryPlayer&) = default;
};

struct THistoryGame {
  int64_t Id = 0;              // given by Add
  std::string Played;          // when it ended, UTC: "YYYY-MM-DD HH:MM:SS"
  std::string BoardCode;
  std::string CubeSet;         // the cube file's name
  int32_t Width = 0;
  int32_t Height = 0;
  double GameTime = 0;         // seconds
  std::string Language;
  std::string WordList;        // the word list file
  std::vector<THistoryWord> Words;  // in the order found
  int32_t Score = 0;
  int32_t PossibleWords = 0;   // the words of the list that the board holds
  int32_t PossiblePoints = 0;
  bool Aborted = false;        // aborted instead of ended by the time
  std::string Day;             // a board of the day: its date "YYYY-MM-DD", else empty
  std::vector<THistoryPlayer> Players;  // a network game's players; empty for a game alone
  friend bool operator==(const THistoryGame&, const THistoryGame&) = default;
};

// Which games the statistics take: a value of 0 or "" takes every game.
struct THistoryFilter {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string CubeSet;
  std::string Language;
};

struct THistorySummary {
  int64_t Games = 0;
  int64_t TotalScore = 0;
  double AverageScore = 0;
  int64_t BestGameId = 0;      // 0 when there is no game
  int32_t BestScore = 0;
  std::string BestWord;        // most points; the earliest found of equals
  int32_t BestWordPoints = 0;
  std::string LongestWord;     // most letters; the earliest found of equals
  double AverageShare = 0;     // of the possible points found, 0 to 1, over games with any
};

// One point of the charts: a game's time, score and share of the possible points.
struct THistoryPoint {
  int64_t GameId = 0;
  std::string Played;
  int32_t Score = 0;
  double Share = 0;
};

struct THistoryChoices {
  std::vector<std::pair<int32_t, int32_t>> Sizes;  // width and height, smallest first
  std::vector<std::string> CubeSets;
  std::vector<std::string> Languages;
};

struct THistoryStatistics {
  THistorySummary Summary;
  std::vector<THistoryPoint> Points;  // score and share per game, oldest first
  std::vector<int64_t> WordLengths;   // element N counts the found words of N letters
};

enum THistoryState : uint8_t {
  hsClosed,    // not open: never opened, or the file could not be opened or created
  hsWritable,  // open for reading and writing
  hsReadOnly   // written by a newer version: read, never changed
};

class THistory {
 public:
  THistory();
  ~THistory();
  THistory(const THistory&) = delete;
  THistory& operator=(const THistory&) = delete;

  // Opens FileName, creating it (and migrating an older schema) when it can. A damaged file
  // or another program's database is renamed aside and a new one created, with one warning.
  // A newer schema opens read-only with one warning (once per history object). A file that
  // cannot be opened or created gives one error and leaves the history closed.
  THistoryState Open(const std::string& FileName);
  void Close();
  THistoryState State() const { return FState; }
  const std::string& FileName() const { return FFileName; }
  // The name the damaged file was given the last time one was put aside, else empty.
  const std::string& DamagedName() const { return FDamagedName; }

  // Stores Game with its words and players in one transaction and sets its Id. A closed
  // history is opened again first (the folder may be writable again). On failure (read-only
  // history, disk full, folder not writable) nothing of the game is stored, one error says
  // why, and false is returned.
  bool Add(THistoryGame& Game);

  // The games that pass Filter, oldest first; with their words and players when WithWords.
  std::vector<THistoryGame> Games(const THistoryFilter& Filter, bool WithWords) const;
  // The newest Limit games that pass Filter (without words), newest first.
  std::vector<THistoryGame> RecentGames(const THistoryFilter& Filter, int32_t Limit) const;
  // The values the filters offer: every board size, cube set and language of a stored game.
  THistoryChoices Choices() const;
  // One game with its words and players; Id 0 when there is none of that id.
  THistoryGame Game(int64_t Id) const;
  // The statistics of the games that pass Filter, read in one pass over the games.
  THistoryStatistics Statistics(const THistoryFilter& Filter) const;
  // The best game of the board of the day Day ("YYYY-MM-DD"); Id 0 when none was played.
  THistoryGame BestOfDay(const std::string& Day) const;

  // The result of the integrity check: "ok" when the database is sound.
  std::string IntegrityCheck() const;

 private:
  // Open with Report false gives no message when the file cannot be opened (Add reports the
  // failed game instead).
  THistoryState Open(bool Report);
  bool OpenFile(bool& Damaged, std::string& Error);
  // Renames the damaged file aside and tells the user; false when it cannot be renamed.
  bool PutAside(const std::string& Cause);
  bool Store(THistoryGame& Game, std::string& Error, bool& Damaged);

  std::unique_ptr<TSqliteDatabase> FDb;
  THistoryState FState = hsClosed;
  std::string FFileName;
  std::string FDamagedName;
  bool FNewerReported = false;
};

// Writes the games that pass Filter as delimited text: GamesFile one line per game, WordsFile
// one line per found word (with its game's id), each with a header line. A field that a
// spreadsheet would take for a formula (beginning with "=", "+", "-" or "@") is written with
// a leading apostrophe. Failures are reported through the message services; false then.
bool ExportHistory(const THistory& History, const THistoryFilter& Filter, const std::string& GamesFile,
                   const std::string& WordsFile);

// The history's file: HistoryFileName in the user's data files folder (UserDataFilesFolder).
std::string HistoryFile();
// The current time, UTC, in the form of THistoryGame::Played.
std::string HistoryTimeNow();
// Today's date, UTC, "YYYY-MM-DD": the date of the board of the day. The environment variable
// VORKLE_DATE, when it holds a date of that form, stands for it (tests deal other days).
std::string HistoryToday();
