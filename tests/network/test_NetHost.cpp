/*
 * Checks the host's lobby and game rules with no network: peer numbers, names, join codes,
 * addresses and the millisecond clock go straight to TNetHost. Joins are refused for wrong codes,
 * taken or bad names and reused peers, and an address is blocked after repeated wrong codes;
 * messages are capped per second; a game runs with a late joiner and a leaver. The fixture builds
 * the shared 4x4 board and word list and a host named Host with code 0042.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/uNetHost.h"
#include "tests/network/NetTestBoard.h"

namespace {

class NetHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildNetTestBoard(Cubes, Board, List);
  }
  // Defaults are the right code, the loopback address and time 0.
  TNetHost::TJoin Join(int32_t Peer, const std::string& Name, const std::string& Code = "0042",
                       const std::string& Address = "127.0.0.1", int64_t Now = 0) {
    return Host.Join(Peer, Address, Name, Code, Now);
  }
  TCubes Cubes;
  TBoard Board;
  TWordList List;
  TNetHost Host{"Host", "0042"};
};

TEST_F(NetHostTest, RefusesBadJoinsAndChangesNothing) {
  // Ann joins first, so every refused case can check that the list stays Host, Ann.
  ASSERT_EQ(Join(1, "Ann").Refusal, nrNone);
  struct TCase {
    const char* What;
    int32_t Peer;
    std::string Name, Code;
    TNetReason Expected;
  };
  const TCase Cases[] = {
      {"wrong code", 2, "Bob", "0043", nrCode},
      {"empty code", 2, "Bob", "", nrCode},
      {"code with more digits", 2, "Bob", "00420", nrCode},
      {"the host's name", 2, "Host", "0042", nrNameTaken},
      {"a name taken in other letter case", 2, "ANN", "0042", nrNameTaken},
      {"a name of 1,000 characters", 2, std::string(1000, 'b'), "0042", nrName},
      {"a name with a control character", 2, "B\x1b[2Jb", "0042", nrName},
      {"the same peer again", 1, "Ann2", "0042", nrOrder},
      {"the host's own peer number", NetHostPeer, "Bob", "0042", nrOrder},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Each case comes from its own address, derived from its index, so the three wrong-code cases
    // cannot add up to a block on one address.
    EXPECT_EQ(Join(Case.Peer, Case.Name, Case.Code, "192.0.2." + std::to_string(&Case - Cases)).Refusal, Case.Expected);
    EXPECT_EQ(Host.PlayerNames(), (std::vector<std::string>{"Host", "Ann"}));
  }
}

TEST_F(NetHostTest, ThreeWrongCodesBlockAnAddressForAMinute) {
  EXPECT_EQ(Join(1, "Ann", "1111", "192.0.2.1", 0).Refusal, nrCode);
  EXPECT_EQ(Join(1, "Ann", "2222", "192.0.2.1", 20'000).Refusal, nrCode);
  EXPECT_EQ(Join(1, "Ann", "3333", "192.0.2.1", 40'000).Refusal, nrCode);
  // Wrong codes at 0, 20,000 and 40,000 ms block the address from 40,001 up to 99,999; at 100,000,
  // which is 60,000 ms after the third try, joining works again.
  EXPECT_EQ(Join(1, "Ann", "0042", "192.0.2.1", 40'001).Refusal, nrBlocked) << "even with the right code";
  EXPECT_EQ(Join(2, "Bob", "0042", "192.0.2.2", 40'002).Refusal, nrNone) << "other addresses may join";
  EXPECT_EQ(Join(1, "Ann", "0042", "192.0.2.1", 99'999).Refusal, nrBlocked);
  EXPECT_EQ(Join(1, "Ann", "0042", "192.0.2.1", 100'000).Refusal, nrNone) << "a minute after the third try";

  // Wrong codes spread over more than a minute do not block.
  EXPECT_EQ(Join(3, "Cy", "1", "192.0.2.3", 0).Refusal, nrCode);
  EXPECT_EQ(Join(3, "Cy", "2", "192.0.2.3", 30'000).Refusal, nrCode);
  EXPECT_EQ(Join(3, "Cy", "3", "192.0.2.3", 60'000).Refusal, nrCode);
  // Cy's first and third wrong codes lie 60,000 ms apart, not within a minute, so the right code
  // at 60,001 is taken.
  EXPECT_EQ(Join(3, "Cy", "0042", "192.0.2.3", 60'001).Refusal, nrNone);
}

TEST_F(NetHostTest, LimitsMessagesPerSecond) {
  ASSERT_EQ(Join(1, "Ann", "0042", "127.0.0.1", 1000).Refusal, nrNone);
  for (int32_t i = 0; i < MaxNetMessagesPerSecond; ++i) ASSERT_TRUE(Host.CountMessage(1, 1000 + i));
  // The limit's worth of messages fit between 1000 and 1999 ms; one more at 1999 is refused, and
  // 2000 starts a new second.
  EXPECT_FALSE(Host.CountMessage(1, 1999));
  EXPECT_TRUE(Host.CountMessage(1, 2000)) << "a new second";
  int32_t Allowed = 0;
  // i / 10 moves the clock 1 ms per ten messages, so all 10,000 fall between 3000 and 3999 ms.
  for (int32_t i = 0; i < 10'000; ++i) Allowed += Host.CountMessage(1, 3000 + i / 10) ? 1 : 0;
  EXPECT_EQ(Allowed, MaxNetMessagesPerSecond) << "10,000 messages within one second";
}

TEST_F(NetHostTest, PlaysAGameWithLeavingAndLateJoins) {
  ASSERT_EQ(Join(1, "Ann").Refusal, nrNone);
  ASSERT_EQ(Join(2, "Bob").Refusal, nrNone);
  EXPECT_EQ(Host.AddWord(1, "CAT", 0), wrGameOver) << "no game yet";
  Host.Start(Board, Cubes, &List);
  const TNetHost::TJoin Late = Join(3, "Cy");
  EXPECT_EQ(Late.Refusal, nrNone);
  // Joining after Start is accepted, but the player waits and its words are refused until the next
  // game.
  EXPECT_TRUE(Late.Waiting);
  EXPECT_EQ(Host.AddWord(3, "DOG", 10), wrGameOver) << "a late player waits for the next game";

  // The host adds its own words as NetHostPeer, and lower case is accepted.
  EXPECT_EQ(Host.AddWord(NetHostPeer, "cat", 100), wrNone);
  EXPECT_EQ(Host.AddWord(1, "CAT", 200), wrNone);
  EXPECT_EQ(Host.AddWord(1, "QUIET", 300), wrNone);
  EXPECT_EQ(Host.AddWord(1, "ZZZZ", 350), wrNotOnBoard);
  EXPECT_EQ(Host.AddWord(1, "CATS", 360), wrNone);
  EXPECT_EQ(Host.AddWord(1, "CATS", 370), wrAlreadyFound);
  EXPECT_EQ(Host.AddWord(2, "DOG", 400), wrNone);
  EXPECT_EQ(Host.AddWord(2, "TIER", 500), wrNone);
  Host.Leave(2);
  EXPECT_EQ(Host.AddWord(2, "BENT", 600), wrGameOver) << "nothing after leaving";
  EXPECT_EQ(Host.PlayerNames(), (std::vector<std::string>{"Host", "Ann", "Cy"}));

  // CAT scores 0 for both the host and Ann, as both found it; Ann's 3 is QUIET 2 plus CATS 1; Bob
  // stays listed with the left flag, while waiting Cy has no entry.
  const std::vector<TNetPlayerResult> Expected = {{"Host", 0, false, {"CAT"}, {0}},
                                                  {"Ann", 3, false, {"CAT", "QUIET", "CATS"}, {0, 2, 1}},
                                                  {"Bob", 2, true, {"DOG", "TIER"}, {1, 1}}};
  EXPECT_EQ(Host.Finish(), Expected);
  EXPECT_FALSE(Host.Running());
  EXPECT_EQ(Host.AddWord(1, "DOG", 0), wrGameOver);

  Host.PlayAgain();
  EXPECT_EQ(Host.PlayerNames(), (std::vector<std::string>{"Host", "Ann", "Cy"}));
  Host.Start(Board, Cubes, &List);
  EXPECT_EQ(Host.AddWord(3, "DOG", 10), wrNone) << "the late player plays the next game";
  EXPECT_EQ(Host.AddWord(1, "CAT", 20), wrNone) << "words of the last game are forgotten";
}

TEST_F(NetHostTest, LeavingTheLobbyFreesTheNameAndCountsTheFullGame) {
  ASSERT_EQ(Join(1, "Ann").Refusal, nrNone);
  Host.Leave(1);
  // Leaving twice, or as the host's peer, changes nothing.
  Host.Leave(1);
  Host.Leave(NetHostPeer);
  EXPECT_EQ(Host.PlayerNames(), std::vector<std::string>{"Host"});
  EXPECT_EQ(Join(2, "Ann").Refusal, nrNone);
  // Host, Ann on peer 2 and peers 3 to MaxNetPlayers make exactly MaxNetPlayers players, so the
  // next join is refused as full.
  for (int32_t Peer = 3; Peer <= MaxNetPlayers; ++Peer)
    ASSERT_EQ(Join(Peer, "P" + std::to_string(Peer)).Refusal, nrNone);
  EXPECT_EQ(Host.PlayerCount(), MaxNetPlayers);
  EXPECT_EQ(Join(99, "Late").Refusal, nrFull);
}

TEST(NetJoinCode, HasFourDigits) {
  EXPECT_EQ(NetJoinCode(7), "0007");
  // Only the last four decimal digits are kept, zero-padded: 7 gives 0007, 12345 gives 2345 and
  // UINT64_MAX gives 1615.
  EXPECT_EQ(NetJoinCode(12345), "2345");
  EXPECT_EQ(NetJoinCode(UINT64_MAX), "1615");
}

}  // namespace
