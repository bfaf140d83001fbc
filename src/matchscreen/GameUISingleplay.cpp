/*
 * Builds and runs the in-match HUD for campaign, challenge and quest play: objectives or score
 * panel, hero stats, zoom button and a slider that scrolls the zoomed board. init_ui must run
 * first to build the nodes; after that update, once a frame, copies model values into labels and
 * applies the zoom state to the board, and the other refresh methods do nothing where their label
 * is missing. The HUD and the rules object are linked from construction or onEnter until onExit or
 * deleteUI. A slider drag stops the scheduler's time, so each way out of a drag goes through
 * stopDragging, which restores the saved time scale.
 */
#include "matchscreen/GameUISingleplay.h"

#include <algorithm>
#include <cmath>

#include "campaign/SingleplayController.h"
#include "campaign/Speeches.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScreenBase.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "matchscreen/GameLayerImpl.h"
#include "monsters/SeasonalController.h"
#include "progress/SinglePlayerData.h"

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// The time scale set on this scheduler outlives the HUD, so a drag that ended without restoring it
// would leave the next screen standing still.
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

// Marks the tick sprite inside an objective's row, so that updateCurrentObjectives can find it
// again and neither adds it twice nor leaves it behind.
constexpr int kObjectiveCompleteTag = 777;

// For labels that have to be there: a missing one, or a child of another type, trips the assert.
// Null is still returned after it, so callers test the result. getStatLabel is the quiet
// counterpart.
Label* getPlayerValueLabelFromNode(Node* node, int attribute) {
    Label* label = node ? dynamic_cast<Label*>(node->getChildByTag(attribute)) : nullptr;
    if (!label) ENGINE_ASSERT(false, "label should always exist in GameUI in singleplayer.");
    return label;
}

}  // namespace

// Grows by 0.06 for each column beyond 13: a width of 13 gives 1.4, a width of 23 gives 2.0.
// updateZoomLevel divides by this value minus 1, so it has to stay above 1, which holds from width
// 7 (1.04) upwards.
float GameUISingleplay::fullZoomForMapWidth(int width) {
    return 1.4f + 0.06f * static_cast<float>(width - 13);
}

namespace {
SingleplayController* rulesOf(GameModel* model) { return model ? model->getSPController_DontAssertIfNull() : nullptr; }
}  // namespace

// Links to the rules at once, before the node is on stage, and remembers the running time scale
// that stopDragging later puts back.
GameUISingleplay::GameUISingleplay(GameLayerImpl* board) : GameUI(board) {
    if (SingleplayController* rules = rulesOf(getGameModel())) rules->setGameUI(this);
    mSavedTimeScale = scheduler()->getTimeScale();
    // A match left frozen elsewhere must not be frozen for good here.
    if (!(mSavedTimeScale > 0.f)) mSavedTimeScale = 1.f;
}

// The board and the model may be gone by now (the match screen deletes the
// model before its nodes go): only the scheduler is touched.
GameUISingleplay::~GameUISingleplay() { stopDragging(); }

// Clears the link only while it still points here. If another HUD has registered in the meantime,
// its link must survive this one's departure.
void GameUISingleplay::unlinkFromRules() {
    SingleplayController* rules = rulesOf(getGameModel());
    if (rules && rules->getGameUI() == this) rules->setGameUI(nullptr);
}

// The full-screen node normally hangs under the match screen's content layer, not under this HUD,
// so it does not go away with the HUD and has to be removed by hand.
void GameUISingleplay::deleteUI() {
    stopDragging();
    unlinkFromRules();
    if (mFullscreenNode) mFullscreenNode->removeFromParent();
    mFullscreenNode = nullptr;
}

void GameUISingleplay::onEnter() {
    GameUI::onEnter();
    // Needed besides the constructor's call because onExit cuts the link: a HUD that leaves the
    // stage and comes back registers again here.
    if (SingleplayController* rules = rulesOf(getGameModel())) rules->setGameUI(this);
}

// Leaving the stage is the last moment the board and the model are sure to
// be there: the rules object forgets this HUD now.
void GameUISingleplay::onExit() {
    stopDragging();
    unlinkFromRules();
    GameUI::onExit();
}

// --- building ------------------------------------------------------------------------

void GameUISingleplay::init_ui() {
    // A second build would put another full-screen node, another set of objectives and another
    // zoom button on top of the first.
    if (mBuilt) return;
    GameUI::init_ui();
    VortScreenBase* screen = getMatchScreen();
    Node* layer = screen ? screen->getContentLayer() : nullptr;
    if (!layer) {
        engine::log("GameUISingleplay: no match screen, the objectives go on the HUD");
        layer = this;
    }
    mFullscreenNode = VUU::addNode_FillParent(layer, 1000);

    addGameObjectives();
    GameModel* model = getGameModel();
    if (model && !model->isTutorial()) createAndAddPlayerStatsNode();

    // Other game types get no zoom button. mZoomButton then stays null, which updateZoomLevel
    // checks before it touches the button's label.
    if (isCampaignOrChallengeOrQuest()) {
        mZoomButton = VUU::addVortButton(this, "ui/button_zoom.png", nullptr, this, BUTTON_ZOOM, Vec2(1.f, 0.83f),
                                         Vec2(0.5f, 1.f), Size(0.08f, 1.f), 100);
        if (mZoomButton) {
            if (VU::isIphoneX()) mZoomButton->setPositionY(mZoomButton->getPositionY() + 36.f);
            if (Node* look = mZoomButton->getBgNode()) {
                mZoomLabel = VUU::addLabel(look, "-", ZOOM_LABEL_POS, LAYOUT_CENTER, ZOOM_LABEL_SIZE, 1);
                mZoomHintLabel = VUU::addLabel(look, "Y", Vec2(0.5f, 0.05f), LAYOUT_CENTER, FONTSIZE::SIZE_1, 1000);
                if (mZoomHintLabel) {
                    mZoomHintLabel->setColor(engine::Color3B(255, 255, 0));
                    mZoomHintLabel->setVisible(mMogaConnected);
                }
            }
        }
    }

    // Background and knob are built hidden; updateZoomPositionSlider shows them while the zoom
    // state is 1.
    mSliderBackground = VUU::addSprite(this, "ui/map_bg.png", Vec2(0.5f, SLIDER_Y), LAYOUT_CENTER, Size(0.32f, 1.f),
                                       1000);
    if (mSliderBackground) {
        mSliderBackground->setOpacity(150);
        mSliderBackground->setVisible(false);
        // The background's drawn height as a fraction of the window's, used as the height of the
        // knob's size box so the two match. A background drawn 72 high in a window of 720 gives
        // 0.1, which is also the fallback without a window height.
        const float h = WIN_HEIGHT > 0.f ? mSliderBackground->getContentSize().height *
                                               mSliderBackground->getScaleY() / WIN_HEIGHT
                                         : 0.1f;
        mSliderKnob = VUU::addSprite(this, "ui/map_area.png", Vec2(0.5f, SLIDER_Y), LAYOUT_CENTER, Size(1.f, h), 1100);
        if (mSliderKnob) mSliderKnob->setVisible(false);
    }
}

void GameUISingleplay::addGameObjectives() {
    Node* parent = mFullscreenNode.get();
    GameModel* model = getGameModel();
    if (!parent || !model) return;
    // A challenge shows one running score in place of the list of goals, and returns before the
    // rules object is asked for objectives.
    if (model->getGameType() == GAMETYPE_CHALLENGE) {
        Sprite* panel = VUU::addSprite(parent, "singleplay/objectivesBG.png", Vec2(0.f, 1.f), Vec2(0.f, 1.f),
                                       Size(0.2f, 0.15f), 100);
        if (!panel) return;
        mObjectivesPanel = panel;
        panel->setScaleX(panel->getScaleX() * 1.3f);
        VUU::relayoutChildOnlyPosition(panel, VortLayout(Vec2(0.f, 1.f), Vec2(0.f, 1.f), Size(0.2f, 0.3f)));
        Label* title = VUU::addLabel(panel, Localization::getStr("currscore"), Vec2(0.07f, 0.95f), Vec2(0.f, 1.f),
                                     Size(0.9f, 0.4f), 100);
        // Created with six digits and only then set to 0, so whatever addLabel works out from the
        // text is worked out for a six-digit score.
        Label* score = VUU::addLabel(panel, "123456", Vec2(0.07f, 0.5f), Vec2(0.f, 1.f), Size(0.9f, 0.4f), 100);
        if (score) {
            score->setString("0");
            if (title) VUU::relayoutSibling(title, score, VortLayoutSibling(Vec2(0.f, -0.15f), Vec2(0.f, 1.f)));
        }
        mChallengeScoreLabel = score;
        mShownChallengeScore = 0;
        panel->setOpacity(100);
        return;
    }
    SingleplayController* rules = model->getSPController_DontAssertIfNull();
    if (!rules) return;
    const std::vector<GameObjective>& objectives = rules->getGameObjectives();
    // With three or more goals the panel hangs by its top edge. With fewer it is anchored at three
    // quarters of its height, so its top quarter lies above the parent's edge, and the title moves
    // down from 0.95 to 0.73 to stay in view.
    const bool many = objectives.size() >= 3;
    Sprite* panel = VUU::addSprite(parent, "singleplay/objectivesBG.png", Vec2(0.f, 1.f),
                                   many ? Vec2(0.f, 1.f) : Vec2(0.f, 0.75f), Size(0.2f, 0.2f), 100);
    if (!panel) return;
    mObjectivesPanel = panel;
    Label* title = VUU::addLabel(panel, Localization::getStr("goals"), many ? Vec2(0.07f, 0.95f) : Vec2(0.07f, 0.73f),
                                 Vec2(0.f, 1.f), Size(0.9f, 0.2f), 100);
    panel->setOpacity(100);
    Node* previous = title;
    // mObjectiveLabels has MAX_OBJECTIVES slots, so further goals get no row.
    // updateCurrentObjectives uses the same limit, which keeps index i the same goal in both.
    const int shown = std::min(static_cast<int>(objectives.size()), MAX_OBJECTIVES);
    for (int i = 0; i < shown; ++i) {
        const GameObjective& objective = objectives[static_cast<size_t>(i)];
        Node* row = VUU::addNode(panel, Vec2(0.f, 0.f), Vec2(0.f, 0.f), Size(0.9f, 0.2f), 101);
        if (!row) continue;
        // Each row is placed relative to the one before it, the first relative to the title, so a
        // row that could not be created leaves no gap.
        if (previous) VUU::relayoutSibling(previous, row, VortLayoutSibling(Vec2(0.f, 0.f), Vec2(0.f, 1.05f)));
        VUU::addSprite(row, getSpriteNameForObjective(objective), Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Size(0.3f, 1.f),
                       101);
        Label* count = VUU::addLabel(row, std::to_string(objective.remaining), Vec2(0.35f, 0.5f), Vec2(0.f, 0.5f),
                                     Size(0.6f, 1.f), 102);
        // The tag holds the number the label shows; updateCurrentObjectives compares against it to
        // skip unchanged goals.
        if (count) count->setTag(objective.remaining);
        mObjectiveLabels[i] = count;
        previous = row;
    }
}

// Null for an index out of range and for a goal that has no label.
Label* GameUISingleplay::getObjectiveLabel(int index) const {
    return index >= 0 && index < MAX_OBJECTIVES ? mObjectiveLabels[index].get() : nullptr;
}

void GameUISingleplay::updateCurrentObjectives() {
    GameModel* model = getGameModel();
    SingleplayController* rules = model ? model->getSPController_DontAssertIfNull() : nullptr;
    if (!rules) return;
    const std::vector<GameObjective>& objectives = rules->getGameObjectives();
    const int shown = std::min(static_cast<int>(objectives.size()), MAX_OBJECTIVES);
    for (int i = 0; i < shown; ++i) {
        Label* label = mObjectiveLabels[i].get();
        if (!label) continue;
        const int remaining = objectives[static_cast<size_t>(i)].remaining;
        if (label->getTag() == remaining) continue;
        Node* row = label->getParent();
        // Works in both directions: at 0 or below the number is hidden and a tick takes its place,
        // and if the count rises again the tick is removed and the number returns.
        if (remaining > 0) {
            label->setString(std::to_string(remaining));
            label->setVisible(true);
            if (row) row->removeChildByTag(kObjectiveCompleteTag);
        } else {
            label->setVisible(false);
            if (row && !row->getChildByTag(kObjectiveCompleteTag))
                if (Sprite* done = VUU::addSprite(row, "singleplay/objective_complete.png", Vec2(0.35f, 0.5f),
                                                  Vec2(0.f, 0.5f), Size(0.6f, 1.f), 102))
                    done->setTag(kObjectiveCompleteTag);
        }
        label->setTag(remaining);
    }
}

void GameUISingleplay::updateCurrentChallengeScore() {
    Label* label = mChallengeScoreLabel.get();
    if (!label) return;
    const int score = SeasonalController::sLastScoreAchieved;
    if (score == mShownChallengeScore) return;
    label->setString(std::to_string(score));
    Node* panel = label->getParent();
    // The vertical middle is read before the anchor changes, so the text keeps its height on the
    // panel. With the anchor on the left edge, at a tenth of the panel's width, a longer score
    // grows to the right only.
    const float y = label->getBoundingBox().getMidY();
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    label->setPosition(Vec2(panel ? panel->getContentSize().width * 0.1f : 0.f, y));
    mShownChallengeScore = score;
}

// --- stats ------------------------------------------------------------------------------

void GameUISingleplay::createAndAddPlayerStatsNode() {
    // May be called again to rebuild the column: the old holder goes first, taking the old labels
    // with it.
    if (mStatsHolder) mStatsHolder->removeFromParent();
    mStatsHolder = nullptr;
    mStatsNode = nullptr;
    Node* holder = VUU::addNode_FillParent(this, 99);
    if (!holder) return;
    mStatsHolder = holder;
    // The campaign store's column: the attribute icons and values of the
    // hero, piercing hidden before world 4.
    Node* node = Node::create();
    SinglePlayerData::getInstance()->addGameUIPlayerValuesOnNode(node);
    VUU::addExistingNodeToParentIMPL(holder, node, Vec2(0.04f, 0.82f), Vec2(0.5f, 1.f), Size(0.15f, 1.f), 99, false,
                                     true, LAYOUT_CENTER, false);
    mStatsNode = node;
    // Outlined, the values read over the board's cells when a wide board
    // scrolls under the column.
    for (int tag : STAT_TAGS)
        if (Label* label = getStatLabel(tag)) OmbraTools::addStrokeToLabel(label, 1.5f);
    if (Label* health = getPlayerValueLabelFromNode(node, HEALTH_ATTRIBUTE)) OmbraTools::addStrokeToLabel(health, 1.5f);
    // No regular count is -1, so the first updatePlayerStatsNodeValues writes all five values.
    for (int& value : mShownStats) value = -1;
    // The scale before any throb. Later updates start from it rather than from the label's current
    // scale, which may be in the middle of an animation.
    if (Node* first = node->getChildByTag(STAT_TAGS[0])) mStatLabelScale = first->getScaleX();
    mHealthShown = false;
}

Label* GameUISingleplay::getStatLabel(int tag) const {
    return mStatsNode ? dynamic_cast<Label*>(mStatsNode->getChildByTag(tag)) : nullptr;
}

void GameUISingleplay::updatePlayerStatsNodeValues() {
    ModelCharacter* record = getOurRecord();
    if (!mStatsNode || !record) return;
    // The first three are shown one above the item count, so a hero without pickups reads 1, 1, 1.
    // Piercing and attack power are shown as counted. The order must match STAT_TAGS and
    // mShownStats.
    const int values[5] = {record->getItemCount(ITEM_BOMBAMOUNT) + 1, record->getItemCount(ITEM_BOMBPOWER) + 1,
                           record->getItemCount(ITEM_SPEEDUP) + 1, record->getItemCount(ITEM_BOMBPIERCING),
                           record->getItemCount(ITEM_ATTACKPOWER)};
    for (int i = 0; i < 5; ++i) {
        if (values[i] == mShownStats[i]) continue;
        Label* label = getStatLabel(STAT_TAGS[i]);
        if (!label) continue;
        OmbraTools::setStrokedText(label, std::to_string(values[i]));
        // A throb still running would go on changing the scale, so it is stopped before the scale
        // is reset; otherwise quick pickups could leave the label too large. The fifth value,
        // attack power, rests at 1.3 times the common scale.
        label->stopAllActions();
        label->setScale(mStatLabelScale * (i == 4 ? 1.3f : 1.f));
        VU::throbbingAnimOnce(label, 1.f, 1.4f, 0.3f);
        mShownStats[i] = values[i];
    }
}

void GameUISingleplay::updatePlayersHealthsSingleplayer() {
    GameChar* hero = getOurChar();
    if (!mStatsNode || !hero) return;
    if (Label* label = getPlayerValueLabelFromNode(mStatsNode.get(), HEALTH_ATTRIBUTE)) {
        // Rounds to the nearest whole number with an exact half going down: 2.5 becomes 2.999 and
        // shows 2, while 2.6 becomes 3.099 and shows 3.
        OmbraTools::setStrokedText(label, std::to_string(static_cast<int>(hero->getHealth() + 0.499f)));
        mHealthShown = true;
    }
}

// --- zoom ---------------------------------------------------------------------------------

void GameUISingleplay::updateZoomLevel(float dt) {
    GameModel* model = getGameModel();
    if (!mGameLayer || !model) return;
    // The zoom at which state 2 ends for this board's width. The second argument of setZoomLevel
    // is how far the zoom has come, from 0 at 1.0 to 1 at the state's target.
    const float m = fullZoomForMapWidth(model->getMapWidth());
    float z = mGameLayer->getZoomLevel();
    const char* text = nullptr;
    if (mZoomState == 1) {
        // Eases in: at 60 frames a second a step is about 0.083, so 1.0 reaches 1.4 in five
        // frames. Coming from a larger zoom, the min drops it to 1.4 at once.
        z = std::min(z + 5.f * dt, 1.4f);
        mGameLayer->setZoomLevel(z, (z - 1.f) / 0.4f, ZOOMSTATE_AROUND_CAMERA);
        text = "--";
    } else if (mZoomState == 2) {
        // The step is so large that a normal frame lands on the target: at 60 frames a second it
        // is about 167, cut to m. Zooming out below works the same way, cut to 1.
        z = std::min(z + 10000.f * dt, m);
        mGameLayer->setZoomLevel(z, (z - 1.f) / (m - 1.f), ZOOMSTATE_TOWARDS_CENTRE);
        text = "+";
    } else {
        // At zoom 1 the board is left alone, so setZoomLevel is not called on every frame of
        // unzoomed play.
        if (z > 1.f) {
            z = std::max(z - 10000.f * dt, 1.f);
            mGameLayer->setZoomLevel(z, (z - 1.f) / (m - 1.f), ZOOMSTATE_NONE);
        }
        text = "-";
    }
    // The zoom itself runs every frame, but the label is rebuilt only once after a change of
    // state.
    if (!mZoomLabelDirty) return;
    mZoomLabelDirty = false;
    if (!mZoomButton || !mZoomButton->getBgNode()) return;
    if (mZoomLabel) mZoomLabel->removeFromParent();
    mZoomLabel = VUU::addLabel(mZoomButton->getBgNode(), text, ZOOM_LABEL_POS, LAYOUT_CENTER, ZOOM_LABEL_SIZE, 1);
}

void GameUISingleplay::setKnobFraction(float fraction) {
    // The clamped fraction is kept even without a knob sprite, since the drag computes the board's
    // position from it.
    mKnobFraction = std::clamp(fraction, SLIDER_MIN_X, SLIDER_MAX_X);
    if (mSliderKnob)
        mSliderKnob->setPosition(Vec2(getContentSize().width * mKnobFraction, getContentSize().height * SLIDER_Y));
}

void GameUISingleplay::updateZoomPositionSlider(float /*dt*/) {
    mSliderShown = mZoomState == 1;
    if (mSliderBackground) mSliderBackground->setVisible(mSliderShown);
    if (mSliderKnob) mSliderKnob->setVisible(mSliderShown);
    if (!mSliderShown || !mGameLayer) return;
    // While dragging, the knob moves the board; otherwise the board moves the knob. The two
    // formulas are inverses: a knob halfway along its range means board position 0.5, and 0.5 puts
    // the knob halfway. Hence the knob does not jump when a drag ends.
    if (mDragging) {
        mGameLayer->setMapRootPositionAsPercentage((mKnobFraction - SLIDER_MIN_X) / (SLIDER_MAX_X - SLIDER_MIN_X));
        mGameLayer->setSkipUpdateForNextFrame();
    } else {
        setKnobFraction(SLIDER_MIN_X + (SLIDER_MAX_X - SLIDER_MIN_X) * mGameLayer->getMapRootPositionAsPercentage());
    }
}

// --- the slider's drag ------------------------------------------------------------------------

void GameUISingleplay::stopDragging() {
    mDragTouch = nullptr;
    // Without a drag the time scale must stay untouched, because this is also called on pause,
    // exit and destruction, when something else may have set it.
    if (!mDragging) return;
    mDragging = false;
    scheduler()->setTimeScale(mSavedTimeScale);
}

void GameUISingleplay::hideSpeechBubbleInstantly() {
    SingleplayController* rules = rulesOf(getGameModel());
    if (Speeches* speeches = rules ? rules->getSpeechesOrNULL() : nullptr) speeches->hideInstantlyIfAny();
}

// Takes the first touch on the visible slider as the drag and passes the others to the base HUD. A
// second finger on the slider during a drag goes to the base as well.
void GameUISingleplay::ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    std::vector<engine::Touch*> rest;
    for (engine::Touch* touch : touches) {
        if (!touch) continue;
        const float x = WIN_WIDTH > 0.f ? touch->getLocation().x / WIN_WIDTH : 0.f;
        const float y = WIN_HEIGHT > 0.f ? touch->getLocation().y / WIN_HEIGHT : 1.f;
        const bool onSlider = x > SLIDER_TOUCH_MIN_X && x < SLIDER_TOUCH_MAX_X && y < SLIDER_TOUCH_MAX_Y;
        if (mSliderShown && !mDragging && onSlider) {
            hideSpeechBubbleInstantly();
            // The knob jumps to the finger at once; the board follows in the next
            // updateZoomPositionSlider. The match stands still until stopDragging.
            setKnobFraction(x);
            scheduler()->setTimeScale(0.f);
            mDragging = true;
            mDragTouch = touch;
            continue;
        }
        rest.push_back(touch);
    }
    if (!rest.empty()) GameUI::ccTouchesBegan_OverrideThis(rest, event);
}

void GameUISingleplay::ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    std::vector<engine::Touch*> rest;
    for (engine::Touch* touch : touches) {
        // The drag belongs to one finger, recognised by its touch object. It keeps steering after
        // sliding off the strip, as only the start of a touch is tested against the slider's area.
        if (mDragging && touch && touch == mDragTouch.get()) {
            setKnobFraction(WIN_WIDTH > 0.f ? touch->getLocation().x / WIN_WIDTH : 0.f);
            continue;
        }
        rest.push_back(touch);
    }
    if (!rest.empty()) GameUI::ccTouchesMoved_OverrideThis(rest, event);
}

void GameUISingleplay::ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // Unlike in the two handlers above, the base gets the full list, including the drag touch
    // whose start it was never given.
    if (mDragging && std::find(touches.begin(), touches.end(), mDragTouch.get()) != touches.end()) stopDragging();
    GameUI::ccTouchesEnded_OverrideThis(touches, event);
}

void GameUISingleplay::ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches,
                                                       engine::Event* event) {
    // A touch taken away by the system has to release the frozen match just as a lifted finger
    // does.
    ccTouchesEnded_OverrideThis(touches, event);
}

void GameUISingleplay::handlePauseEventForUI() { stopDragging(); }

void GameUISingleplay::applicationDidEnterBackground() {
    // Before the base reacts, so that it already finds the normal time scale.
    stopDragging();
    GameUI::applicationDidEnterBackground();
}

// --- per frame ----------------------------------------------------------------------------------

void GameUISingleplay::update(float dt) {
    if (mDragging) {
        // The drag finger went without its end reaching us, or a dialog
        // opened over the match: the match runs again.
        const bool fingerGone = !mDragTouch || mDragTouch->getReferenceCount() == 1;
        VortScreenBase* screen = getMatchScreen();
        if (fingerGone || (screen && screen->getChildScreen())) stopDragging();
    }
    GameUI::update(dt);
    // Checked after the base update, which may be where the flag gets set; from then on labels and
    // board are no longer touched.
    if (mUpdateStopped) return;
    updateMessages(dt);
    // Repeats until there is a hero to read and the first health text is written. Later changes of
    // health are not picked up here: they need a call of updatePlayersHealthsSingleplayer.
    if (!mHealthShown) updatePlayersHealthsSingleplayer();
    updatePlayerStatsNodeValues();
    // Zoom comes before the slider, so that the knob is placed from the board position of this
    // frame.
    updateZoomLevel(dt);
    updateZoomPositionSlider(dt);
}
