/*
 * Keeps ended games in an SQLite database, loaded through SqliteLibrary on first use, and reads
 * them back as lists, single games, statistics and delimited exports. THistory owns one
 * TSqliteDatabase connection. Each TStatement reports its failures to that connection, which keeps
 * only the first failure until ClearError. OpenFile brings the schema up to date by user_version
 * in one transaction, and Open puts a damaged file aside and opens once more. Add calls Store,
 * which writes a game, its words and its players in one transaction, along with summary columns so
 * that Statistics reads only the games table. Each reader clears the kept error after its query.
 */
#include "game/uHistory.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <map>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "foundation/uLogger.h"
#include "messages/uMessages.h"
#include "platform/uEnvironment.h"
#include "platform/uFileIO.h"
#include "platform/uFolders.h"
#include "platform/uSharedLibrary.h"

namespace {

// SQLite is opened when a history is first opened, not at start-up.
#define VORKLE_SQLITE_FUNCTIONS(X) \
  X(sqlite3_open_v2)               \
  X(sqlite3_close_v2)              \
  X(sqlite3_busy_timeout)          \
  X(sqlite3_exec)                  \
  X(sqlite3_prepare_v2)            \
  X(sqlite3_step)                  \
  X(sqlite3_reset)                 \
  X(sqlite3_finalize)              \
  X(sqlite3_bind_int64)            \
  X(sqlite3_bind_double)           \
  X(sqlite3_bind_text)             \
  X(sqlite3_column_int64)          \
  X(sqlite3_column_double)         \
  X(sqlite3_column_text)           \
  X(sqlite3_column_type)           \
  X(sqlite3_last_insert_rowid)     \
  X(sqlite3_errmsg)                \
  X(sqlite3_extended_errcode)      \
  X(sqlite3_errstr)

// Declares TSqliteApi from the list above; the code calls each listed function through that
// object, as in FApi.sqlite3_step.
VORKLE_LIBRARY_API(TSqliteApi, VORKLE_SQLITE_FUNCTIONS)

TLazyLibrary<TSqliteApi> SqliteLibrary("libsqlite3.so.0");

// The schema, one step per version: Migrations[N] turns version N into N + 1. A new database
// runs every step from version 0.
constexpr std::array<std::string_view, HistorySchemaVersion> Migrations = {
    // 0 -> 1: the games and the words found in them.
    "CREATE TABLE games(id INTEGER PRIMARY KEY, played TEXT NOT NULL, board_code TEXT NOT NULL,"
    " cube_set TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL,"
    " game_time REAL NOT NULL, language TEXT NOT NULL, word_list TEXT NOT NULL,"
    " score INTEGER NOT NULL, possible_words INTEGER NOT NULL, possible_points INTEGER NOT NULL,"
    " aborted INTEGER NOT NULL);"
    "CREATE TABLE words(game_id INTEGER NOT NULL REFERENCES games(id), position INTEGER NOT NULL,"
    " word TEXT NOT NULL, points INTEGER NOT NULL, found_at REAL NOT NULL,"
    " PRIMARY KEY(game_id, position)) WITHOUT ROWID;",
    // 1 -> 2: boards of the day, network games' players, and each game's word figures kept
    // with the game so that the statistics read the games alone.
    "ALTER TABLE games ADD COLUMN day TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE games ADD COLUMN word_count INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE games ADD COLUMN best_word TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE games ADD COLUMN best_points INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE games ADD COLUMN longest_word TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE games ADD COLUMN lengths TEXT NOT NULL DEFAULT '';"
    "UPDATE games SET word_count = (SELECT count(*) FROM words WHERE game_id = games.id),"
    " best_word = coalesce((SELECT word FROM words WHERE game_id = games.id"
    "   ORDER BY points DESC, position LIMIT 1), ''),"
    " best_points = coalesce((SELECT max(points) FROM words WHERE game_id = games.id), 0),"
    " longest_word = coalesce((SELECT word FROM words WHERE game_id = games.id"
    "   ORDER BY length(word) DESC, position LIMIT 1), ''),"
    " lengths = coalesce((SELECT group_concat(letters || ':' || n, ' ') FROM (SELECT length(word) AS letters,"
    "   count(*) AS n FROM words WHERE game_id = games.id GROUP BY letters ORDER BY letters)), '');"
    "CREATE TABLE players(game_id INTEGER NOT NULL REFERENCES games(id), position INTEGER NOT NULL,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, left_game INTEGER NOT NULL,"
    " PRIMARY KEY(game_id, position)) WITHOUT ROWID;"
    "CREATE INDEX games_size ON games(width, height);"
    "CREATE INDEX games_day ON games(day, score);",
};

// The filter as a condition on the games table g, its values bound as ?1 to ?4.
constexpr std::string_view FilterCondition =
    " (?1 = 0 OR g.width = ?1) AND (?2 = 0 OR g.height = ?2) AND (?3 = '' OR g.cube_set = ?3)"
    " AND (?4 = '' OR g.language = ?4) ";

// The order here must match the indexes ReadGame reads, 0 to 13, so a column added here needs a
// matching read there.
constexpr std::string_view GameColumns =
    "g.id, g.played, g.board_code, g.cube_set, g.width, g.height, g.game_time, g.language,"
    " g.word_list, g.score, g.possible_words, g.possible_points, g.aborted, g.day";

// Letters of a UTF-8 word (code points), as the database's length() counts them.
int32_t Letters(const std::string& Word) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For "é" (0xC3 0xA9), 0xC3
  // counts and 0xA9 does not, giving 1, which agrees with SQLite's length() on text.
  int32_t n = 0;
  for (const char c : Word) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// How many words of each length a game has, as a game keeps it: "letters:count" pairs
// separated by blanks, shortest first ("3:5 4:2 7:1"). The statistics add these up instead of
// reading every word.
std::string LengthsText(const std::vector<THistoryWord>& Words) {
  // std::map keeps the lengths sorted, which puts the pairs shortest first. For "cat", "dog" and
  // "tree" the result is "3:2 4:1". No words gives "", the same as the migration's default.
  std::map<int32_t, int32_t> counts;
  for (const THistoryWord& w : Words) ++counts[Letters(w.Word)];
  std::string text;
  for (const auto& [letters, n] : counts)
    text += (text.empty() ? "" : " ") + std::to_string(letters) + ":" + std::to_string(n);
  return text;
}

// Adds the pairs of a LengthsText to Counts (element N counts words of N letters).
void AddLengths(std::string_view Text, std::vector<int64_t>& Counts) {
  // Parsing stops quietly at the first malformed pair and keeps the pairs already added. For "3:2
  // 4:1", Counts[3] gains 2, Counts[4] gains 1, and Counts grows to size 5.
  const char* p = Text.data();
  const char* end = p + Text.size();
  while (p < end) {
    int32_t letters = 0;
    int64_t n = 0;
    auto r = std::from_chars(p, end, letters);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != ':') return;
    r = std::from_chars(r.ptr + 1, end, n);
    // The 4096 cap bounds the resize below, so a bad stored value cannot make Counts huge.
    if (r.ec != std::errc() || letters < 0 || letters > 4096) return;
    if (Counts.size() <= static_cast<size_t>(letters)) Counts.resize(static_cast<size_t>(letters) + 1);
    Counts[static_cast<size_t>(letters)] += n;
    p = r.ptr;
    while (p < end && *p == ' ') ++p;
  }
}

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

}  // namespace

// An open connection; the first failure since ClearError is kept as text and code.
class TSqliteDatabase {
 public:
  // Holds a reference to Api, so the API object must outlive the connection; SqliteLibrary is
  // static and does.
  TSqliteDatabase(const TSqliteApi& Api, const std::string& FileName, bool ReadOnly) : FApi(Api) {
    const int flags = ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLITE_OPEN_NOMUTEX drops the connection's own mutex, so one connection must be used by one
    // thread at a time. The busy timeout makes SQLite wait up to 2000 ms for another connection's
    // lock before it fails with SQLITE_BUSY.
    if (FApi.sqlite3_open_v2(FileName.c_str(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      Fail();
    else
      FApi.sqlite3_busy_timeout(FDb, 2000);
  }
  // Closing a null handle, left by a failed open, does nothing in SQLite.
  ~TSqliteDatabase() { FApi.sqlite3_close_v2(FDb); }
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  const TSqliteApi& Api() const { return FApi; }
  sqlite3* Handle() const { return FDb; }
  bool Ok() const { return FError.empty(); }
  const std::string& Error() const { return FError; }
  // The failure shows a damaged file or one that is no database.
  bool Damaged() const { return FCode == SQLITE_CORRUPT || FCode == SQLITE_NOTADB; }
  void ClearError() {
    FError.clear();
    FCode = SQLITE_OK;
  }
  // Keeps only the first failure, because later calls usually fail as a result of it.
  void Fail() {
    if (!FError.empty()) return;  // the first failure is the cause
    // Masking the extended code with 0xFF gives the primary code that Damaged compares against.
    // SQLITE_CORRUPT_VTAB is 267, and 267 & 0xFF is 11, which is SQLITE_CORRUPT. Without a handle
    // the code is SQLITE_CANTOPEN.
    FCode = FDb ? FApi.sqlite3_extended_errcode(FDb) & 0xFF : SQLITE_CANTOPEN;
    FError = FDb ? FApi.sqlite3_errmsg(FDb) : FApi.sqlite3_errstr(SQLITE_CANTOPEN);
  }
  // sqlite3_exec runs every statement in the text in turn, which is what lets each migration be
  // several statements separated by semicolons.
  bool Exec(const std::string& Sql) {
    if (FApi.sqlite3_exec(FDb, Sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Fail();
    return false;
  }
  // The first column of the first row as an integer, or 0 when there is no row or the statement
  // fails.
  int64_t Number(std::string_view Sql);

 private:
  // FCode holds the primary result code of the kept failure.
  const TSqliteApi& FApi;
  sqlite3* FDb = nullptr;
  std::string FError;
  int FCode = SQLITE_OK;
};

namespace {

// One prepared statement, finalized when it goes; failures go to its database.
class TStatement {
 public:
  // Passing the byte length lets an unterminated string_view be prepared. If preparing fails,
  // FStmt stays null, every Bind, Row and Run does nothing, and the kept error tells the cause.
  TStatement(TSqliteDatabase& Db, std::string_view Sql) : FDb(Db) {
    if (FDb.Api().sqlite3_prepare_v2(FDb.Handle(), Sql.data(), static_cast<int>(Sql.size()), &FStmt, nullptr) != SQLITE_OK)
      FDb.Fail();
  }
  // sqlite3_finalize accepts a null statement.
  ~TStatement() { FDb.Api().sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(int Index, int64_t Value) {
    if (FStmt) FDb.Api().sqlite3_bind_int64(FStmt, Index, Value);
    return *this;
  }
  TStatement& Bind(int Index, double Value) {
    if (FStmt) FDb.Api().sqlite3_bind_double(FStmt, Index, Value);
    return *this;
  }
  TStatement& Bind(int Index, const std::string& Value) {
    if (FStmt)
      FDb.Api().sqlite3_bind_text(FStmt, Index, Value.data(), static_cast<int>(Value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // The filter's values as ?1 to ?4 (FilterCondition).
  TStatement& Bind(const THistoryFilter& F) {
    // Width and Height are bound as integers, so a 0 makes "?1 = 0" true and turns that test off.
    return Bind(1, int64_t{F.Width}).Bind(2, int64_t{F.Height}).Bind(3, F.CubeSet).Bind(4, F.Language);
  }
  // Steps once: true while a row is there.
  bool Row() {
    if (!FStmt) return false;
    const int rc = FDb.Api().sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) FDb.Fail();
    return false;
  }
  // Runs a statement that gives no rows and makes it ready to run again.
  bool Run() {
    if (!FStmt) return false;
    const int rc = FDb.Api().sqlite3_step(FStmt);
    // Resetting after every step lets Store rebind and rerun the same statement for each word and
    // player. All five parameters are rebound each time.
    FDb.Api().sqlite3_reset(FStmt);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    FDb.Fail();
    return false;
  }
  // Column reads are meaningful only after Row returned true. Int32 keeps the low 32 bits of the
  // stored value.
  int64_t Int(int Column) const { return FDb.Api().sqlite3_column_int64(FStmt, Column); }
  int32_t Int32(int Column) const { return static_cast<int32_t>(Int(Column)); }
  double Real(int Column) const { return FDb.Api().sqlite3_column_double(FStmt, Column); }
  std::string Text(int Column) const {
    const unsigned char* t = FDb.Api().sqlite3_column_text(FStmt, Column);
    // A NULL column reads as an empty string.
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  }

 private:
  TSqliteDatabase& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

// The game of a row that starts with GameColumns.
THistoryGame ReadGame(const TStatement& S) {
  THistoryGame g;
  g.Id = S.Int(0);
  g.Played = S.Text(1);
  g.BoardCode = S.Text(2);
  g.CubeSet = S.Text(3);
  g.Width = S.Int32(4);
  g.Height = S.Int32(5);
  g.GameTime = S.Real(6);
  g.Language = S.Text(7);
  g.WordList = S.Text(8);
  g.Score = S.Int32(9);
  g.PossibleWords = S.Int32(10);
  g.PossiblePoints = S.Int32(11);
  g.Aborted = S.Int(12) != 0;
  g.Day = S.Text(13);
  return g;
}

}  // namespace

int64_t TSqliteDatabase::Number(std::string_view Sql) {
  // Defined here because TStatement is declared after TSqliteDatabase.
  TStatement s(*this, Sql);
  return s.Row() ? s.Int(0) : 0;
}

// Defined in this file, where TSqliteDatabase is a complete type, because the unique_ptr member
// needs that for its destructor.
THistory::THistory() = default;
THistory::~THistory() = default;

std::string HistoryFile() { return UserDataFilesFolder() + HistoryFileName; }

std::string HistoryToday() {
  // VORKLE_DATE is used only when it is exactly 10 characters long and parses as year ≥ 1, month 1
  // to 12 and day 1 to 31. Otherwise today's UTC date is used.
  if (const auto day = EnvironmentValue("VORKLE_DATE"); day && day->size() == 10) {
    int32_t y = 0, m = 0, d = 0;
    if (std::sscanf(day->c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3 && y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= 31)
      return *day;
  }
  // The first 10 characters of "YYYY-MM-DD HH:MM:SS" are the date.
  return HistoryTimeNow().substr(0, 10);
}

std::string HistoryTimeNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // UTC and a fixed-width format make Played values sort as text in time order, whatever the local
  // time zone.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// Opens the file and brings its schema to this version: false with Error set when it cannot,
// Damaged when the file is no sound database of this program.
bool THistory::OpenFile(bool& Damaged, std::string& Error) {
  Damaged = false;
  // Closes any earlier connection before this file is opened again.
  FDb.reset();
  // Loads the library on first use; returns null with Error set when it cannot be loaded.
  const TSqliteApi* api = SqliteLibrary.Get(Error);
  if (!api) return false;
  FDb = std::make_unique<TSqliteDatabase>(*api, FFileName, false);
  TSqliteDatabase& db = *FDb;
  // A new empty file reads as version 0, just like a file this program never migrated.
  const int64_t version = db.Ok() ? db.Number("PRAGMA user_version") : 0;
  // A new empty file has no tables, so it takes the migration branch below instead of this one.
  if (db.Ok() && version == 0 && db.Number("SELECT count(*) FROM sqlite_master") > 0) {
    Damaged = true;  // tables but no version of ours: the database of another program
    Error = "no game history";
  } else if (db.Ok() && version > HistorySchemaVersion) {
    // A newer schema is opened again read-only so that nothing can be written, and its version is
    // checked through the new connection. If that check fails, the failure is reported below.
    FDb = std::make_unique<TSqliteDatabase>(*api, FFileName, true);
    if (FDb->Ok() && FDb->Number("PRAGMA user_version") > HistorySchemaVersion) {
      FState = hsReadOnly;
      return true;
    }
  } else if (db.Ok()) {
    db.Exec("PRAGMA journal_mode=WAL");
    db.Exec("PRAGMA synchronous=NORMAL");
    // BEGIN IMMEDIATE takes the write lock before any step runs, so two processes cannot migrate
    // at once. A file at version 1 runs only Migrations[1].
    if (version < HistorySchemaVersion && db.Ok() && db.Exec("BEGIN IMMEDIATE")) {
      // The loop stops at the first failing step, because Exec keeps that failure and db.Ok turns
      // false.
      for (int64_t v = version; v < HistorySchemaVersion && db.Ok(); ++v)
        db.Exec(std::string(Migrations[static_cast<size_t>(v)]));
      // user_version is set inside the same transaction, so a failed migration leaves the old
      // version and all its steps run again on the next open.
      db.Exec("PRAGMA user_version=" + std::to_string(HistorySchemaVersion));
      if (!(db.Ok() && db.Exec("COMMIT"))) {
        // The cause is copied first because ClearError erases it. Clearing lets the ROLLBACK run
        // on a connection with no stale failure.
        const std::string cause = db.Error();
        db.ClearError();
        db.Exec("ROLLBACK");
        Error = cause;
        FDb.reset();
        return false;
      }
    }
    // The pages at the end of a file cut short are read here rather than by a game's write.
    if (db.Ok()) db.Number("SELECT max(id) + max(length(longest_word)) FROM games");
    if (db.Ok()) {
      FState = hsWritable;
      return true;
    }
  }
  // The "no game history" case has no SQLite failure, so its Error and Damaged are kept. Otherwise
  // the connection's first failure and its code decide them.
  if (FDb && !FDb->Ok()) {
    Damaged = Damaged || FDb->Damaged();
    Error = FDb->Error();
  }
  FDb.reset();
  return false;
}

bool THistory::PutAside(const std::string& Cause) {
  // Closes the connection before the file is renamed.
  FDb.reset();
  const std::string date = HistoryTimeNow().substr(0, 10);
  // Without ".sqlite" in the name, the whole name is the stem.
  const size_t dot = FFileName.rfind(".sqlite");
  const std::string stem = dot == std::string::npos ? FFileName : FFileName.substr(0, dot);
  std::string target;
  // Tries "History.damaged-<date>.sqlite" first, then "-2", "-3" and so on up to "-999", and uses
  // the first name that does not exist.
  for (int32_t n = 1; n < 1000; ++n) {
    target = stem + ".damaged-" + date + (n == 1 ? "" : "-" + std::to_string(n)) + ".sqlite";
    if (!PathStatus(target, false).Exists) break;
  }
  if (FileReplace(FFileName, target) != 0) return false;
  // The WAL and shared-memory files go with the database they belong to. A failure to move them is
  // not checked.
  for (const char* suffix : {"-wal", "-shm"})
    if (PathStatus(FFileName + suffix, false).Exists) FileReplace(FFileName + suffix, target + suffix);
  FDamagedName = target;
  LogAdd("History " + Quoted(FFileName) + " damaged (" + Cause + "), put aside as " + Quoted(target), mlWarning);
  ShowWarning("The game history %1 was damaged and has been put aside as %2. A new history begins.",
              {FFileName, target});
  return true;
}

THistoryState THistory::Open(const std::string& FileName) {
  FFileName = FileName;
  return Open(true);
}

THistoryState THistory::Open(bool Report) {
  Close();
  bool damaged = false;
  std::string error;
  // Retries only once: when the first OpenFile finds damage and PutAside renames the file, the
  // second OpenFile creates a new file under the old name.
  if (!OpenFile(damaged, error) && damaged && PutAside(error)) OpenFile(damaged, error);
  // FNewerReported is not reset by Close, so the newer-version warning appears once per THistory
  // object.
  if (FState == hsReadOnly && !FNewerReported) {
    FNewerReported = true;
    ShowWarning("The game history %1 was written by a newer version of Vorkle. It is shown but not changed.",
                {FFileName});
  }
  // error holds the cause given by the last OpenFile.
  if (FState == hsClosed) {
    LogAdd("History " + Quoted(FFileName) + " cannot be opened: " + error, mlError);
    if (Report) ShowError("The game history %1 cannot be opened: %2", {FFileName, error});
  }
  return FState;
}

void THistory::Close() {
  FDb.reset();
  FState = hsClosed;
}

// One transaction with the game, its words and players; false (and rolled back) on failure,
// with its cause.
bool THistory::Store(THistoryGame& Game, std::string& Error, bool& Damaged) {
  // Requires an open connection; Add calls this only while the history is writable. Clearing first
  // keeps an earlier failure from failing this game.
  TSqliteDatabase& db = *FDb;
  db.ClearError();
  const THistoryWord* best = nullptr;
  const THistoryWord* longest = nullptr;
  for (const THistoryWord& w : Game.Words) {
    // Strict comparisons keep the earliest of equal words, as the migration's "ORDER BY points
    // DESC, position" does. For "cat" 1, "tree" 1 and "house" 2, both best and longest are
    // "house".
    if (!best || w.Points > best->Points) best = &w;
    if (!longest || Letters(w.Word) > Letters(longest->Word)) longest = &w;
  }
  int64_t id = 0;
  // If BEGIN fails, nothing is inserted and the kept failure leads to the rollback path below.
  if (db.Exec("BEGIN IMMEDIATE")) {
    TStatement game(db,
                    "INSERT INTO games(played, board_code, cube_set, width, height, game_time, language,"
                    " word_list, score, possible_words, possible_points, aborted, day, word_count, best_word,"
                    " best_points, longest_word, lengths)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    game.Bind(1, Game.Played).Bind(2, Game.BoardCode).Bind(3, Game.CubeSet);
    game.Bind(4, int64_t{Game.Width}).Bind(5, int64_t{Game.Height}).Bind(6, Game.GameTime);
    game.Bind(7, Game.Language).Bind(8, Game.WordList).Bind(9, int64_t{Game.Score});
    game.Bind(10, int64_t{Game.PossibleWords}).Bind(11, int64_t{Game.PossiblePoints});
    game.Bind(12, int64_t{Game.Aborted}).Bind(13, Game.Day).Bind(14, static_cast<int64_t>(Game.Words.size()));
    game.Bind(15, best ? best->Word : std::string()).Bind(16, int64_t{best ? best->Points : 0});
    game.Bind(17, longest ? longest->Word : std::string()).Bind(18, LengthsText(Game.Words));
    // id is read only after a successful insert. A failed insert leaves db.Ok false, so the word
    // and player loops do not run.
    if (game.Run()) id = db.Api().sqlite3_last_insert_rowid(db.Handle());
    TStatement word(db, "INSERT INTO words(game_id, position, word, points, found_at) VALUES(?1, ?2, ?3, ?4, ?5)");
    // Each loop stops at the first failing insert, because Run keeps that failure on db.
    for (size_t i = 0; i < Game.Words.size() && db.Ok(); ++i) {
      const THistoryWord& w = Game.Words[i];
      word.Bind(1, id).Bind(2, static_cast<int64_t>(i)).Bind(3, w.Word).Bind(4, int64_t{w.Points});
      word.Bind(5, w.FoundAt).Run();
    }
    TStatement player(db, "INSERT INTO players(game_id, position, name, score, left_game) VALUES(?1, ?2, ?3, ?4, ?5)");
    for (size_t i = 0; i < Game.Players.size() && db.Ok(); ++i) {
      const THistoryPlayer& p = Game.Players[i];
      player.Bind(1, id).Bind(2, static_cast<int64_t>(i)).Bind(3, p.Name).Bind(4, int64_t{p.Score});
      player.Bind(5, int64_t{p.Left}).Run();
    }
  }
  if (db.Ok() && db.Exec("COMMIT")) {
    Game.Id = id;
    return true;
  }
  // Error and Damaged are taken before the clears. The second clear drops any failure of ROLLBACK
  // itself, such as when no transaction was open, so the connection is left without a kept error.
  Error = db.Error();
  Damaged = db.Damaged();
  db.ClearError();
  db.Exec("ROLLBACK");
  db.ClearError();
  return false;
}

bool THistory::Add(THistoryGame& Game) {
  // A closed history is opened again without a message, since a failure here is reported once
  // below.
  if (FState == hsClosed && !FFileName.empty()) Open(false);
  std::string error = FState == hsReadOnly ? "written by a newer version" : "";
  if (FState == hsWritable) {
    // A page found damaged while writing: the file is put aside and the game goes into a new one.
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
      bool damaged = false;
      if (Store(Game, error, damaged)) return true;
      if (!damaged || attempt > 0 || !PutAside(error) || Open(false) != hsWritable) break;
    }
  } else if (FState == hsClosed && error.empty()) {
    error = "the file cannot be opened";
  }
  LogAdd("Game not stored in the history " + Quoted(FFileName) + ": " + error, mlError);
  ShowError("The game could not be stored in the history %1: %2", {FFileName, error});
  return false;
}

namespace {

// Fills the words and players of Game.
void ReadWordsAndPlayers(TSqliteDatabase& Db, THistoryGame& Game) {
  // Appends to Game's lists, so Game should arrive with them empty, as ReadGame leaves them.
  // Failures stay on Db for the caller to clear.
  TStatement words(Db, "SELECT word, points, found_at FROM words WHERE game_id = ?1 ORDER BY position");
  words.Bind(1, Game.Id);
  while (words.Row()) Game.Words.push_back({words.Text(0), words.Int32(1), words.Real(2)});
  TStatement players(Db, "SELECT name, score, left_game FROM players WHERE game_id = ?1 ORDER BY position");
  players.Bind(1, Game.Id);
  while (players.Row()) Game.Players.push_back({players.Text(0), players.Int32(1), players.Int(2) != 0});
}

// FilterCondition has blanks at both ends, so it joins "WHERE" and Rest. It takes ?1 to ?4, so
// Rest numbers any further parameter from ?5.
std::string Select(std::string_view What, std::string_view Rest) {
  return "SELECT " + std::string(What) + " FROM games g WHERE" + std::string(FilterCondition) + std::string(Rest);
}

}  // namespace

std::vector<THistoryGame> THistory::Games(const THistoryFilter& Filter, bool WithWords) const {
  std::vector<THistoryGame> games;
  if (!FDb) return games;
  TStatement s(*FDb, Select(GameColumns, "ORDER BY g.id"));
  s.Bind(Filter);
  while (s.Row()) games.push_back(ReadGame(s));
  if (WithWords)
    for (THistoryGame& g : games) ReadWordsAndPlayers(*FDb, g);
  // A failed read returns the games read before it and leaves no kept error behind.
  FDb->ClearError();
  return games;
}

std::vector<THistoryGame> THistory::RecentGames(const THistoryFilter& Filter, int32_t Limit) const {
  std::vector<THistoryGame> games;
  if (!FDb) return games;
  // A negative Limit means no limit in SQLite.
  TStatement s(*FDb, Select(GameColumns, "ORDER BY g.id DESC LIMIT ?5"));
  s.Bind(Filter).Bind(5, int64_t{Limit});
  while (s.Row()) games.push_back(ReadGame(s));
  FDb->ClearError();
  return games;
}

THistoryChoices THistory::Choices() const {
  THistoryChoices c;
  if (!FDb) return c;
  {
    // Sizes are ordered by area, then width: 4×5 and 5×4 both cover 20 cells, so 4×5 comes first,
    // and both come after 4×4.
    TStatement s(*FDb, "SELECT DISTINCT width, height FROM games ORDER BY width * height, width");
    while (s.Row()) c.Sizes.emplace_back(s.Int32(0), s.Int32(1));
  }
  // Column names come only from this fixed pair list, which is why they may be joined into the SQL
  // text.
  for (auto [column, list] : {std::pair{"cube_set", &c.CubeSets}, std::pair{"language", &c.Languages}}) {
    TStatement s(*FDb, "SELECT DISTINCT " + std::string(column) + " FROM games ORDER BY 1");
    while (s.Row()) list->push_back(s.Text(0));
  }
  FDb->ClearError();
  return c;
}

THistoryGame THistory::Game(int64_t Id) const {
  THistoryGame game;
  if (!FDb) return game;
  TStatement s(*FDb, "SELECT " + std::string(GameColumns) + " FROM games g WHERE g.id = ?1");
  s.Bind(1, Id);
  // With no row, game keeps Id 0, which callers take as "none".
  if (s.Row()) {
    game = ReadGame(s);
    ReadWordsAndPlayers(*FDb, game);
  }
  FDb->ClearError();
  return game;
}

THistoryStatistics THistory::Statistics(const THistoryFilter& Filter) const {
  THistoryStatistics stat;
  if (!FDb) return stat;
  THistorySummary& sum = stat.Summary;
  // Reads the summary columns Store writes, so the words table is never read.
  TStatement s(*FDb, Select("g.id, g.played, g.score, g.possible_points, g.word_count, g.best_word, g.best_points,"
                            " g.longest_word, g.lengths",
                            "ORDER BY g.id"));
  s.Bind(Filter);
  double shares = 0;
  int64_t shared = 0;
  int32_t longest = 0;
  while (s.Row()) {
    const int32_t score = s.Int32(2);
    const int32_t possible = s.Int32(3);
    // Share is capped at 1 and is 0 when nothing was possible. A score of 30 out of 120 possible
    // gives 0.25.
    const double share = possible > 0 ? std::min(1.0, static_cast<double>(score) / possible) : 0.0;
    stat.Points.push_back({s.Int(0), s.Text(1), score, share});
    ++sum.Games;
    sum.TotalScore += score;
    // The first game always sets the best, and a strictly higher score replaces it, so the
    // earliest of equal scores is kept.
    if (sum.BestGameId == 0 || score > sum.BestScore) {
      sum.BestGameId = s.Int(0);
      sum.BestScore = score;
    }
    // Only games with possible points count toward AverageShare.
    if (possible > 0) {
      shares += share;
      ++shared;
    }
    // Games without words are skipped so that their empty best and longest words replace nothing.
    if (s.Int(4) > 0) {
      // The earliest game keeps a tie: only a higher count replaces it.
      if (sum.BestWord.empty() || s.Int32(6) > sum.BestWordPoints) {
        sum.BestWord = s.Text(5);
        sum.BestWordPoints = s.Int32(6);
      }
      const std::string word = s.Text(7);
      // Compares letter counts, not bytes, and strictly, so the earliest longest word is kept.
      if (const int32_t letters = Letters(word); letters > longest) {
        longest = letters;
        sum.LongestWord = word;
      }
    }
    AddLengths(s.Text(8), stat.WordLengths);
  }
  if (sum.Games > 0) sum.AverageScore = static_cast<double>(sum.TotalScore) / static_cast<double>(sum.Games);
  if (shared > 0) sum.AverageShare = shares / static_cast<double>(shared);
  FDb->ClearError();
  return stat;
}

THistoryGame THistory::BestOfDay(const std::string& Day) const {
  if (!FDb || Day.empty()) return {};
  int64_t id = 0;
  {
    // The highest score wins, and among equal scores the lowest id. Game then loads the full game
    // with its words and players.
    TStatement s(*FDb, "SELECT id FROM games WHERE day = ?1 ORDER BY score DESC, id LIMIT 1");
    s.Bind(1, Day);
    if (s.Row()) id = s.Int(0);
  }
  FDb->ClearError();
  return id ? Game(id) : THistoryGame{};
}

std::string THistory::IntegrityCheck() const {
  if (!FDb) return "not open";
  TStatement s(*FDb, "PRAGMA integrity_check");
  std::string result;
  while (s.Row()) result += (result.empty() ? "" : "\n") + s.Text(0);
  // A failure of the check itself replaces whatever rows were read.
  if (!FDb->Ok()) result = FDb->Error();
  FDb->ClearError();
  return result;
}

namespace {

// A field as exported: text a spreadsheet would run as a formula gets a leading apostrophe.
std::string CsvField(const std::string& Text) {
  // "-ing" becomes "'-ing". Text starting with any other character is returned unchanged.
  return !Text.empty() && std::string_view("=+-@").find(Text[0]) != std::string_view::npos ? "'" + Text : Text;
}

std::string Number(double Value) {
  char text[32];
  // std::to_chars writes the shortest text that reads back as the same double, with a '.' whatever
  // the locale, so 180.0 gives "180".
  const auto end = std::to_chars(text, text + sizeof text, Value);
  return std::string(text, end.ptr);
}

}  // namespace

// Both files are built whole in memory from one Games call with words, so each word line carries
// the id of a game in the games file.
bool ExportHistory(const THistory& History, const THistoryFilter& Filter, const std::string& GamesFile,
                   const std::string& WordsFile) {
  std::string games = DelimitedLine({"Game", "Played", "Board Code", "Cube Set", "Width", "Height", "Game Time",
                                     "Language", "Word List", "Score", "Possible Words", "Possible Points",
                                     "Aborted", "Board of the Day", "Players"});
  std::string words = DelimitedLine({"Game", "Word", "Points", "Found At"});
  for (const THistoryGame& g : History.Games(Filter, true)) {
    std::string players;
    for (const THistoryPlayer& p : g.Players)
      players += (players.empty() ? "" : "; ") + p.Name + " " + std::to_string(p.Score) + (p.Left ? " (left)" : "");
    const std::string id = std::to_string(g.Id);
    games += DelimitedLine({id, g.Played, CsvField(g.BoardCode), CsvField(g.CubeSet), std::to_string(g.Width),
                            std::to_string(g.Height), Number(g.GameTime), CsvField(g.Language), CsvField(g.WordList),
                            std::to_string(g.Score), std::to_string(g.PossibleWords), std::to_string(g.PossiblePoints),
                            g.Aborted ? "1" : "0", g.Day, CsvField(players)});
    for (const THistoryWord& w : g.Words)
      words += DelimitedLine({id, CsvField(w.Word), std::to_string(w.Points), Number(w.FoundAt)});
  }
  // The words file is written only if the games file was.
  return WriteFileText(GamesFile, games, false, fcUTF8) && WriteFileText(WordsFile, words, false, fcUTF8);
}
