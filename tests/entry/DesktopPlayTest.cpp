// The desktop host's --play: the game plays one training match (or one
// level) by itself to the end screen, reports it and saves its three
// pictures; the same seed on a fresh profile plays the same match.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Image.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line; stdout is captured, stderr dropped (or, with
// `withLog`, captured after it: the game's log).
RunResult run(const std::string& commandLine, bool withLog = false) {
    RunResult r;
    FILE* pipe = popen((commandLine + (withLog ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The desktop on a profile of its own in `profile`.
std::string desktop(const std::string& profile, const std::string& args) {
    return "ARENA_WRITABLE_PATH=" + quote(profile) + " " + quote(ARENA_DESKTOP_EXECUTABLE) + " --library " +
           quote(ARENA_SHARED_LIBRARY) + " " + args;
}

std::string line(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) return l;
    return "";
}

TEST(DesktopPlay, PlaysATrainingMatchToTheEndScreenAndKeepsThreePictures) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-play/";
    const std::string args = "--width 320 --height 240 --play training --seed 5 --shots " + quote(dir + "match");
    RunResult r = run(desktop(dir + "profile-a", args), true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("ended by the game"), std::string::npos) << r.out;
    // The way in is a person's: the boot, the menu's training entry, the
    // how-to-play page's OK.
    EXPECT_NE(r.out.find("menu walk: button 113 of OmbraMainMenu"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("menu walk: button 10 of OnlyTutorialScreen"), std::string::npos) << r.out;
    const std::string winner = line(r.out, "winner: ");
    const std::string time = line(r.out, "match time: ");
    ASSERT_FALSE(winner.empty()) << r.out;
    ASSERT_FALSE(time.empty()) << r.out;
    const float seconds = std::stof(time.substr(12));
    EXPECT_GT(seconds, 1.f);
    EXPECT_LT(seconds, 91.f);
    EXPECT_FALSE(line(r.out, "end screen: ").empty()) << r.out;

    engine::Image start, middle, end;
    ASSERT_TRUE(start.initWithFile(dir + "match-start.png"));
    ASSERT_TRUE(middle.initWithFile(dir + "match-middle.png"));
    ASSERT_TRUE(end.initWithFile(dir + "match-end.png"));
    for (const engine::Image* img : {&start, &middle, &end}) {
        EXPECT_EQ(img->width(), 320);
        EXPECT_EQ(img->height(), 240);
    }
    // The end screen dims the board the match was played on.
    EXPECT_NE(start.pixels(), end.pixels());
    EXPECT_NE(start.pixels(), middle.pixels());

    RunResult again = run(desktop(dir + "profile-b", "--width 320 --height 240 --play training --seed 5"));
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(line(again.out, "winner: "), winner);
    EXPECT_EQ(line(again.out, "match time: "), time);
}

// A level from its level-start dialog to its results: the same seed, the
// same level, the same end and the same payment.
TEST(DesktopPlay, PlaysALevelToItsEndTheSameWayForTheSameSeed) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-level/";
    const std::string args = "--width 320 --height 240 --play level 3 --seed 7";
    RunResult r = run(desktop(dir + "profile-a", args + " --shots " + quote(dir + "level")), true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Through the start dialog, and on to the results screen, which paid.
    EXPECT_NE(r.out.find("Autoplay: the level was started from its level-start dialog"), std::string::npos) << r.out;
    const std::string paid = line(r.out, "results: ");
    int coins = -1;
    int bars = -1;
    ASSERT_EQ(std::sscanf(paid.c_str(), "results: paid %d coins and %d gold bars", &coins, &bars), 2) << r.out;
    EXPECT_GE(coins, 0);
    EXPECT_GE(bars, 0);
    EXPECT_EQ(line(r.out, "level: "), "level: campaign level 3") << r.out;
    const std::string result = line(r.out, "result: ");
    const std::string time = line(r.out, "match time: ");
    const std::string objectives = line(r.out, "objectives: ");
    EXPECT_TRUE(result == "result: won (level completed)" || result == "result: lost (out of health)") << r.out;
    // A first win of level 3 opens a box, and its box holds a red gem; a
    // loss with few walls offers no box.
    const std::string box = line(r.out, "reward box: ");
    if (result == "result: won (level completed)") EXPECT_EQ(box, "reward box: a gem (1)") << r.out;
    ASSERT_FALSE(time.empty()) << r.out;
    EXPECT_NE(objectives.find("collect items"), std::string::npos) << r.out;
    engine::Image end;
    EXPECT_TRUE(end.initWithFile(dir + "level-end.png"));

    RunResult again = run(desktop(dir + "profile-b", args));
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(line(again.out, "result: "), result);
    EXPECT_EQ(line(again.out, "match time: "), time);
    EXPECT_EQ(line(again.out, "objectives: "), objectives);
    EXPECT_EQ(line(again.out, "results: "), paid);
    EXPECT_EQ(line(again.out, "reward box: "), box);
}

// The campaign from its world map: three levels tapped on the map, played,
// left by the results' map button (the first through the gem inventory its
// tutorial leads to), and the run ends back on the map of world 1.
TEST(DesktopPlay, PlaysTheFirstThreeLevelsFromTheWorldMapAndReturnsToIt) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-campaign/";
    RunResult r = run(desktop(dir + "profile", "--width 640 --height 360 --play campaign --seed 3 --shots " +
                                                   quote(dir + "campaign")));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // A level the autopilot loses is tapped again from the map.
    EXPECT_EQ(line(r.out, "campaign: ").rfind("campaign: 3 of 3 levels completed from the world map in ", 0), 0u)
        << r.out;
    EXPECT_EQ(line(r.out, "map: world 1, next level 1"), "map: world 1, next level 1") << r.out;
    EXPECT_FALSE(line(r.out, "level 1: won").empty()) << r.out;
    EXPECT_FALSE(line(r.out, "level 3: won").empty()) << r.out;
    EXPECT_FALSE(line(r.out, "map: world 1, next level 4").empty()) << r.out;
    EXPECT_EQ(line(r.out, "end: "), "end: the world map of world 1, the hero at node 4") << r.out;
    engine::Image start, end;
    EXPECT_TRUE(start.initWithFile(dir + "campaign-map.png"));
    EXPECT_TRUE(end.initWithFile(dir + "campaign-end.png"));
}

// A challenge stage on the board the level generator builds for it, played
// to its score: the report gives the stage, the result and the score, the
// same for the same seed.
TEST(DesktopPlay, PlaysAChallengeStageToItsScore) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-challenge/";
    const std::string args = "--width 320 --height 240 --play challenge 1 --seed 1";
    RunResult r = run(desktop(dir + "profile-a", args));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(line(r.out, "level: "), "level: challenge stage 1") << r.out;
    EXPECT_EQ(line(r.out, "result: "), "result: won (level completed)") << r.out;
    const std::string score = line(r.out, "score: ");
    ASSERT_FALSE(score.empty()) << r.out;
    EXPECT_GT(std::stoi(score.substr(7)), 0) << r.out;
    EXPECT_EQ(line(r.out, "objectives: "), "objectives: go to the door: reached;") << r.out;

    RunResult again = run(desktop(dir + "profile-b", args));
    ASSERT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(line(again.out, "score: "), score);
    EXPECT_EQ(line(again.out, "match time: "), line(r.out, "match time: "));
}

// The tutorial waits for a person; on its own it stays in its first lesson.
TEST(DesktopPlay, TheTutorialStartsWithoutALobbyAndWaitsForAPerson) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-tutorial/";
    RunResult r = run(desktop(dir + "profile",
                              "--width 320 --height 240 --play tutorial --autopilot off --frames 200 --screenshot " +
                                  quote(dir + "t.png")));
    EXPECT_EQ(r.exitCode, 7) << r.out;
    EXPECT_NE(r.out.find("the tutorial match did not come to its end in 200 frames"), std::string::npos) << r.out;
    engine::Image shot;
    EXPECT_TRUE(shot.initWithFile(dir + "t.png"));
}

// --play wardrobe boots to the main menu and presses its wardrobe button;
// headless it runs until the customisation screen has stood open a while,
// or the frames asked for.
TEST(DesktopPlay, TheWardrobeIsOpenedByTheMainMenusButton) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-wardrobe/";
    RunResult wardrobe =
        run(desktop(dir + "profile-a", "--width 320 --height 240 --play wardrobe --screenshot " + quote(dir + "wardrobe.png")),
            true);
    ASSERT_EQ(wardrobe.exitCode, 0) << wardrobe.out;
    EXPECT_NE(wardrobe.out.find("the customisation screen, from the main menu's wardrobe entry"), std::string::npos)
        << wardrobe.out;
    EXPECT_NE(wardrobe.out.find("screen: OmbraMainMenu"), std::string::npos) << wardrobe.out;
    RunResult boot = run(desktop(dir + "profile-b", "--width 320 --height 240 --screenshot " + quote(dir + "boot.png")));
    ASSERT_EQ(boot.exitCode, 0) << boot.out;
    engine::Image opened, menu;
    ASSERT_TRUE(opened.initWithFile(dir + "wardrobe.png"));
    ASSERT_TRUE(menu.initWithFile(dir + "boot.png"));
    EXPECT_NE(opened.pixels(), menu.pixels());
    // With frames given it runs those, booting or not.
    RunResult few = run(desktop(dir + "profile-c", "--width 320 --height 240 --play wardrobe --frames 30"));
    ASSERT_EQ(few.exitCode, 0) << few.out;
    EXPECT_NE(few.out.find("30 frames run"), std::string::npos) << few.out;
}

// Online a room holds an opponent: alone on the in-process cloud the search
// and the warm-up wait for one (no round is won at once). The transport
// setting and the cloud option agree: UDP without --cloud is the server at
// the connection's default address.
TEST(DesktopPlay, OnlineRunsWaitForAnOpponentAndUdpMeansTheServerAtTheDefaultAddress) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-online/";
    for (const char* size : {"", " --room-size 1"}) {
        SCOPED_TRACE(size);
        RunResult alone = run("ARENA_REALTIME_TRANSPORT=inprocess " +
                                  desktop(dir + "profile-alone", "--width 320 --height 240 --play online --seconds 13" +
                                                                     std::string(size)),
                              true);
        EXPECT_EQ(alone.exitCode, 7) << alone.out;
        EXPECT_NE(alone.out.find("room of 2 over the in-process cloud"), std::string::npos) << alone.out;
        EXPECT_NE(alone.out.find("the online match did not come to its end"), std::string::npos) << alone.out;
        EXPECT_EQ(line(alone.out, "winner: "), "") << alone.out;
    }
    // Nobody listens there: the search only tries.
    RunResult udp = run("ARENA_REALTIME_TRANSPORT=udp ARENA_PHOTON_NAME_SERVER=127.0.0.1:9 " +
                            desktop(dir + "profile-udp", "--width 320 --height 240 --play online --seconds 1"),
                        true);
    EXPECT_EQ(udp.exitCode, 7) << udp.out;
    EXPECT_NE(udp.out.find("room of 2 over the cloud server at 127.0.0.1:9"), std::string::npos) << udp.out;
    EXPECT_EQ(udp.out.find("in-process"), std::string::npos) << udp.out;
}

// --play menu is the boot: through the account screen and the first-run
// guide to the main menu, where the run stays until the menu stood alone.
TEST(DesktopPlay, TheMenuRunBootsToTheMainMenuThroughTheFirstRunGuide) {
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "desktop-play-menu/";
    run("rm -rf " + quote(dir));
    RunResult r = run(desktop(dir, "--width 320 --height 240 --play menu"), true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("account autopilot: the first-run guide is skipped"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("screen: OmbraMainMenu\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ended by the game"), std::string::npos) << r.out;
}

TEST(DesktopPlay, RefusesPlayOptionsItCannotHonour) {
    const std::string profile = engine::FileUtils::getInstance()->getWritablePath() + "desktop-play-bad/";
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"unknown match kind", "--play castle"},
        {"pictures without a match", "--shots out/x --frames 1"},
        {"bad seed", "--play training --seed x"},
        {"bad autopilot", "--play training --autopilot maybe"},
        {"autopilot without a match", "--autopilot off --frames 1"},
        {"a seed for the wardrobe", "--play wardrobe --seed 3"},
        {"level without its number", "--play level"},
        {"level out of the campaign", "--play level 301"},
        {"level that is no number", "--play level x"},
        {"quest level out of the quest", "--play quest2 31"},
        {"unknown quest", "--play quest3 1"},
        {"challenge without its stage", "--play challenge"},
        {"challenge stage 0", "--play challenge 0"},
        {"challenge stage out of range", "--play challenge 100"},
        {"cloud without online play", "--play training --cloud 127.0.0.1:5055"},
        {"cloud without a port", "--play online --cloud 127.0.0.1"},
        {"room size out of range", "--play online --room-size 9"},
        {"room size that is no number", "--play online --room-size x"},
        {"a tour without the menu", "--play training --autopilot tour"},
        {"the menu with a match's autopilot", "--play menu --autopilot on"},
        {"a seed for the menu", "--play menu --seed 3"},
    };
    for (const Case& c : cases) {
        RunResult r = run(desktop(profile, c.args));
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.out;
    }
}

}  // namespace
