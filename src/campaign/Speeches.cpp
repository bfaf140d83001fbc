/*
 * Plays a level's spoken lines one by one in a bubble that follows the hero. The constructor fills
 * a queue of texts and seconds, and the update, run once per frame, starts the first line when the
 * game is running. Each bubble ends by calling for the next line, and a touch can do so early. An
 * empty queue leaves no bubble, which the update takes as the end: it enables bombs and reports
 * that it is finished. The bubble pointer is thus both the picture on screen and the sign that
 * speech goes on.
 */
#include "campaign/Speeches.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "match/GameChar.h"
#include "match/GameLayer.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/GameUIInterface.h"
#include "progress/SinglePlayerData.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

bool gDebugSpeeches = false;

constexpr int MAX_TRANSLATED_LINES = 4;
constexpr float BUBBLE_ANIMATION_SECONDS = 0.3f;
constexpr uint8_t BUBBLE_OPACITY = 150;

// The first and last level of a campaign world.
struct WorldRange {
    int first;
    int last;
};
// World n stands at index n - 1. The ranges are read only in debug mode, where all lines of the
// world are queued instead of one level's.
constexpr WorldRange WORLD_RANGES[6] = {{1, 30}, {31, 60}, {61, 110}, {111, 160}, {161, 220}, {221, 300}};

// Bubble and text area of a line, by its length in bytes: the bubble as a
// fraction of the HUD's full-screen node, the text area of the bubble.
struct BubbleSize {
    size_t upTo;
    Size bubble;
    Size text;
};
// The rows must stay in rising order, since the first one that fits wins. The last limit is the
// largest size_t, so any text finds a row.
constexpr BubbleSize BUBBLE_SIZES[4] = {{8, {0.18f, 0.1f}, {0.92f, 0.5f}},
                                        {26, {0.22f, 0.12f}, {0.92f, 0.4f}},
                                        {47, {0.275f, 0.16f}, {0.9f, 0.28f}},
                                        {static_cast<size_t>(-1), {0.35f, 0.2f}, {0.9f, 0.24f}}};

// The node's position in world space.
Vec2 worldPointOf(const Node* node) {
    const Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToWorldSpace(node->getPosition()) : (node ? node->getPosition() : Vec2());
}

}  // namespace

bool Speeches::sIsDebugSpeechesEnabled() { return gDebugSpeeches; }
void Speeches::sSetDebugSpeechesEnabled(bool enabled) { gDebugSpeeches = enabled; }

// The size is in bytes, so accented letters in UTF-8 count more than once. Up to 32 bytes give 3
// seconds, 33 to 45 give 4, and longer texts 5.
float Speeches::getSecondsForTranslatedText(const std::string& text) {
    if (text.size() > 45) return 5.f;
    if (text.size() > 32) return 4.f;
    return 3.f;
}

// --- the level's lines --------------------------------------------------------------------

Speeches::Speeches(GameModel* model) : mModel(model) {
    mState = STATE_NOT_STARTED;
    mNextLineNumber = 1;
    mLevel = model ? model->getSinglePlayerLevel() : 0;
    if (!model) return;
    if (model->isCampaign()) {
        if (mLevel <= 0) {
            mState = STATE_FINISHED;
            return;
        }
        // These levels lie outside the world table, so they must be caught before the world number
        // is worked out.
        if (mLevel >= 10001 && mLevel <= 10003) {
            addBuiltInList(mLevel);
            return;
        }
        const int world = SinglePlayerData::getWorldNo(mLevel);
        if (world > 6) {
            ENGINE_ASSERT(false, "SET STARTINGLEVEL AND ENDINGLEVEL");
            return;
        }
        const bool whole = gDebugSpeeches;
        const int first = whole ? WORLD_RANGES[world - 1].first : mLevel;
        const int last = whole ? WORLD_RANGES[world - 1].last : mLevel;
        for (int level = first; level <= last; ++level) {
            switch (world) {
                case 1: addWorld1Speeches(level); break;
                case 2: addWorld2Speeches(level); break;
                case 3: addWorld3Speeches(level); break;
                case 4: addWorld4Speeches(level); break;
                case 5: addWorld5Speeches(level); break;
                default: addWorldSpeechesFromXML(level); break;
            }
        }
    } else if (model->isQuest()) {
        const int first = gDebugSpeeches ? 1 : mLevel;
        const int last = gDebugSpeeches ? 30 : mLevel;
        for (int level = first; level <= last; ++level) addQuestSpeeches(model->getQuest(), level);
    }
}

// The bubble hangs in the HUD and its last action calls back into this object, so it has to be
// stopped and removed before the object goes.
Speeches::~Speeches() { removeBubble(); }

// The list of seconds decides how many lines there are, and the texts come from numbered keys: the
// third line of level 12 is levelspeech_12_3. While mLinesFromKeys is set, addSpeechText ignores
// the text passed to it, so the flag must be cleared again afterwards.
void Speeches::addBuiltInList(int level) {
    mLinesFromKeys = true;
    mKeyLevel = level;
    mNextLineNumber = 1;
    for (float seconds : getBuiltInLineSeconds(level)) addSpeechText("", seconds, false);
    mLinesFromKeys = false;
}

void Speeches::addWorld1Speeches(int level) { addBuiltInList(level); }
void Speeches::addWorld2Speeches(int level) { addBuiltInList(level); }
void Speeches::addWorld3Speeches(int level) { addBuiltInList(level); }
void Speeches::addWorld4Speeches(int level) { addBuiltInList(level); }
void Speeches::addWorld5Speeches(int level) { addBuiltInList(level); }

void Speeches::addWorldSpeechesFromXML(int level) { addTranslatedLines("levelspeech_" + std::to_string(level) + "_"); }

// Quest type 1 has no number in its prefix: level 7 uses questspeech_7_, while type 3 uses
// quest3speech_7_. Types below 1 add nothing.
void Speeches::addQuestSpeeches(int questType, int level) {
    if (questType == 1) addTranslatedLines("questspeech_" + std::to_string(level) + "_");
    else if (questType > 1) addTranslatedLines("quest" + std::to_string(questType) + "speech_" + std::to_string(level) + "_");
}

void Speeches::addTranslatedLines(const std::string& prefix) {
    for (int n = 1; n <= MAX_TRANSLATED_LINES; ++n) {
        std::string text;
        // The first missing number ends the list, so a gap hides the lines after it: with 1, 2 and
        // 4 translated, only two are queued.
        if (!Localization::tryGetStr(prefix + std::to_string(n), text)) break;
        addSpeechText(text, getSecondsForTranslatedText(text), false);
    }
}

void Speeches::addSpeechText(const std::string& text, float seconds, bool showNow) {
    if (mLinesFromKeys) {
        const std::string key = "levelspeech_" + std::to_string(mKeyLevel) + "_" + std::to_string(mNextLineNumber++);
        mQueue.emplace_back(Localization::getC(key), seconds);
    } else {
        mQueue.emplace_back(text, seconds);
    }
    // Asking to show now does not interrupt a bubble on screen; the line then waits its turn.
    // Without one, the front of the queue is shown, which may be an older line.
    if (showNow && !mBubble) showNextSpeech();
}

// --- per frame ------------------------------------------------------------------------------

bool Speeches::update_OverrideThis(float) {
    if (mState == STATE_FINISHED) return true;
    GameLayer* board = mModel ? mModel->getGameLayer() : nullptr;
    if (!mHero && board) mHero = board->getOurGameChar();
    if (mHero) {
        const bool handling = doLevelStuff();
        GameUIInterface* hud = board ? board->getGameUI() : nullptr;
        // Touches are ignored on a frame where doLevelStuff changed the state or the game is not
        // running.
        bool pressed = false;
        Vec2 touch;
        if (!handling && hud && hud->getJoystickTouch(pressed, touch) && mBubble) {
            bool inside = false;
            if (pressed) {
                // The bubble's world position and its full size, whatever
                // its growing scale: a finger kept down stays inside while
                // the next bubble grows.
                const Vec2 at = worldPointOf(mBubble.get());
                const Size size = mBubble->getContentSize();
                const engine::Rect grown(at.x - 0.25f * size.width, at.y - 0.25f * size.height, 1.5f * size.width,
                                         1.5f * size.height);
                inside = grown.containsPoint(touch);
            }
            // One press skips one line. mTouchHeld stays set until the finger is lifted or leaves
            // the area, otherwise a held finger would run through the whole queue.
            if (inside && !mTouchHeld) {
                showNextSpeech();
                mTouchHeld = true;
            } else if (!inside) {
                mTouchHeld = false;
            }
        }
    }
    // The pointer is tested again because the touch above may have replaced or removed the bubble.
    if (mBubble && mHero && mBubble->getParent())
        mBubble->setPosition(mBubble->getParent()->convertToNodeSpace(worldPointOf(mHero.get())) + mBubbleOffset);
    return mState == STATE_FINISHED;
}

// Moves the state from not started to speaking to finished, one step per call. True means that the
// frame is dealt with and touches do not count. With an empty queue the first call starts speaking
// without a bubble and the next one finishes.
bool Speeches::doLevelStuff() {
    if (!mModel || mModel->getGameState() != GAMESTATE_RUNNING) return true;
    if (mState == STATE_NOT_STARTED) {
        showNextSpeech();
        if (mHero) mHero->startTauntManually(2, true);
        mState = STATE_SPEAKING;
        return true;
    }
    if (mState == STATE_SPEAKING && !mBubble) {
        if (mHero) mHero->startTauntManually(1, true);
        if (GameScreenInterface* screen = GameScreenInterface::getInstance()) screen->setBombEnabled(true);
        mState = STATE_FINISHED;
        return true;
    }
    return false;
}

// --- bubbles ----------------------------------------------------------------------------------

void Speeches::removeBubble() {
    if (!mBubble) return;
    mBubble->stopAllActions();
    mBubble->removeFromParent();
    mBubble = nullptr;
}

Node* Speeches::getHudFullscreenNode() const {
    GameLayer* board = mModel ? mModel->getGameLayer() : nullptr;
    GameUIInterface* hud = board ? board->getGameUI() : nullptr;
    return hud ? hud->getFullscreenUINodeOrNULL() : nullptr;
}

void Speeches::showNextSpeech() {
    removeBubble();
    if (mQueue.empty()) return;
    // A copy, because pop_front destroys the queue's own entry.
    const std::pair<std::string, float> line = mQueue.front();
    mQueue.pop_front();
    showSpeechImpl(line.first, line.second);
}

// Builds the bubble, fits text and picture to each other, then starts its timed life. The line has
// already left the queue, so without a HUD node or hero it is dropped and mBubble stays null.
void Speeches::showSpeechImpl(const std::string& text, float seconds) {
    // One bubble at a time: an older one's end must not act on this one.
    removeBubble();
    Node* full = getHudFullscreenNode();
    if (!full || !mHero) {
        engine::log("Speeches: no HUD or hero to show a line on");
        return;
    }
    const BubbleSize* size = &BUBBLE_SIZES[3];
    for (const BubbleSize& s : BUBBLE_SIZES)
        if (text.size() <= s.upTo) {
            size = &s;
            break;
        }
    const Size fullSize = full->getContentSize();
    // A text of 20 bytes takes the second row: on a node of 1000 by 600 the bubble is 220 by 72.
    const Size bubbleSize(fullSize.width * size->bubble.width, fullSize.height * size->bubble.height);

    engine::RefPtr<Node> bubble = engine::make<Node>();
    bubble->setContentSize(bubbleSize);
    bubble->setAnchorPoint(Vec2(0.4f, 0.f));
    bubble->setCascadeOpacityEnabled(true);
    const engine::Size hero = mHero->getSizeInPixels();
    const Vec2 heroWorld = worldPointOf(mHero.get());
    const Vec2 heroInFull = full->convertToNodeSpace(heroWorld);
    bubble->setPosition(full->convertToNodeSpace(heroWorld + Vec2(0.3f * hero.width, 0.93f * hero.height)));
    full->addChild(bubble.get(), BUBBLE_Z_ORDER);

    engine::Label* label = VUU::addLabelMultiLine(bubble.get(), text, Vec2(0.5f, 0.55f), Vec2(0.5f, 0.5f), size->text, 1);
    // A word is never broken between its letters: the line grows instead,
    // and a text too wide for the picture is scaled down below.
    VUU::keepWordsWhole(label);
    engine::Sprite* back = engine::Sprite::create(BUBBLE_PICTURE);
    if (back) {
        const float labelHeight = label ? label->getBoundingBox().size.height : 0.f;
        // Tall text stretches the picture and not the node: a label 80 high in a bubble of 72
        // passes the limit of 68.4 and gives 80 + 0.4 * 72 = 108.8.
        const float height = labelHeight < 0.95f * bubbleSize.height
                                 ? bubbleSize.height
                                 : (labelHeight / bubbleSize.height + 0.4f) * bubbleSize.height;
        const Size picture = back->getContentSize();
        back->setAnchorPoint(Vec2(0.5f, 0.f));
        back->setPosition(Vec2(bubbleSize.width * 0.5f, 0.f));
        if (picture.width > 0.f && picture.height > 0.f)
            back->setScale(bubbleSize.width / picture.width, height / picture.height);
        back->setOpacity(BUBBLE_OPACITY);
        bubble->addChild(back, 0);
        if (label) {
            const engine::Rect box = back->getBoundingBox();
            label->setPosition(Vec2(box.getMidX(), box.getMinY() + 0.55f * box.size.height));
            const float width = label->getBoundingBox().size.width;
            if (width > 0.95f * box.size.width) {
                // A label 250 wide on a picture of 220 may take 209, so both axes shrink by 0.836
                // and the letters keep their shape.
                const float k = 0.95f * box.size.width / width;
                label->setScale(label->getScaleX() * k, label->getScaleY() * k);
            }
        }
        // The top stays below 90 % of the window height.
        const float top = bubble->convertToWorldSpace(Vec2(0.f, height)).y;
        const float limit = 0.9f * WIN_HEIGHT;
        if (top > limit) {
            // Converting two points and subtracting them turns the world distance into the node's
            // own units, so its scale counts but its position cancels out.
            const Vec2 down = full->convertToNodeSpace(Vec2(0.f, top - limit)) - full->convertToNodeSpace(Vec2());
            bubble->setPositionY(bubble->getPositionY() - down.y);
        }
    }
    mBubble = bubble;
    // Taken after the bubble was moved down, so the correction lasts while the update makes it
    // follow the hero.
    mBubbleOffset = bubble->getPosition() - heroInFull;

    const float scale = bubble->getScale();
    bubble->setScale(0.01f * scale);
    // The seconds count from the full size, so a line of 3 seconds is on screen for about 3.6 in
    // all.
    bubble->runAction(engine::Sequence::create(engine::ScaleTo::create(BUBBLE_ANIMATION_SECONDS, scale),
                                               engine::DelayTime::create(seconds),
                                               engine::FadeOut::create(BUBBLE_ANIMATION_SECONDS),
                                               engine::CallFunc::create([this] { showNextSpeech(); })));
}

// Leaves the queue and state alone. If speech was going on, the next update in a running game
// finds no bubble and finishes.
void Speeches::hideInstantlyIfAny() { removeBubble(); }

// Ends the speech directly, without the closing taunt or the call that enables bombs, as the
// update returns at once in this state.
void Speeches::clearAllCurrentSpeeches() {
    removeBubble();
    mQueue.clear();
    mState = STATE_FINISHED;
    mHero = nullptr;
}
