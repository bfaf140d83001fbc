// The player's own numbers and the rank-up congratulation, both with a
// share button that shares a picture of the rank.
//
// Statistics: three pages (0 the multiplayer record, 1 the rank, 2 the
// tournaments). Buttons: 1 OK, 2 next page, 3 previous page (both wrap
// around), 4 share the rank picture. The back key closes.
//
// Rank-up: 1 and 3 close, 2 shares the rank picture. A short touch outside
// closes it.
//
// The rank picture: a 512 x 512 picture of the player's name and rank drawn
// by the renderer, saved in the writable folder as "spx_customize_" + Unix
// seconds + ".jpg" and handed to the host's share with its text and topic.
#pragma once

#include "framework/VortScreenBase.h"

class VortButton;

class StatisticsDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_OK = 1;
    static constexpr int BUTTON_NEXT = 2;
    static constexpr int BUTTON_PREVIOUS = 3;
    static constexpr int BUTTON_SHARE = 4;
    static constexpr int PAGES = 3;

    explicit StatisticsDialog(int page);

    void init_OverrideThis() override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed_OverrideThis(int id) override;

    void showPage(int page);
    int getPage() const { return mPage; }
    engine::Node* getPageNode(int page) const { return page >= 0 && page < PAGES ? mPages[page] : nullptr; }

private:
    void buildRecordPage(engine::Node* page);
    void buildRankPage(engine::Node* page);
    void buildTournamentPage(engine::Node* page);

    engine::Node* mPages[PAGES] = {nullptr, nullptr, nullptr};
    int mPage = 0;
    int mFirstPage;
};

class RankUpgradeScreen : public VortScreenBase {
public:
    static constexpr int BUTTON_CLOSE = 1;
    static constexpr int BUTTON_SHARE = 2;
    static constexpr int BUTTON_OK = 3;
    static constexpr const char* SHARE_PREFIX = "spx_customize_";

    RankUpgradeScreen();

    // Builds the rank picture and shares it; the picture's node (owned by
    // the caller's reference; autoreleased).
    static engine::Node* createShareNodeFromRank();
    // The path of the last rank picture saved; empty when none was.
    static const std::string& getLastSharePath();

    void init_OverrideThis() override;
    void vortButtonPressed(int id) override;
};
