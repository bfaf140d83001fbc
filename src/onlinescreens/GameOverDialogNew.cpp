/*
 * Builds and runs the lobby between rounds on top of the base dialog. init_OverrideThis lays the
 * screen out once, in a scoreboard or a spotlight look, fills the player slots and, with eight
 * players, adds the winner podium. From then on update_OverrideThis moves the animations forward
 * frame by frame, while vortButtonPressed_OverrideThis turns button ids into leaving, buying and
 * greeting. createWinnerNode leaves its result in mShownWinnerId, mWinnerFound and mWinnerRecord,
 * which the taunt, sparkle and slide code read later.
 */
#include "onlinescreens/GameOverDialogNew.h"

#include <string>

#include "commonscreens/EffectPool.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SkeletonNode.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/GameScreenInterface.h"
#include "match/ModelCharacter.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "match/MultiplayController.h"
#include "onlinescreens/GameOverDialogHelpers.h"
#include "onlinescreens/VoteDialog.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;

GameOverDialogNew::GameOverDialogNew(MultiplayController* controller, GameModel* model)
    : GameOverDialogBase(controller, model) {}

GameOverDialogNew::~GameOverDialogNew() = default;

void GameOverDialogNew::init_OverrideThis() {
    GameOverDialogBase::init_OverrideThis();
    engine::Node* layer = getContentLayer();
    // addItemButtons hangs its buttons under this node and places them by its size, so the node
    // has to exist before that call.
    mMainNode = VUU::addNode_FillParent(layer, 100);
    const bool scoreboard = isScoreboardLayout();
    const bool offline = !mModel || mModel->getGameMode() == GAMEMODE_SINGLEPLAYER;
    const bool failed = mController && mController->isMultiplayFailed();

    // Background and header.
    if (offline && mOpeningLobby) {
        // The offline test comes first, so the opening lobby of an offline game gets this picture
        // even when the scoreboard layout is on.
        VUU::addSpriteStreched(layer, "bg/bg_test.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);
    } else if (scoreboard) {
        VUU::addSpriteStreched(layer, "bg/bg_gameover1.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);
    } else if (engine::Sprite* bg = VUU::addSpriteStreched(layer, "bg/bg_gameover.png", Vec2(0.5f, 0.5f),
                                                            Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0)) {
        bg->setOpacity(235);
    }
    if (scoreboard) {
        // x is the centre of a column heading and width its share of the layer. Height and
        // vertical position are the same for the whole row, so a new column needs only a picture,
        // a centre and a width.
        struct Header {
            const char* picture;
            float x, width;
        };
        const bool team = mModel && mModel->getBattleType() == BATTLETYPE_TEAM_2V2;
        const Header headers[] = {{"ombraui/gameEnd.png", 0.11f, 0.08f},
                                  {team ? "ombraui/team.png" : "ombraui/username1.png", 0.206f, 0.04f},
                                  {"ombraui/Dressup.png", 0.31f, 0.04f},
                                  {"ombraui/MEDALS.png", 0.43f, 0.08f},
                                  {"ombraui/grade1.png", 0.595f, 0.04f},
                                  {"ombraui/integral.png", 0.765f, 0.08f},
                                  {"ombraui/totalscore.png", 0.895f, 0.06f}};
        // Over the slots, so that a figure's head does not hide its column's name.
        for (const Header& h : headers)
            VUU::addSprite(layer, h.picture, Vec2(h.x, 0.832f), Vec2(0.5f, 0.5f), Size(h.width, 0.04f), 1001);
    } else {
        if (engine::Sprite* light = VUU::addSpriteStreched(layer, "bg/spotlight0.png", Vec2(0.5f, 0.5f),
                                                           Vec2(0.5f, 0.5f), Size(1.f, 1.f), 1))
            light->setOpacity(200);
        if (engine::Sprite* top = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 1.f),
                                                         Vec2(0.5f, 1.f), Size(1.f, 0.14f), 2, false, Vec2(0.5f, 1.f)))
            top->setOpacity(60);
        if (engine::Sprite* bottom = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 0.f),
                                                            Vec2(0.5f, 0.f), Size(1.f, 0.12f), 2, false, Vec2(0.5f, 0.f)))
            bottom->setOpacity(60);
    }

    // Title.
    std::string title = "matchfinished";
    Size titleSize(0.45f, 0.075f);
    // Failure is tested first, so a warm-up round that failed is titled as failed and not as a
    // finished warm-up.
    if (failed) {
        title = "matchfailednew";
        titleSize = Size(0.5f, 0.075f);
    } else if (mModel && mModel->isPrematchWarmupRound()) {
        title = "warmupover";
    }
    mTitleLabel = VUU::addLabel(layer, Localization::getStr(title), Vec2(0.03f, 0.98f), Vec2(0.f, 1.f), titleSize, 100,
                                false, engine::TextHAlignment::LEFT, Vec2(0.f, 1.f));

    // Leaving, and the transparent button that takes stray touches.
    mCloseButton = VUU::addVortButton(layer, "ui/button_x.png", nullptr, this, BUTTON_CLOSE, Vec2(0.02f, 0.01f),
                                      Vec2(0.f, 0.f), Size(0.1f, 0.1f), 101);
    mCatchAllButton = VUU::addVortButton(layer, "common/graybackground.png", nullptr, this, BUTTON_CATCH_ALL,
                                         Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(2.f, 2.f), 10);
    // The button is twice the size of the layer and fully transparent. Taking it off the Moga list
    // keeps a game controller's selection from landing on something the player cannot see.
    if (mCatchAllButton) {
        mCatchAllButton->setOpacityForSprites(0);
        removeButtonFromMoga(mCatchAllButton);
    }

    // The players.
    if (mModel) mModel->clearBoughtTournamentItems();
    createPlayerNodes();
    if (mEightPlayers) createWinnerNode();
    // Both conditions are needed for the second way of filling the slots: a 2v2 battle outside a
    // quick match still goes through initPlayersToNodes.
    if (mModel && mModel->getBattleType() == BATTLETYPE_TEAM_2V2 && mGameType == GAMETYPE_QUICKMATCH)
        initPlayersToNodesNew();
    else
        initPlayersToNodes();

    // The countdown, or the vote's hint in training.
    if (failed) {
        // A failed match leaves mRematchPending as it was and gets no countdown label, so
        // mCountdownLabel has to be checked for null wherever it is used.
        engine::log("GameOverScreen tis->controller->isMultiplayFailed( )");
    } else if (mModel && mModel->getNumberOfPlayers() >= 1 && !mRematchDisabled) {
        GameScreenInterface* screen = matchScreen();
        // The ad is asked for only offline, at level -1 or with exactly four players, and only if
        // the match screen has no parent screen of its own.
        if (offline && (mModel->getSinglePlayerLevel() == -1 || mModel->getNumberOfPlayers() == 4) && screen &&
            !screen->getParentScreen())
            commonShowFullscreenAd(false);
        mRematchPending = true;
        if (mGameType != GAMETYPE_TRAINING) {
            // Adding 0.49 before the cast rounds to the nearest second, with an exact half going
            // down: 9.6 becomes 10.09 and shows 10, while 9.5 becomes 9.99 and shows 9.
            const std::string text =
                Localization::getStrReplaceInt("rematchstarting", "%d", static_cast<int>(mInitialSeconds + 0.49f));
            mCountdownLabel = VUU::addLabel(layer, text, Vec2(scoreboard ? 0.83f : 0.67f, 0.01f), Vec2(0.5f, 0.f),
                                            Size(0.7f, 0.08f), 100, false, engine::TextHAlignment::CENTER,
                                            Vec2(0.5f, 0.f));
            // The label is centred well to the right, so a long translation can run off the
            // screen. On the scoreboard a text filling its 0.7 box would end at 0.83 + 0.35 = 1.18
            // of the width.
            keepInsideWindow(mCountdownLabel);
            // The scoreboard's lower edge is light: the countdown is written in black there.
            if (mCountdownLabel && scoreboard) mCountdownLabel->setColor(Color3B(0, 0, 0));
        } else {
            mCountdownLabel = VUU::addLabel(layer, Localization::getStr("choosebattletypegameover"), Vec2(0.5f, 0.01f),
                                            Vec2(0.5f, 0.f), Size(0.55f, 0.07f), 100, false,
                                            engine::TextHAlignment::CENTER, Vec2(0.5f, 0.f));
        }
    }

    // Greetings.
    if (scoreboard) {
        mGreetingsButton = VUU::addVortButton(layer, "ui/blank_button1_iap.png", nullptr, this, BUTTON_GREETINGS,
                                              Vec2(0.6f, 0.06f), Vec2(0.5f, 0.5f), Size(0.15f, 0.1f), 1001);
        if (mGreetingsButton && mGreetingsButton->getBgNode())
            VUU::addSprite(mGreetingsButton->getBgNode(), "ombraui/dialogue.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                           Size(0.8f, 0.8f), 1);
    } else {
        mGreetingsButton = VUU::addVortButton(layer, "ui/speech_bubble_small.png", nullptr, this, BUTTON_GREETINGS,
                                              Vec2(0.99f, 0.01f), Vec2(0.8f, 0.2f), Size(0.2f, 0.2f), 1001);
    }
    if (mGreetingsButton) {
        mGreetingsButton->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        mGreetingsButton->setMogaScale(Size(0.7f, 0.7f));
        mGreetingsButton->setMogaIndex(0);
    }
    addGreetings();

    addCoinDisplays(layer);

    if (mGreetingsButton) {
        // Greetings need somebody to read them: alone in the match, the button stays visible but
        // disabled. With company, mOwnSlotPending records that our own player has no slot yet at
        // this point.
        if (mModel && mModel->getMpData()->getAmountOfPlayersInGame() > 1) {
            if (!getPlayerSlotForIdOrNULL(mOurPlayer)) mOwnSlotPending = true;
            setActiveMogaButton(mGreetingsButton, false);
        } else {
            mGreetingsButton->setEnabled(false);
        }
    }
    if (offline) randomizeGreetingsForBots();

    // The vote for the next training match.
    if (mGameType == GAMETYPE_TRAINING) {
        // The panel is a plain child of the layer and gets its time from update_OverrideThis,
        // which must go on calling its update. The high z-order keeps it above the greetings
        // button at 1001.
        mVoteDialog = VoteDialog::create(this, 0.f);
        layer->addChild(mVoteDialog, 100000);
    }

    if (mGameType != GAMETYPE_TRAINING && !(mModel && mModel->isPrematchWarmupRound())) addItemButtons();
    OmbraReportingInterface::GetInstance()->sendupdatePlayerBattleInfo(0);
    ++OmbraTools::m_gamestartcount;
}

void GameOverDialogNew::addItemButtons() {
    const bool scoreboard = isScoreboardLayout();
    const Size area = mMainNode->getContentSize();
    for (int i = 0; i < 3; ++i) {
        VortButton* button = createItemButton(mMainNode, BUTTON_ITEM_FIRST + i, ITEM_PICTURES[i], ITEM_PRICE);
        mItemButtons[i] = button;
        if (!button) continue;
        // On the scoreboard the buttons are built and placed, at 0.28, 0.34 and 0.40 of the width,
        // but start hidden and disabled. mItemButtons is filled in both layouts, so code using it
        // need not know which one is on.
        if (scoreboard) {
            button->setScale(button->getScale() * 0.85f);
            button->setPosition(Vec2((0.28f + 0.06f * static_cast<float>(i)) * area.width, 0.057f * area.height));
            button->setVisible(false);
            button->setEnabled(false);
        } else {
            // The total width includes the scale of the parents, while positions are set in
            // mMainNode's own units, hence the division. A width of 120 under a scale of 1.5 gives
            // 80, so the buttons stand 88 apart. The lower limit prevents a division by zero.
            const float width = VUU::getWTotal(button) / std::max(1e-3f, VUU::getScaleFactorTotalX(mMainNode));
            button->setPosition(Vec2(0.25f * area.width + 1.1f * width * static_cast<float>(i), 0.06f * area.height));
        }
    }
}

namespace {
// The podium's rows, as fractions of its box: the name row right under the
// heading, and the figure's feet on the stage, the figure (RATEY x 0.32,
// about 0.4 of the box) standing well under the name.
constexpr float kNameRowY = 0.8f;
// The shadow is placed at this height too, so the figure and its shadow move together when the
// value changes.
constexpr float kFeetY = 0.12f;
}  // namespace

// Fills the podium with the first winner in the lobby's order or, if nobody has won yet, with the
// best placed player as the current leader. mWinnerFound keeps the two cases apart: it picks the
// heading and the animation here, and later allows the sparkles. In a team battle the heading
// names the team, 1 for red and 2 for blue, taken from the model's character and from the player's
// record only when there is no such character.
void GameOverDialogNew::createWinnerNode() {
    const std::vector<MpPlayer*> players = getOrderedArrayOfPlayersToBeShownInGameOverScreen(mModel, this);
    MpPlayer* shown = nullptr;
    for (MpPlayer* p : players)
        if (p->mWinner && p->mPlayerId >= 0) {
            shown = p;
            mWinnerFound = true;
            break;
        }
    if (!shown && !players.empty()) shown = players.front();
    int team = 0;
    if (shown && mModel) {
        const ModelCharacter* record = mModel->getModelCharacterForPlayerIdOrNULL(shown->mPlayerId);
        team = record ? record->mTeam : shown->mTeam;
    }
    engine::Node* box = VUU::addNode(getContentLayer(), Vec2(0.f, 0.86f), Vec2(0.f, 1.f), Size(0.5f, 0.74f), 900,
                                     false, Vec2(0.f, 1.f));
    std::string heading;
    if (!mWinnerFound) heading = Localization::getStr("currentleader");
    else if (mModel && mModel->isTeamBattle())
        heading = team == 1 ? Localization::getStr("redteamwon")
                            : team == 2 ? Localization::getStr("blueteamwon") : std::string("Unknown winner!");
    else heading = Localization::getStr("roundwinner");
    mWinnerHeading = VUU::addLabel(box, heading, Vec2(0.5f, 0.95f), Vec2(0.5f, 1.f), Size(0.8f, 0.1f), 10, false,
                                   engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    // With nobody to show, the podium is just its heading. mShownWinnerId stays -1 and
    // mWinnerRecord stays null, which is why its users test it first.
    if (!shown) return;
    mShownWinnerId = shown->mPlayerId;
    mWinnerRecord = std::make_unique<VisibleDataForPlayer>();
    mWinnerRecord->playerId = shown->mPlayerId;
    mWinnerRecord->nameLabel = OmbraTools::textAddStroke(
        box, shown->mName, "", FONTSIZE::SIZE_4, Color3B(255, 255, 255), 2.f,
        VortTextLayout(Vec2(0.5f, kNameRowY), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_4), false, 10);
    mWinnerRecord->rankIcon = VUU::addSprite(box, RANKS::getRankIconForRank(RANKS::getRankForScore(shown->mRankScore)),
                                             Vec2(0.2f, kNameRowY), Vec2(0.5f, 0.5f), Size(0.1f, 0.1f), 10);
    mWinnerRecord->statusBadge =
        VUU::addSprite(box, FLAGS::getFlagForId(shown->mFlagId), Vec2(0.8f, kNameRowY), Vec2(0.5f, 0.5f), Size(0.12f, 0.08f), 10);
    if (mWinnerRecord->statusBadge) FLAGS::addFlagFilterToFlag(mWinnerRecord->statusBadge);
    if (mShownWinnerId < 1) return;
    const Size area = box->getContentSize();
    if (engine::Sprite* shadow = VUU::addSprite(box, "misc/shadow.png", Vec2(0.5f, kFeetY), Vec2(0.5f, 0.5f),
                                                Size(0.35f, 0.08f), 5))
        VU::throbbingAnim(shadow, 0.95f, 1.05f, mWinnerFound ? 0.15f : 0.5f);
    mWinnerRecord->costume = std::make_unique<PlayerCostume>();
    // The costume creates the skeleton without attaching it, so it is added to the box by hand.
    // Its position is in the box's points, so the fractions are multiplied by the box's size.
    if (engine::SkeletonNode* skeleton = mWinnerRecord->costume->initAndDontAdd(
            costumeForPlayer(mShownWinnerId), Vec2(0.5f * area.width, kFeetY * area.height), RATEY * 0.32f)) {
        box->addChild(skeleton, 10);
        skeleton->setAnimation(0, mWinnerFound ? "victory" : "idlefront", true);
        skeleton->updateAnimation(0.01f);
    }
}

void GameOverDialogNew::update_OverrideThis(float dt) {
    GameOverDialogBase::update_OverrideThis(dt);
    if (mVoteDialog) mVoteDialog->update(dt);
    engine::SkeletonNode* winner =
        mWinnerRecord && mWinnerRecord->costume ? mWinnerRecord->costume->getSkeleton() : nullptr;
    if (winner) {
        mWinnerRecord->costume->update(dt);
        winner->updateAnimation(dt);
    }
    updateRunningCoins();
    if (!mEightPlayers || !mWinnerFound) return;
    // The timer starts at 0.1 seconds and is then drawn anew between 0.3 and 0.8, so the stars
    // come irregularly. If it runs out while there is no figure, it is not reset, and a star
    // follows as soon as one exists.
    mSparkleSeconds -= dt;
    if (mSparkleSeconds > 0.f || !winner) return;
    // Somewhere on the figure, in its own units.
    const engine::Rect bounds = winner->getSkeletonBounds();
    // The 0.1 to 0.9 range keeps stars off the outer tenth of the bounds: with an origin of -50
    // and a width of 100, x falls between -40 and 40.
    const Vec2 at(bounds.origin.x + bounds.size.width * RandomEngine::randomFloat(0.1f, 0.9f),
                  bounds.origin.y + bounds.size.height * RandomEngine::randomFloat(0.1f, 0.9f));
    if (engine::ParticleSystem* star = EffectPool::getInstance()->initStarEffect(Vec2(0.f, 0.f))) {
        // The effect comes from a pool and may still hang on the node of an earlier use. A node
        // can have only one parent, so it is detached before it is added to the figure, without
        // cleanup so that its running state survives.
        if (star->getParent()) star->removeFromParentAndCleanup(false);
        star->setPosition(at);
        winner->addChild(star, 200);
    }
    mSparkleSeconds = RandomEngine::randomFloat(0.3f, 0.8f);
}

void GameOverDialogNew::keyBackClicked_OverrideThis() { vortButtonPressed_OverrideThis(BUTTON_CLOSE); }

// The order of the tests matters because the ranges at the end are open. 400 must be caught before
// the catch-all test, which accepts anything from 60 up, and the greetings from 401 must come
// before it as well. Id 405 is greeting 4, id 22 is item 1, and an id such as 75 is only logged.
void GameOverDialogNew::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        leaveMatch();
    } else if (id >= BUTTON_ITEM_FIRST && id <= BUTTON_ITEM_LAST) {
        const int item = id - BUTTON_ITEM_FIRST;
        buyItem(mItemButtons[item], item, -1);
    } else if (id == BUTTON_GREETINGS) {
        toggleGreetingsPanel();
    } else if (id >= BUTTON_GREETING_FIRST) {
        greetingButtonPressed(id - BUTTON_GREETING_FIRST, true);
    } else if (id >= BUTTON_CATCH_ALL) {
        engine::log("----------TOUCH------------TOUCH-------");
    }
}

void GameOverDialogNew::showTauntForPlayer(PlayerSlotInDialog& slot, int greeting) {
    GameOverDialogBase::showTauntForPlayer(slot, greeting);
    // The slot has already shown the greeting. It is repeated on the podium only when the greeting
    // player is the one standing there, so that both figures of that player react.
    if (!mEightPlayers || !slot.data || slot.data->playerId != mShownWinnerId || !mWinnerRecord ||
        !mWinnerRecord->costume)
        return;
    showTauntForNode(mWinnerRecord->costume->getSkeleton(), greeting, 0.6f, Vec2(-50.f, 50.f));
}

// Shifts the left part of the lobby by 0.11 of the window width, after a wait of 0.35 seconds and
// within 0.14 seconds. The moves are relative, so a second call would shift everything once more.
void GameOverDialogNew::voteDialogShowingCallback() {
    const float dx = 0.11f * WIN_WIDTH;
    auto slide = [](engine::Node* node, float by) {
        if (!node) return;
        node->runAction(engine::Sequence::create(engine::DelayTime::create(0.35f),
                                                 engine::MoveBy::create(0.14f, Vec2(by, 0.f))));
    };
    slide(mTitleLabel, dx);
    slide(mCloseButton, dx);
    // In an eight-player lobby the slots stay where they are, and of the players' figures only the
    // one on the podium moves, by half the distance.
    if (!mEightPlayers) {
        for (PlayerSlotInDialog& slot : mSlots) {
            VisibleDataForPlayer* d = slot.data.get();
            if (!d) continue;
            slide(d->connectionIcon, dx);
            slide(d->statusBadge, dx);
            slide(d->nameLabel, dx);
            if (d->costume) slide(d->costume->getSkeleton(), dx);
        }
    }
    if (mWinnerRecord && mWinnerRecord->costume) slide(mWinnerRecord->costume->getSkeleton(), dx * 0.5f);
}
