// The network game's windows: the join address, the results as plain text, the copy.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "game/ufNetGame.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// Valid texts give a host and, when no port follows, DefaultNetPort; square brackets around an
// IPv6 host are stripped, so "[::1]:47200" gives "::1" and 47200. Refused are an empty host or
// port, port 0 or above 65535, a port with anything but digits, an unclosed bracket or text after
// it, blanks, shell characters and a scheme.
TEST(NetAddress, ReadsHostAndPort) {
  struct TCase {
    const char* Text;
    bool Valid;
    std::string Host;
    uint16_t Port;
  };
  const TCase Cases[] = {
      {"127.0.0.1:47123", true, "127.0.0.1", 47123},
      {" localhost:5000 ", true, "localhost", 5000},
      {"game-room.local", true, "game-room.local", DefaultNetPort},
      {"[::1]:47200", true, "::1", 47200},
      {"[::1]", true, "::1", DefaultNetPort},
      {"", false, "", 0},
      {":47123", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:12x", false, "", 0},
      {"host:-1", false, "", 0},
      {"[::1", false, "", 0},
      {"[::1]x", false, "", 0},
      {"ho st:1", false, "", 0},
      {"host;rm -rf /:1", false, "", 0},
      {"ws://host:1", false, "", 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    std::string Host;
    uint16_t Port = 0;
    ASSERT_EQ(ParseNetAddress(Case.Text, Host, Port), Case.Valid);
    // Host and Port are compared only for valid text; what the parser leaves in them after a
    // refusal is not checked.
    if (!Case.Valid) continue;
    EXPECT_EQ(Host, Case.Host);
    EXPECT_EQ(Port, Case.Port);
  }
}

class NetGameWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }
  void SetUp() override { SetTranslator({}); }
};

TEST_F(NetGameWindowTest, ShowsResultsAsPlainTextAndCopiesThem) {
  TfNetGame Window;
  Window.ShowLobby({"Host", "Ann"});
  EXPECT_EQ(Window.ListPlayers().topLevelItemCount(), 2);
  EXPECT_FALSE(Window.findChild<QPushButton*>("ButtonCopy")->isEnabled()) << "nothing to copy in the lobby";

  // Three distinct words are shared among the players. The word list puts QUIET first, and CAT's
  // row names both Ann and Bob, who found it. The markup in the host's name must come back
  // unchanged as text.
  const std::vector<TNetPlayerResult> Results = {{"<b>Host</b>", 1, false, {"DOG"}, {1}},
                                                 {"Ann", 2, false, {"CAT", "QUIET"}, {0, 2}},
                                                 {"Bob", 0, true, {"CAT"}, {0}}};
  Window.ShowResults(Results);
  ASSERT_EQ(Window.ListPlayers().topLevelItemCount(), 3);
  EXPECT_EQ(Window.ListPlayers().topLevelItem(0)->text(0).toStdString(), "<b>Host</b>");
  EXPECT_EQ(Window.ListPlayers().topLevelItem(2)->text(1).toStdString(), "left");
  ASSERT_EQ(Window.ListWords().topLevelItemCount(), 3);
  EXPECT_EQ(Window.ListWords().topLevelItem(0)->text(0).toStdString(), "QUIET");
  EXPECT_EQ(Window.ListWords().topLevelItem(1)->text(2).toStdString(), "Ann, Bob");
  Window.SetMessage("<i>The host left the game.</i>");
  // Both labels show plain text, so the markup in the message and in names is displayed as typed
  // rather than interpreted.
  EXPECT_EQ(Window.LabelMessage().textFormat(), Qt::PlainText);
  EXPECT_EQ(Window.LabelInfo().textFormat(), Qt::PlainText);

  Window.findChild<QPushButton*>("ButtonCopy")->click();
  // The copy button must put on the clipboard exactly the text NetResultsText builds from the same
  // results.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), NetResultsText(Results));
}

}  // namespace
