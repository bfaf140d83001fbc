// The hero's speech bubbles at the start of a single-player level: the
// queue of the level's lines, shown one bubble at a time above the hero once
// the match runs. The first bubble starts the hero's taunt 2; when the last
// one is gone the hero starts taunt 1 and the bomb button is switched on.
// A touch on the bubble (its rectangle grown by a quarter on every side)
// skips to the next line; a finger kept down does not skip the following
// one. The rules object creates the queue in initStartValues, updates it
// every frame and deletes it once its update reports the end.
//
// Lines: campaign worlds 1 to 5 (and bonus levels 10001 to 10003) have
// built-in lists giving each line's place and display time; the text is the
// translation of "levelspeech_" + level + "_" + n. World 6 reads up to four
// lines "levelspeech_" + level + "_" + n, the robot quest "questspeech_" +
// level + "_" + n and the other quests "quest" + type + "speech_" + level +
// "_" + n from the language file, stopping at the first missing key; their
// display time comes from the text's length in bytes.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Node;
}
class GameChar;
class GameModel;

class Speeches {
public:
    static constexpr int STATE_NOT_STARTED = 0;
    static constexpr int STATE_SPEAKING = 1;
    static constexpr int STATE_FINISHED = 2;
    static constexpr int BUBBLE_Z_ORDER = 1001;
    static constexpr const char* BUBBLE_PICTURE = "singleplay/puhekupla2.png";

    // Queues the lines of the model's level (none, and finished at once, for
    // the tutorial and for game types without lines).
    explicit Speeches(GameModel* model);
    // Removes a visible bubble.
    virtual ~Speeches();
    Speeches(const Speeches&) = delete;
    Speeches& operator=(const Speeches&) = delete;

    // One frame; true once the queue has finished.
    virtual bool update_OverrideThis(float dt);
    // The level start: true while it is still being handled (the match not
    // running, the first bubble shown this frame, the queue just finished).
    virtual bool doLevelStuff();
    // Removes the visible bubble and shows the next line, if any.
    virtual void showNextSpeech();

    // Queues a line. In campaign worlds 1 to 5 the text given only stands
    // for the line's place: the translation of the level's next numbered key
    // is queued. With showNow and no bubble visible it is shown at once.
    void addSpeechText(const std::string& text, float seconds, bool showNow);
    // Builds and animates one bubble over the hero.
    void showSpeechImpl(const std::string& text, float seconds);
    int getAmountOfSpeechesInQueue() const { return static_cast<int>(mQueue.size()); }
    int getRemainingSpeechAmountForCurrentLevel() const { return getAmountOfSpeechesInQueue(); }
    // Removes the visible bubble at once; the queue ends on the next update.
    void hideInstantlyIfAny();
    // The level was lost: no bubble, no queue, finished.
    void clearAllCurrentSpeeches();

    // The lists by world and quest (see the header comment).
    void addWorld1Speeches(int level);
    void addWorld2Speeches(int level);
    void addWorld3Speeches(int level);
    void addWorld4Speeches(int level);
    void addWorld5Speeches(int level);
    void addWorldSpeechesFromXML(int level);
    void addQuestSpeeches(int questType, int level);

    // The display time of a line read from the language file: 5 s above 45
    // bytes, 4 s above 32, else 3 s.
    static float getSecondsForTranslatedText(const std::string& text);
    // The built-in display times of a campaign or bonus level's lines, in
    // order; empty for a level without lines.
    static const std::vector<float>& getBuiltInLineSeconds(int level);
    // Every level with built-in lines, ascending.
    static std::vector<int> getLevelsWithBuiltInLines();

    // Debug: a level queues the lines of its whole world or quest.
    static bool sIsDebugSpeechesEnabled();
    static void sSetDebugSpeechesEnabled(bool enabled);

    // --- read by tests -------------------------------------------------------
    int getState() const { return mState; }
    engine::Node* getBubbleOrNull() const { return mBubble.get(); }
    const std::deque<std::pair<std::string, float>>& getQueue() const { return mQueue; }
    int getLevel() const { return mLevel; }

private:
    // Queues a campaign list of the level (its key numbers from 1).
    void addBuiltInList(int level);
    // Up to four language-file lines of the key prefix.
    void addTranslatedLines(const std::string& prefix);
    void removeBubble();
    engine::Node* getHudFullscreenNode() const;

    int mState = STATE_NOT_STARTED;
    GameModel* mModel = nullptr;
    engine::RefPtr<GameChar> mHero;
    bool mTouchHeld = false;
    engine::RefPtr<engine::Node> mBubble;
    std::deque<std::pair<std::string, float>> mQueue;
    engine::Vec2 mBubbleOffset;
    int mLevel = 0;
    int mNextLineNumber = 1;
    int mKeyLevel = 0;  // the level whose numbered keys addSpeechText reads
    bool mLinesFromKeys = false;
};
