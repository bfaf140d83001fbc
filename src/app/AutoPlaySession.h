// The autoplay run (see arena_autoplay.h): the start options, the first
// screen of such a run, and the session node that plays the match.
//
// The session watches the live match screen once a frame: it starts the
// first match from the training lobby (or a level from its level-start
// dialog) with a tap on its button, drives this device's player with a
// MatchAutopilot (a CampaignAutopilot on a level) through the HUD (with the
// autopilot switched off a person starts the match and plays it), and once
// the end screen is up (the finished board of a level) saves the start,
// middle and end pictures, writes the result and asks the host to end.
//
// The middle picture is the one nearest half the match time. That time is
// known only at the end, so pictures are drawn on a schedule growing by
// half and a third in turn (1, 1.5, 2, 3, 4, 6, 8, 12, ... s): thirteen for
// a 90-second match, the one kept at most a tenth of the match time from
// the middle. A picture is dropped as soon as a later one is bound to be
// nearer, so at most four are held at a time; only the three saved are
// encoded (fast PNG settings).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"

class GameModel;
class GameScreen;
class MatchAutopilot;
class VortButton;
class VortScreenBase;

namespace autoplay {

struct Options {
    // "training", "tutorial", "level" (a campaign or bonus level), "quest1",
    // "quest2", "challenge", "online", or empty: no autoplay
    std::string mode;
    int level = 1;           // the level of the "level" and quest modes, the challenge's stage
    std::string shotPrefix;  // empty: no pictures
    bool autopilot = true;   // false: the match waits for a person's input
    bool seeded = false;
    long seed = 0;
    // Online: the realtime cloud's name server ("host:port") over UDP
    // (ARENA_REALTIME_TRANSPORT=udp without one: the connection's default
    // address); empty: the in-process cloud, where no other device comes.
    // The room's size (0: 2; a room holds 2 at least, for an opponent).
    std::string cloud;
    int roomSize = 0;
};

// The highest challenge stage a run can start with.
constexpr int MAX_CHALLENGE_STAGE = 99;

// False (and nothing changed) for an unknown option or a bad value.
bool setOption(const std::string& name, const std::string& value);
bool isRequested();
// A campaign, quest or challenge level is played.
bool isLevelRun();
const Options& options();
// The result of the ended run; empty before.
const std::string& result();
// The session's report when the run ends.
void setResult(const std::string& text);
// Test support: no autoplay, no result.
void resetForTests();
// A tap on the middle of the button, as a thumb gives it, through the
// engine's touch dispatcher (nothing for a button off the scene).
void tapButton(VortButton* button);

// The first screen of an autoplay run, not yet in the chain: for training,
// the tutorial and the campaign the account screen, as at a phone's boot
// (the run goes through the login and the main menu's entries, see
// MenuWalk.h; the tutorial is switched off for training and the campaign);
// the level's match screen; or online the main menu, from which the session
// walks through the mode and battle-type menus to the quick-match search;
// the session that plays it joins the scene.
VortScreenBase* createFirstScreen();

}  // namespace autoplay

class AutoPlaySession : public engine::Node {
public:
    enum Phase : int {
        WAITING_FOR_LOBBY = 0,  // the training lobby before the first match
        WAITING_FOR_START = 1,  // countdown
        PLAYING = 2,
        WAITING_FOR_END_SCREEN = 3,
        DONE = 4,
    };
    // Frames the end screen stays up before its picture is taken.
    static constexpr int END_SCREEN_FRAMES = 15;
    // Seconds of match time after which the run gives up (a level may take
    // longer than a training match).
    static constexpr float MATCH_TIME_LIMIT = 200.f;
    static constexpr float LEVEL_TIME_LIMIT = 540.f;

    explicit AutoPlaySession(const autoplay::Options& options);
    ~AutoPlaySession() override;

    void update(float dt) override;

    Phase getPhase() const { return mPhase; }
    const std::string& getResult() const { return mResult; }

private:
    void startFromLobby();
    // Online: the first real round (not a warm-up) is the one reported.
    void waitForRealRound(GameScreen* screen, GameModel* model);
    // Taps the go button of the level-start dialog when it is up.
    void startFromLevelDialog();
    void play();
    std::string levelReport() const;
    void finish(const std::string& failure);
    void keepCandidate(float matchTime);
    static bool blastOnBoard(const GameModel& model);
    engine::Image renderPicture() const;
    bool savePng(const std::string& path, const engine::Image& picture) const;
    std::string shotPath(const char* part) const;

    autoplay::Options mOptions;
    Phase mPhase = WAITING_FOR_LOBBY;
    bool mLobbySeen = false;  // a person's start: the lobby was up
    std::unique_ptr<MatchAutopilot> mPilot;
    engine::Image mStartShot;
    std::vector<std::pair<float, engine::Image>> mCandidates;  // middle picture candidates by match time
    float mNextCandidate = 0.f;
    float mEndTime = 0.f;
    int mWinner = -999;
    int mEndState = 0;          // a level's: 1 won, 2 lost
    bool mObjectivesFailed = false;
    int mScore = 0;             // a challenge stage's score at its end
    std::string mResultText;
    int mEndScreenFrames = 0;
    long mFrames = 0;
    std::string mResult;
};
