// The game history against temporary databases: the round trip of games with their words and
// players, the statistics' figures, the migration from a version-1 file, and the faults the
// database survives (damaged files, a newer version, a folder or disk that cannot be written,
// a process killed while writing, words that look like SQL).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "game/uHistory.h"
#include "tests/files/FileTestKit.h"

namespace {

namespace fs = std::filesystem;

THistoryGame SampleGame(int32_t Seed, int32_t Width = 4, const std::string& CubeSet = "English 1986 (easy).csv") {
  THistoryGame g;
  g.Played = "2026-12-0" + std::to_string(1 + Seed % 9) + " 10:00:0" + std::to_string(Seed % 10);
  g.BoardCode = "4x4-RQX-7J76T6SAB92";
  g.CubeSet = CubeSet;
  g.Width = Width;
  g.Height = Width;
  g.GameTime = 180;
  g.Language = "English";
  g.WordList = "/usr/share/dict/words";
  g.Words = {{"CAT", 1, 3.5}, {"TRAINS", 3, 20.25 + Seed}, {"DOG", 1, 42}};
  g.Score = 5 + Seed;
  g.PossibleWords = 40;
  g.PossiblePoints = 50;
  return g;
}

// Runs SQL on the file with the library itself, as another program or an older version would.
void RunSql(const std::string& File, const std::string& Sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, &error);
  const std::string text = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

class HistoryTest : public filetest::TFileTest {
 protected:
  std::string File() const { return PathOf("History.sqlite"); }
  size_t Shown(const std::string& Start) const { return Presenter.CountStartingWith(Start); }
};

TEST_F(HistoryTest, GamesRoundTripWithWordsAndPlayers) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame alone = SampleGame(1);
  THistoryGame network = SampleGame(2, 5);
  network.Day = "2026-12-17";
  network.Aborted = true;
  network.Players = {{"Anna", 12, false}, {"Ben", 0, true}};
  ASSERT_TRUE(h.Add(alone));
  ASSERT_TRUE(h.Add(network));
  EXPECT_GT(network.Id, alone.Id);

  EXPECT_EQ(h.Games({}, true), (std::vector<THistoryGame>{alone, network}));
  EXPECT_EQ(h.Game(network.Id), network);
  EXPECT_EQ(h.Game(12345).Id, 0);
  // Without words, the games alone.
  const std::vector<THistoryGame> bare = h.Games({}, false);
  ASSERT_EQ(bare.size(), 2u);
  EXPECT_TRUE(bare[0].Words.empty());
  EXPECT_EQ(bare[1].BoardCode, network.BoardCode);

  // The file is WAL and holds the schema version; it reads back after closing.
  h.Close();
  THistory again;
  ASSERT_EQ(again.Open(File()), hsWritable);
  EXPECT_EQ(again.Games({}, true).size(), 2u);
  EXPECT_EQ(again.IntegrityCheck(), "ok");
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(HistoryTest, StatisticsOfTheStoredGames) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame a = SampleGame(0);                           // score 5 of 50
  THistoryGame b = SampleGame(7, 5, "English Masters.csv");  // score 12 of 50
  b.Words.push_back({"STRANGERS", 11, 100});
  b.Words.push_back({"QUIZZED", 5, 110});
  THistoryGame c = SampleGame(3);                           // score 8, nothing possible
  c.PossiblePoints = 0;
  c.Words.clear();
  for (THistoryGame* g : {&a, &b, &c}) ASSERT_TRUE(h.Add(*g));

  const THistoryStatistics stat = h.Statistics({});
  const THistorySummary& all = stat.Summary;
  EXPECT_EQ(all.Games, 3);
  EXPECT_EQ(all.TotalScore, 25);
  EXPECT_DOUBLE_EQ(all.AverageScore, 25.0 / 3);
  EXPECT_EQ(all.BestGameId, b.Id);
  EXPECT_EQ(all.BestScore, 12);
  EXPECT_EQ(all.BestWord, "STRANGERS");
  EXPECT_EQ(all.BestWordPoints, 11);
  EXPECT_EQ(all.LongestWord, "STRANGERS");
  // Share over the games with possible points only: (5/50 + 12/50) / 2.
  EXPECT_DOUBLE_EQ(all.AverageShare, (0.1 + 0.24) / 2);

  const struct {
    THistoryFilter Filter;
    int64_t Games;
    int32_t BestScore;
  } filters[] = {
      {{4, 4, "", ""}, 2, 8},
      {{5, 0, "", ""}, 1, 12},
      {{0, 0, "English Masters.csv", ""}, 1, 12},
      {{0, 0, "", "German"}, 0, 0},
  };
  for (const auto& f : filters) {
    SCOPED_TRACE(f.Games);
    const THistoryStatistics s = h.Statistics(f.Filter);
    EXPECT_EQ(s.Summary.Games, f.Games);
    EXPECT_EQ(s.Summary.BestScore, f.BestScore);
    EXPECT_EQ(s.Points.size(), static_cast<size_t>(f.Games));
  }

  const std::vector<THistoryPoint>& points = stat.Points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].Score, 12);
  EXPECT_DOUBLE_EQ(points[1].Share, 0.24);
  EXPECT_DOUBLE_EQ(points[2].Share, 0.0);

  // Word lengths: CAT, DOG twice each (a, b), TRAINS twice, STRANGERS, QUIZZED.
  EXPECT_EQ(stat.WordLengths, (std::vector<int64_t>{0, 0, 0, 4, 0, 0, 2, 1, 0, 1}));
}

TEST_F(HistoryTest, BestGameOfTheDay) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame low = SampleGame(1), high = SampleGame(6), other = SampleGame(9);
  low.Day = high.Day = "2026-12-17";
  other.Day = "2026-12-18";
  for (THistoryGame* g : {&low, &high, &other}) ASSERT_TRUE(h.Add(*g));
  EXPECT_EQ(h.BestOfDay("2026-12-17").Id, high.Id);
  EXPECT_EQ(h.BestOfDay("2026-12-18").Id, other.Id);
  EXPECT_EQ(h.BestOfDay("2026-12-19").Id, 0);
  EXPECT_EQ(h.BestOfDay("").Id, 0);
}

// Words and names are data: what looks like SQL is stored and shown as written.
TEST_F(HistoryTest, TextThatLooksLikeSqlIsStoredAsWritten) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame g = SampleGame(1);
  g.Words.push_back({"'); DROP TABLE games;--", 2, 9});
  g.Players = {{"Robert'); DELETE FROM words;--", 3, false}, {"%1 \"quoted\" ? ?1 :name", 1, false}};
  g.WordList = "/tmp/it's \"mine\".txt";
  ASSERT_TRUE(h.Add(g));
  THistoryGame second = SampleGame(2);
  ASSERT_TRUE(h.Add(second));
  EXPECT_EQ(h.Game(g.Id), g);
  EXPECT_EQ(h.Games({}, true).size(), 2u);
  EXPECT_EQ(h.IntegrityCheck(), "ok");
}

// A version-1 file (the first schema, made here as that version made it) is migrated: its games
// and words stay, the figures kept per game are filled in, and new games are added.
TEST_F(HistoryTest, VersionOneFileIsMigrated) {
  RunSql(File(),
         "CREATE TABLE games(id INTEGER PRIMARY KEY, played TEXT NOT NULL, board_code TEXT NOT NULL,"
         " cube_set TEXT NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL,"
         " game_time REAL NOT NULL, language TEXT NOT NULL, word_list TEXT NOT NULL,"
         " score INTEGER NOT NULL, possible_words INTEGER NOT NULL, possible_points INTEGER NOT NULL,"
         " aborted INTEGER NOT NULL);"
         "CREATE TABLE words(game_id INTEGER NOT NULL REFERENCES games(id), position INTEGER NOT NULL,"
         " word TEXT NOT NULL, points INTEGER NOT NULL, found_at REAL NOT NULL,"
         " PRIMARY KEY(game_id, position)) WITHOUT ROWID;"
         "INSERT INTO games VALUES(1, '2025-01-02 03:04:05', '4x4-RQX-7J76T6SAB92', 'English Masters.csv',"
         " 4, 4, 120, 'German', 'words.txt', 14, 30, 60, 0);"
         "INSERT INTO words VALUES(1, 0, 'HAUS', 1, 5), (1, 1, 'STRASSE', 5, 30), (1, 2, 'GRÜßE', 2, 31);"
         "PRAGMA user_version = 1;");
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  const THistoryGame old = h.Game(1);
  EXPECT_EQ(old.Played, "2025-01-02 03:04:05");
  EXPECT_EQ(old.Language, "German");
  EXPECT_EQ(old.Score, 14);
  EXPECT_EQ(old.Day, "");
  ASSERT_EQ(old.Words.size(), 3u);
  EXPECT_EQ(old.Words[2].Word, "GRÜßE");
  const THistoryStatistics s = h.Statistics({});
  EXPECT_EQ(s.Summary.BestWord, "STRASSE");
  EXPECT_EQ(s.Summary.LongestWord, "STRASSE");
  EXPECT_EQ(s.WordLengths, (std::vector<int64_t>{0, 0, 0, 0, 1, 1, 0, 1}));  // GRÜßE has 5 letters
  THistoryGame added = SampleGame(3);
  added.Players = {{"Anna", 3, false}};
  ASSERT_TRUE(h.Add(added));
  EXPECT_EQ(h.Game(added.Id), added);
  EXPECT_TRUE(Presenter.Shown.empty());
}

// A damaged file is put aside whole and a new history begins, with one warning.
TEST_F(HistoryTest, DamagedFilesArePutAsideAndANewHistoryBegins) {
  std::string sound;
  {
    THistory h;
    ASSERT_EQ(h.Open(File()), hsWritable);
    for (int32_t i = 0; i < 200; ++i) {
      THistoryGame g = SampleGame(i);
      ASSERT_TRUE(h.Add(g));
    }
  }
  RunSql(File(), "PRAGMA wal_checkpoint(TRUNCATE)");
  sound = filetest::ReadAll(File());
  ASSERT_GT(sound.size(), 8192u);

  std::string noise(5000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  const struct {
    const char* Name;
    std::string Bytes;  // empty: made by Sql instead
    const char* Sql;
  } cases[] = {
      {"random bytes", noise, nullptr},
      {"cut in half", sound.substr(0, sound.size() / 2), nullptr},
      {"header overwritten", std::string(100, 'x') + sound.substr(100), nullptr},
      {"another program's database", "", "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('x');"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(PathOf("h"));
    fs::create_directories(PathOf("h"));
    const std::string file = PathOf("h/History.sqlite");
    if (c.Sql) RunSql(file, c.Sql);
    else filetest::WriteAll(file, c.Bytes);
    const std::string before = filetest::ReadAll(file);
    Presenter.Shown.clear();

    THistory h;
    EXPECT_EQ(h.Open(file), hsWritable);
    THistoryGame g = SampleGame(1);
    EXPECT_TRUE(h.Add(g));
    ASSERT_FALSE(h.DamagedName().empty());
    EXPECT_EQ(fs::path(h.DamagedName()).parent_path(), fs::path(file).parent_path());
    EXPECT_EQ(fs::path(h.DamagedName()).filename().string().rfind("History.damaged-2", 0), 0u) << h.DamagedName();
    EXPECT_EQ(filetest::ReadAll(h.DamagedName()), before) << "the damaged file is kept as it was";
    EXPECT_EQ(Shown("The game history"), 1u);
    EXPECT_EQ(h.Games({}, true), std::vector<THistoryGame>{g});
    EXPECT_EQ(h.IntegrityCheck(), "ok");
  }
}

// A newer version's file is read, never changed; one warning, and games are not stored.
TEST_F(HistoryTest, NewerVersionIsReadOnly) {
  {
    THistory h;
    ASSERT_EQ(h.Open(File()), hsWritable);
    THistoryGame g = SampleGame(4);
    ASSERT_TRUE(h.Add(g));
  }
  RunSql(File(), "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA user_version = 99;");
  const std::string before = filetest::ReadAll(File());
  THistory h;
  for (int32_t attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(h.Open(File()), hsReadOnly);
  EXPECT_EQ(Shown("The game history"), 1u) << "told once";
  EXPECT_EQ(h.Games({}, false).size(), 1u);
  THistoryGame g = SampleGame(5);
  EXPECT_FALSE(h.Add(g));
  EXPECT_EQ(Shown("The game could not be stored"), 1u);
  h.Close();
  EXPECT_EQ(filetest::ReadAll(File()), before);
}

// A history that cannot be created: one error at the opening, one per game that is not
// stored, and the next game stores once the folder is there.
TEST_F(HistoryTest, FolderThatCannotBeWrittenIsTriedAgainForTheNextGame) {
  filetest::WriteAll(PathOf("blocked"), "a file where the folder should be");
  const std::string file = PathOf("blocked/History.sqlite");
  THistory h;
  EXPECT_EQ(h.Open(file), hsClosed);
  EXPECT_EQ(Shown("The game history"), 1u);
  THistoryGame g = SampleGame(1);
  EXPECT_FALSE(h.Add(g));
  EXPECT_EQ(Presenter.Shown.size(), 2u) << "one message for the game, no second one for the opening";
  EXPECT_EQ(Shown("The game could not be stored"), 1u);
  fs::remove(PathOf("blocked"));
  fs::create_directories(PathOf("blocked"));
  EXPECT_TRUE(h.Add(g));
  EXPECT_EQ(h.State(), hsWritable);
  EXPECT_EQ(h.Games({}, false).size(), 1u);
}

// A full disk (the file size limit of the process): the game is not stored, nothing of it is
// half-written, one error; the next game is stored once there is room.
TEST_F(HistoryTest, FullDiskStoresNothingOfTheGame) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame first = SampleGame(1);
  ASSERT_TRUE(h.Add(first));
  THistoryGame big = SampleGame(2);
  for (int32_t i = 0; i < 2000; ++i) big.Words.push_back({"WORD" + std::to_string(i) + std::string(100, 'X'), 1, 1.0 * i});

  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = static_cast<rlim_t>(fs::file_size(File()) + fs::file_size(File() + "-wal") + 4096);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool stored = h.Add(big);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(stored);
  EXPECT_EQ(Shown("The game could not be stored"), 1u);
  EXPECT_EQ(h.Games({}, true), std::vector<THistoryGame>{first});
  EXPECT_EQ(h.IntegrityCheck(), "ok");
  THistoryGame next = SampleGame(3);
  EXPECT_TRUE(h.Add(next));
  EXPECT_EQ(h.Games({}, false).size(), 2u);
}

// A process killed while it writes games: the database opens cleanly, with every game whose
// commit was reported.
TEST_F(HistoryTest, KilledWhileWritingOpensCleanly) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    THistory h;
    if (h.Open(File()) != hsWritable) _exit(2);
    for (int32_t i = 0;; ++i) {
      THistoryGame g = SampleGame(i);
      for (int32_t w = 0; w < 200; ++w) g.Words.push_back({"W" + std::to_string(w), 1, 1.0 * w});
      if (!h.Add(g)) _exit(3);
      const char tick = 1;
      if (write(fds[1], &tick, 1) != 1) _exit(4);
    }
  }
  close(fds[1]);
  int32_t committed = 0;
  char tick = 0;
  while (committed < 20 && read(fds[0], &tick, 1) == 1) ++committed;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself: " << status;

  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  EXPECT_EQ(h.IntegrityCheck(), "ok");
  const std::vector<THistoryGame> games = h.Games({}, true);
  EXPECT_GE(games.size(), static_cast<size_t>(committed));
  for (const THistoryGame& g : games) EXPECT_EQ(g.Words.size(), 203u) << "no game is half-written";
  EXPECT_TRUE(h.DamagedName().empty());
}

// The export reads back with the program's own reader: one record per game and per word; a
// player's name that a spreadsheet would run as a formula is written as text.
TEST_F(HistoryTest, ExportWritesGamesAndWordsAsDelimitedText) {
  THistory h;
  ASSERT_EQ(h.Open(File()), hsWritable);
  THistoryGame a = SampleGame(1), b = SampleGame(2, 5, "English Masters.csv");
  b.Words.push_back({"SAY,\"HI\"", 2, 7.5});
  b.Players = {{"=HYPERLINK(\"x\")", 4, false}, {"Ben", 1, true}};
  ASSERT_TRUE(h.Add(a));
  ASSERT_TRUE(h.Add(b));
  ASSERT_TRUE(ExportHistory(h, {}, PathOf("games.csv"), PathOf("words.csv")));

  const auto records = [](const std::string& File) {
    TCSVFile csv(0);
    std::vector<TArrayOfString> all;
    EXPECT_TRUE(csv.Open(File));
    while (!csv.Eof()) all.push_back(csv.ReadLine());
    return all;
  };
  const std::vector<TArrayOfString> games = records(PathOf("games.csv"));
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0][0], "Game");
  EXPECT_EQ(games[2][0], std::to_string(b.Id));
  EXPECT_EQ(games[2][3], "English Masters.csv");
  EXPECT_EQ(games[2][4], "5");
  EXPECT_EQ(games[2][9], std::to_string(b.Score));
  EXPECT_EQ(games[2][14], "'=HYPERLINK(\"x\") 4; Ben 1 (left)");
  const std::vector<TArrayOfString> words = records(PathOf("words.csv"));
  ASSERT_EQ(words.size(), 1u + a.Words.size() + b.Words.size());
  EXPECT_EQ(words.back(), (TArrayOfString{std::to_string(b.Id), "SAY,\"HI\"", "2", "7.5"}));

  // Filtered: the 5 x 5 game alone.
  ASSERT_TRUE(ExportHistory(h, {5, 5, "", ""}, PathOf("g5.csv"), PathOf("w5.csv")));
  EXPECT_EQ(records(PathOf("g5.csv")).size(), 2u);
}

TEST(HistoryFileTest, DataFolderOrTheProgramsInAPortableInstallation) {
  EXPECT_EQ(UserDataFilesFolderFor("/home/u/.config/VorkleTeam/Vorkle/Vorkle.ini", "/opt/vorkle/", "/home/u/.local/share/"),
            "/home/u/.local/share/VorkleTeam/Vorkle/");
  EXPECT_EQ(UserDataFilesFolderFor("/opt/vorkle/Vorkle.ini", "/opt/vorkle/", "/home/u/.local/share/"), "/opt/vorkle/");
}

}  // namespace
