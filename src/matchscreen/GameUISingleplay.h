// The HUD of campaign, challenge and quest levels (and of the tutorial's
// level). On top of the base HUD it shows the level's objectives with their
// remaining counts (in challenge levels the current score instead), the
// hero's stats column, and the zoom button with three zoom levels and a
// position slider that scrolls a zoomed-in map.
//
// The level's rules object is told about the HUD at construction and drives
// the objective and score displays; the objective panel lives in a node over
// the match screen's content layer, which deleteUI removes (a rematch keeps
// the rest of the HUD with the board).
//
// Dragging the slider's knob stops the match (the scheduler's time scale is
// 0) until the finger lets go. The time scale comes back on the drag
// finger's lift or cancel, when the engine let the finger go without either
// reaching the HUD, on a pause, when a dialog opens over the match, when the
// application goes to the background and when the HUD leaves the stage, so
// that no path leaves the match frozen.
#pragma once

#include "matchscreen/GameUI.h"

class GameUISingleplay : public GameUI {
public:
    // At most this many objectives are shown.
    static constexpr int MAX_OBJECTIVES = 5;
    // The label on the zoom button.
    static constexpr engine::Vec2 ZOOM_LABEL_POS{0.25f, 0.25f};
    static constexpr engine::Size ZOOM_LABEL_SIZE{0.5f, 0.5f};
    // The knob's range, as fractions of the window width, and the area that
    // starts a drag (x between, y below; window fractions from the bottom).
    static constexpr float SLIDER_MIN_X = 0.38f;
    static constexpr float SLIDER_MAX_X = 0.62f;
    static constexpr float SLIDER_Y = 0.05f;
    static constexpr float SLIDER_TOUCH_MIN_X = 0.36f;
    static constexpr float SLIDER_TOUCH_MAX_X = 0.64f;
    static constexpr float SLIDER_TOUCH_MAX_Y = 0.15f;
    // The stats column's value labels: bomb amount, bomb power, speed,
    // piercing, attack power; and the health label's attribute.
    static constexpr int STAT_TAGS[5] = {10, 11, 12, 13, 0};
    static constexpr int HEALTH_ATTRIBUTE = 1;

    // The zoom of the full zoom level for a map width: 1.4 + 0.06 x (width -
    // 13), so narrower maps than 13 columns get less (a 7-column map 1.04).
    static float fullZoomForMapWidth(int width);

    explicit GameUISingleplay(GameLayerImpl* board = nullptr);
    ~GameUISingleplay() override;

    void deleteUI() override;
    engine::Node* getFullscreenUINodeOrNULL() override { return mFullscreenNode.get(); }
    void updatePlayersHealthsSingleplayer() override;
    void handlePauseEventForUI() override;
    void applicationDidEnterBackground() override;
    void init_ui() override;
    void ccTouchesBegan_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesMoved_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesEnded_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void ccTouchesCancelled_OverrideThis(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    // Called by the rules object when the counts or the score changed.
    void updateCurrentObjectives() override;
    void updateCurrentChallengeScore() override;
    virtual void updateZoomLevel(float dt);
    virtual void updateZoomPositionSlider(float dt);
    virtual void addGameObjectives();
    virtual void createAndAddPlayerStatsNode();
    virtual void updatePlayerStatsNodeValues();

    // --- read by tests ----------------------------------------------------------
    engine::Label* getObjectiveLabel(int index) const;
    engine::Node* getObjectivesPanel() const { return mObjectivesPanel.get(); }
    engine::Label* getChallengeScoreLabel() const { return mChallengeScoreLabel.get(); }
    engine::Node* getStatsNode() const { return mStatsNode.get(); }
    engine::Label* getZoomLabel() const { return mZoomLabel.get(); }
    engine::Sprite* getSliderBackground() const { return mSliderBackground.get(); }
    engine::Sprite* getSliderKnob() const { return mSliderKnob.get(); }
    bool isDraggingSlider() const { return mDragging; }
    bool isSliderShown() const { return mSliderShown; }
    float getSavedTimeScale() const { return mSavedTimeScale; }
    // The knob's x as a fraction of the window width.
    float getKnobFraction() const { return mKnobFraction; }

protected:
    // Removes the visible bubble of the hero's level-start speeches at once.
    virtual void hideSpeechBubbleInstantly();

private:
    // Ends a drag and gives the scheduler its time scale back.
    void stopDragging();
    void unlinkFromRules();
    void setKnobFraction(float fraction);
    engine::Label* getStatLabel(int tag) const;

    engine::RefPtr<engine::Node> mFullscreenNode;
    engine::RefPtr<engine::Node> mObjectivesPanel;
    engine::RefPtr<engine::Label> mObjectiveLabels[MAX_OBJECTIVES];
    engine::RefPtr<engine::Label> mChallengeScoreLabel;
    int mShownChallengeScore = 0;
    engine::RefPtr<engine::Node> mStatsHolder;
    engine::RefPtr<engine::Node> mStatsNode;
    int mShownStats[5] = {-1, -1, -1, -1, -1};
    float mStatLabelScale = 1.f;
    bool mHealthShown = false;
    engine::RefPtr<engine::Label> mZoomLabel;
    engine::RefPtr<engine::Sprite> mSliderBackground;
    engine::RefPtr<engine::Sprite> mSliderKnob;
    float mKnobFraction = 0.5f;
    bool mDragging = false;
    engine::RefPtr<engine::Touch> mDragTouch;
    bool mSliderShown = false;
    float mSavedTimeScale = 1.f;
};
