// The end screens as a player sees them, in English and Chinese: the lobby
// of an offline training match (the stage look with the vote panel) and of
// online rounds (the quick match's scoreboard, the stage with the podium of
// eight players, a friends' room), and the tournament's lobby, with 2, 4 and
// 8 players; each drawn, saved and laid out without a fault, no figure drawn
// over another.
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/GameOverDialogTournament.h"
#include "onlinescreens/VoteDialog.h"
#include "tests/onlinescreens/LobbyFixture.h"
#include "tests/screens/Figures.h"
#include "tests/screens/Shots.h"

namespace screenstest {
namespace {

class EndScreensTest : public onlinetest::LobbyTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        useLanguage(GetParam());
    }

    // Long names, rank scores of several ranks, round wins and rank changes
    // of both signs; player 2 won the round.
    void dressPlayers(int players) {
        static const char* const names[] = {"Player0", "Slowwy", "BombU", "Clonky",
                                            "Maximiliana", "Zed", "Quentin_77", "Ulla"};
        for (int id = 1; id <= players; ++id) {
            MpPlayer* p = player(id);
            p->mName = names[(id - 1) % 8];
            p->mRankScore = 40 + 450 * (id - 1);
            p->mRankChange = id % 2 == 0 ? 12.f : -7.f;
            p->mWinCount = id == 2 ? 2 : (id == 3 ? 1 : 0);
            p->mWinner = id == 2;
            p->mFlagId = id % 5;
        }
    }

    template <class Lobby, class... Args>
    void look(const std::string& name, Args... args) {
        Lobby* lobby = open<Lobby>(args...);
        // Past the opening: the vote panel slid in, the coins counted up.
        frames(100);
        // "lobby-" keeps them apart from the match screens' pictures.
        shoot(scene, lobby, "lobby-" + name);
        // Each figure stands clear of the others.
        const std::vector<engine::Node*> figures = figuresUnder(lobby);
        EXPECT_FALSE(figures.empty()) << name;
        for (const std::string& finding : figureOverlaps(scene, figures)) ADD_FAILURE() << name << ": " << finding;
    }
};

TEST_P(EndScreensTest, TheTrainingLobbyWithTwoFourAndEightPlayers) {
    for (int players : {2, 4, 8}) {
        SCOPED_TRACE(players);
        makeMatch(GAMETYPE_TRAINING, BATTLETYPE_CLASSIC, players, false);
        dressPlayers(players);
        look<GameOverDialogNew>("training-" + std::to_string(players));
        host->getChildScreen()->closeScreen();
        frames(2);
    }
}

TEST_P(EndScreensTest, TheQuickMatchScoreboardClassicAndTeam) {
    for (int battle : {BATTLETYPE_CLASSIC, BATTLETYPE_TEAM_2V2}) {
        for (int players : {2, 4}) {
            if (battle == BATTLETYPE_TEAM_2V2 && players != 4) continue;
            SCOPED_TRACE(players);
            makeMatch(GAMETYPE_QUICKMATCH, battle, players);
            dressPlayers(players);
            if (battle == BATTLETYPE_TEAM_2V2)
                for (int id = 1; id <= players; ++id) player(id)->mTeam = id <= 2 ? 1 : 2;
            look<GameOverDialogNew>(std::string(battle == BATTLETYPE_CLASSIC ? "quick-classic-" : "quick-team-") +
                                    std::to_string(players));
            host->getChildScreen()->closeScreen();
            frames(2);
        }
    }
}

TEST_P(EndScreensTest, TheStageOfAnOnlineRoundWithFourAndEightPlayers) {
    for (int players : {4, 8}) {
        SCOPED_TRACE(players);
        makeMatch(GAMETYPE_FRIENDS_ROOM, BATTLETYPE_TERRITORY, players);
        dressPlayers(players);
        look<GameOverDialogNew>("room-" + std::to_string(players));
        host->getChildScreen()->closeScreen();
        frames(2);
    }
}

TEST_P(EndScreensTest, TheTournamentLobby) {
    makeMatch(GAMETYPE_TOURNAMENT, BATTLETYPE_CLASSIC, 4);
    dressPlayers(4);
    look<GameOverDialogTournament>("tournament-4", false);
}

INSTANTIATE_TEST_SUITE_P(Languages, EndScreensTest, ::testing::Values(LANGUAGE_ENGLISH, LANGUAGE_CHINESE),
                         [](const auto& info) { return std::string(languageName(info.param)); });

}  // namespace
}  // namespace screenstest
