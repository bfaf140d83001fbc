/*
 * Runs the lobby between the rounds of a tournament and the award ceremony at its end.
 * init_OverrideThis asks isTournamentOver for the outcome and builds one of two screens: the
 * waiting lobby with items, slots and countdown, or the podium, where a finished tournament also
 * pays its prize. isTournamentOver stores the best win count in mHighestWins, and getMyStanding
 * reads it, so the state has to be worked out before the standing. The ceremony puts its figures
 * into mSlots, from which shareResults borrows them to draw the picture that is shared.
 */
#include "onlinescreens/GameOverDialogTournament.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SkeletonNode.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/URLHelper.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "match/MultiplayController.h"
#include "online/VortPhoton.h"
#include "onlinescreens/ClaimPrizeDialog.h"
#include "onlinescreens/GameOverDialogHelpers.h"
#include "onlinescreens/OnlineScreens.h"
#include "wardrobe/AnalyticsHelper.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerCostume.h"
#include "wardrobe/PlayerData.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

// Handed to buyItem when an item is bought in this lobby.
constexpr int SOUND_ITEM_BOUGHT = 8;

// The podium's places, as fractions of the dialog: figure, name and trophy row.
struct Place {
    Vec2 figure;
    float nameY, trophyY;
};
// The index is the standing: the best player in the middle, the second to the left, the third to
// the right and the fourth at the far right, each standing lower than the one before.
constexpr Place PLACES[4] = {{{0.43f, 0.52f}, 0.47f, 0.25f},
                             {{0.235f, 0.43f}, 0.385f, 0.16f},
                             {{0.61f, 0.4f}, 0.365f, 0.16f},
                             {{0.79f, 0.35f}, 0.32f, 0.16f}};

// Where the figures and names of the first four slots stand on the share
// picture (512 x 512).
constexpr Vec2 SHARE_FIGURES[4] = {{210.f, 172.f}, {98.f, 124.f}, {326.f, 124.f}, {445.f, 104.f}};
constexpr Vec2 SHARE_NAMES[4] = {{213.f, 135.f}, {95.f, 89.f}, {333.f, 90.f}, {451.f, 74.f}};

}  // namespace

// Standings count from 0, so 0 is the first place with 500 coins. Anything outside 0 to 3 pays
// nothing, and getMyStanding relies on that when it returns 4 for a player without a place.
int GameOverDialogTournament::prizeForStanding(int standing) {
    switch (standing) {
        case 0: return 500;
        case 1: return 200;
        case 2: return 100;
        case 3: return 25;
        default: return 0;
    }
}

GameOverDialogTournament::GameOverDialogTournament(MultiplayController* controller, GameModel* model,
                                                   bool initialLobby)
    : GameOverDialogBase(controller, model) {
    mInitialLobby = initialLobby;
    // The controller may be null, and the other methods allow for that too.
    if (mController) mController->setConnectionChecksEnabled(false);
}

// --- the tournament's state --------------------------------------------------------------------------------

int GameOverDialogTournament::isTournamentOver() {
    // The checks run from the most general to the most particular. Another game type is never over
    // here, and an unreachable cloud aborts before any wins are counted, which leaves mHighestWins
    // at its earlier value.
    if (!mModel || mModel->getGameType() != GAMETYPE_TOURNAMENT) return RUNNING;
    if (!OnlineScreens::isCloudReachable()) return ABORTED;
    int highest = 0;
    for (const auto& p : mModel->getMpData()->getActivePlayers()) highest = std::max(highest, p->mWinCount);
    mHighestWins = highest;
    // Enough wins end the tournament before the connection is looked at, so a failure after the
    // deciding round still leads to a proper ceremony with prizes.
    if (highest >= WINS_TO_END) return FINISHED;
    if (!mController) return RUNNING;
    if (mController->isMultiplayFailed()) return ABORTED;
    if (mController->getCurrentPlayerIds().size() > 1) return RUNNING;
    // Fewer than two players are left, so no further round can be played. A single win in any
    // record makes the tournament count as finished and pays prizes; if nobody has won a round, it
    // is aborted.
    bool anyWins = false;
    for (MpPlayer* p : mModel->getMpData()->getAllPlayers()) anyWins = anyWins || p->mWinCount > 0;
    return anyWins ? FINISHED : ABORTED;
}

int GameOverDialogTournament::getMyStanding() {
    const std::vector<MpPlayer*> players = getOrderedArrayOfPlayersToBeShownInGameOverScreen(mModel, this);
    // The list's size stands for "not found" and is turned into 4 below. Without that step an
    // empty list would give 0, the first place, and a player missing from a list of two would get
    // 2, the third prize.
    int standing = static_cast<int>(players.size());
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i]->mPlayerId == mOurPlayer) standing = static_cast<int>(i);
    // Not among the listed places: no place, no prize.
    if (standing == static_cast<int>(players.size())) standing = 4;
    // When the first two both have enough wins they share the victory, so the second is raised to
    // 0 and gets the full first prize as well.
    if (standing == 1 && players.size() >= 2 && players[0]->mWinCount >= WINS_TO_END &&
        players[1]->mWinCount >= WINS_TO_END)
        standing = 0;
    // The last player left wins if nobody got past 2 wins, whatever the list says: someone in
    // third place with 1 win, whose rivals have all gone, moves from 2 to 0 and gets 500 coins
    // instead of 100.
    if (mController && mController->getCurrentPlayerIds().size() == 1 && mHighestWins <= 2) standing = 0;
    return standing;
}

// --- building ---------------------------------------------------------------------------------------------

void GameOverDialogTournament::init_OverrideThis() {
    GameOverDialogBase::init_OverrideThis();
    engine::Node* layer = getContentLayer();
    // This has to come before the ceremony is built, because the call also refreshes mHighestWins,
    // on which the prize depends. Finished and aborted tournaments both lead to the ceremony
    // screen and differ only in the flag passed to it.
    const int outcome = isTournamentOver();
    mOver = outcome == FINISHED || outcome == ABORTED;
    if (mModel) mModel->clearBoughtTournamentItems();
    VUU::addSpriteStreched(layer, "bg/bg_test.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0);

    if (mOver) {
        initAwardCeremonyScreen(outcome == FINISHED);
    } else {
        if (engine::Sprite* light = VUU::addSpriteStreched(layer, "bg/spotlight0.png", Vec2(0.5f, 0.5f),
                                                           Vec2(0.5f, 0.5f), Size(1.f, 1.f), 1))
            light->setOpacity(150);
        engine::Sprite* top = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                                     Size(1.f, 0.14f), 2, false, Vec2(0.5f, 1.f));
        if (top) top->setOpacity(60);
        if (engine::Sprite* bottom = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 0.f),
                                                            Vec2(0.5f, 0.f), Size(1.f, 0.12f), 2, false, Vec2(0.5f, 0.f)))
            bottom->setOpacity(60);
        mTitleLabel = VUU::addLabel(layer, Localization::getStr("tournamentlobby"), Vec2(0.05f, 0.98f), Vec2(0.f, 1.f),
                                    Size(0.5f, 0.135f), 100, false, engine::TextHAlignment::LEFT, Vec2(0.f, 1.f));

        float firstWidth = 0.f;
        for (int i = 0; i < 3; ++i) {
            VortButton* button = createItemButton(layer, BUTTON_ITEM_FIRST + i, ITEM_PICTURES[i], ITEM_PRICE);
            mItemButtons[i] = button;
            if (!button) continue;
            // The first button's width sets the step for all three, so the spacing is even
            // although the pictures may differ. With a window 1000 wide and a button of 100, they
            // stand at 250, 360 and 470.
            if (i == 0) firstWidth = VUU::getWTotal(button);
            button->setPosition(Vec2(0.25f * WIN_WIDTH + 1.1f * firstWidth * static_cast<float>(i), 0.06f * WIN_HEIGHT));
        }

        mCloseButton = VUU::addVortButton(layer, "ui/button_x.png", nullptr, this, BUTTON_CLOSE, Vec2(0.02f, 0.01f),
                                          Vec2(0.f, 0.f), Size(0.1f, 0.1f), 101);
        // The button starts hidden in each waiting lobby. In the initial one it is also grey and
        // disabled, so making it visible is not enough to let the player leave there.
        if (mCloseButton) {
            mCloseButton->setVisible(false);
            if (mInitialLobby) {
                mCloseButton->setColorForSprites(Color3B(127, 127, 127));
                mCloseButton->setEnabled(false);
            }
        }
        createPlayerNodes();
        initPlayersToNodes();
    }

    const bool failed = mController && mController->isMultiplayFailed();
    if (failed) {
        engine::log("GameOverScreen tis->controller->isMultiplayFailed( )");
    } else if (mModel && mModel->getNumberOfPlayers() >= 1 && !mOver && !mRematchDisabled) {
        // Only a tournament that is still running waits for another match; the ceremony never sets
        // this flag or shows a countdown. The seconds are rounded to the nearest whole, so 4.6 is
        // shown as 5.
        mRematchPending = true;
        mCountdownLabel = VUU::addLabel(
            layer, Localization::getStrReplaceInt("matchstarting", "%d", static_cast<int>(mInitialSeconds + 0.49f)),
            Vec2(0.69f, 0.01f), Vec2(0.5f, 0.f), FONTSIZE::SIZE_3, 100, false, engine::TextHAlignment::CENTER,
            Vec2(0.5f, 0.f));
        if (mInitialLobby)
            mSpareLabel = VUU::addLabel(layer, "     ", Vec2(0.5f, 0.2f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_4, 100);
    }

    mGreetingsButton = VUU::addVortButton(layer, "ui/speech_bubble_small.png", nullptr, this, BUTTON_GREETINGS,
                                          Vec2(0.99f, 0.01f), Vec2(0.8f, 0.2f), Size(0.2f, 0.2f), 1001);
    if (mGreetingsButton) {
        mGreetingsButton->setMogaArrowType(VortButton::MOGA_ARROW_LEFT_ONLY);
        mGreetingsButton->setMogaScale(Size(0.7f, 0.7f));
        mGreetingsButton->setMogaIndex(0);
    }
    addGreetings();
    if (!mOver) addCoinDisplays(layer);
    if (mGreetingsButton) {
        // The initial lobby counts as having company even when the player count is still 0,
        // because fillMpDataWithInitialValues sets it only at the end of this method. The panel
        // grows out of the button at once if our slot exists; otherwise mOwnSlotPending notes that
        // it is still to come.
        if ((mModel && mModel->getMpData()->getAmountOfPlayersInGame() > 1) || mInitialLobby) {
            if (!getPlayerSlotForIdOrNULL(mOurPlayer)) mOwnSlotPending = true;
            else VU::growNodeToOriginalSizeFromSource_Anim(mGreetingsPanel, mGreetingsButton, 1.f, 0.2f);
            setActiveMogaButton(mGreetingsButton, false);
        } else {
            mGreetingsButton->setEnabled(false);
        }
    }
    if (mInitialLobby && mModel && mModel->getGameMode() == GAMEMODE_MULTIPLAYER) fillMpDataWithInitialValues();
}

void GameOverDialogTournament::fillMpDataWithInitialValues() {
    // Uses mModel without a check, so the caller must have tested it, as init_OverrideThis does.
    MultiPlayerData* data = mModel->getMpData();
    // A count that is already set is kept. Otherwise the size of the room is taken, but at least
    // 2: a room of 5 gives 5, while a room of 1 or a missing sender gives 2.
    if (data->getAmountOfPlayersInGame() == 0)
        data->setAmountOfPlayersInGame(std::max(2, mSender ? mSender->getAmountOfPlayersInRoom() : 0));
    if (mController) {
        PlayerData* profile = PlayerData::getInstance();
        mController->sendPlayerDataToOthers(profile->getPlayerName(), profile->getCurrentRank(),
                                            ITEMS::getActiveCostume(), FLAGS::getActiveFlag(), -1);
    }
    mOurPlayer = mModel->getPlayerNo();
}

void GameOverDialogTournament::initAwardCeremonyScreen(bool finished) {
    engine::Node* layer = getContentLayer();
    std::vector<MpPlayer*> players = getOrderedArrayOfPlayersToBeShownInGameOverScreen(mModel, this);
    // The position in this list is the index into PLACES, which has four entries, so a longer list
    // would read past its end.
    if (players.size() > 4) players.resize(4);
    const bool shared = players.size() >= 2 && players[0]->mWinCount >= WINS_TO_END &&
                        players[1]->mWinCount >= WINS_TO_END;

    if (finished) {
        mPrizePaid = true;
        // The paid mark lives in the model and not in this dialog, so a ceremony built again for
        // the same tournament does not pay twice. It is set before the coins are added. Taking
        // part counts as a finished tournament for any standing, the win only for 0, and a shared
        // victory therefore counts as a win for both players.
        if (mModel && !mModel->areTournamentPrizesPaid()) {
            mModel->setTournamentPrizesPaid();
            const int standing = getMyStanding();
            PlayerData* profile = PlayerData::getInstance();
            const int prize = prizeForStanding(standing);
            engine::log("GameOverDialogTournament: place %d, prize %d coins", standing, prize);
            profile->modifyProperty(PD::TOURNAMENTS_FINISHED, 1, true);
            if (standing == 0) profile->modifyProperty(PD::TOURNAMENTS_WON, 1, true);
            if (prize > 0) profile->modifyCoins(prize, true);
        } else {
            engine::log("GameOverDialogTournament: the prizes of this tournament were paid already");
        }
    }

    VUU::addSpriteStreched(layer, "bg/sateet2.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.f, 1.f), 1);
    if (engine::Sprite* top = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 1.f), Vec2(0.5f, 1.f),
                                                     Size(1.f, 0.14f), 2, false, Vec2(0.5f, 1.f)))
        top->setOpacity(60);
    if (engine::Sprite* bottom = VUU::addSpriteStreched(layer, "misc/pixel_black.png", Vec2(0.5f, 0.f),
                                                        Vec2(0.5f, 0.f), Size(1.f, 0.12f), 2, false, Vec2(0.5f, 0.f)))
        bottom->setOpacity(60);
    if (finished)
        mTitleLabel = VUU::addLabel(layer, Localization::getStr("awardceremony"), Vec2(0.5f, 0.98f), Vec2(0.5f, 1.f),
                                    Size(0.95f, 0.12f), 100, false, engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
    else
        mTitleLabel = VUU::addLabel(layer, Localization::getStr("multiplayerrortopic"), Vec2(0.5f, 0.98f),
                                    Vec2(0.5f, 1.f), FONTSIZE::SIZE_7, 100, false, engine::TextHAlignment::CENTER,
                                    Vec2(0.5f, 1.f));
    VUU::addSpriteStreched(layer, "ui/ruoho.png", Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Size(1.f, 0.4f), 3, false,
                           Vec2(0.5f, 0.f));
    VUU::addSprite(layer, "ui/matto1_.png", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.5f), Size(1.f, 0.24f), 4);
    VUU::addSpriteStreched(layer, "ui/varjo_512.png", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.5f), Size(0.86f, 0.2f), 5);
    VUU::addSprite(layer, "ui/koroke_uus_1024.png", Vec2(0.5f, 0.25f), Vec2(0.5f, 0.1f), Size(0.75f, 0.35f), 6, false,
                   Vec2(0.5f, 0.1f));
    mCloseButton = VUU::addVortButton(layer, "ui/button_x.png", nullptr, this, BUTTON_CLOSE, Vec2(0.02f, 0.01f),
                                      Vec2(0.f, 0.f), Size(0.1f, 0.1f), 101);
    // The coins were added above, when the screen was built. The button only opens the prize
    // dialog, so a player who leaves without pressing it still has them.
    if (finished) {
        mClaimButton = VUU::addTextButton(layer, Localization::getStr("claimprize"), Vec2(0.5f, 0.02f), Vec2(0.5f, 0.f),
                                          Size(0.35f, 0.13f), 102, this, BUTTON_CLAIM);
        if (mClaimButton) {
            setActiveMogaButton(mClaimButton, false);
            VU::throbbingAnim(mClaimButton, 0.96f, 1.04f, 0.5f);
        }
    }
    mShareButton = VUU::addVortButton(layer, "ui/sharebutton.png", nullptr, this, BUTTON_SHARE, Vec2(0.01f, 0.99f),
                                      Vec2(0.f, 1.f), Size(0.1f, 0.1f), 1000);
    if (mShareButton) mShareButton->setMogaIndex(2000);

    const Size area = layer->getContentSize();
    for (size_t i = 0; i < players.size(); ++i) {
        MpPlayer* player = players[i];
        const int position = static_cast<int>(i);
        Vec2 figure = PLACES[i].figure;
        Vec2 name(figure.x, PLACES[i].nameY);
        float trophyCentre = figure.x;
        bool trophies = finished;
        // Shared winners stand close together on the top step, at 0.40 and 0.46, with their names
        // one below the other at 0.43. They get one row of trophies between them, drawn with the
        // first player, so the second adds none.
        if (shared && i < 2) {
            figure = Vec2(i == 0 ? 0.4f : 0.46f, 0.52f);
            name = Vec2(0.43f, i == 0 ? 0.47f : 0.42f);
            trophyCentre = 0.43f;
            if (i == 1) trophies = false;
        }
        // An aborted tournament has no podium order to show: this comes after the shared case and
        // puts all figures at the same height, with their names just below.
        if (!finished) {
            figure.y = 0.16f;
            name.y = 0.13f;
        }
        if (trophies) {
            const int wins = std::max(0, player->mWinCount);
            float x = trophyCentre;
            // The row is drawn from left to right in steps of 0.04, so its start moves left to
            // keep it centred. Around 0.43, three trophies stand at 0.39, 0.43 and 0.47, two at
            // 0.41 and 0.45, and a single one at 0.43.
            if (wins == 3) x -= 0.04f;
            else if (wins == 2) x -= 0.02f;
            for (int w = 0; w < wins; ++w)
                VUU::addSprite(layer, "ui/trophy.png", Vec2(x + 0.04f * static_cast<float>(w), PLACES[i].trophyY),
                               Vec2(0.5f, 0.5f), Size(0.05f, 0.09f), 50);
        }
        PlayerSlotInDialog slot;
        // The ceremony has no separate slot nodes, so the layer itself serves as the node of each
        // slot. Anything done to slot.node here would affect the whole screen.
        slot.node = layer;
        slot.data = std::make_unique<VisibleDataForPlayer>();
        slot.data->playerId = player->mPlayerId;
        slot.data->costume = std::make_unique<PlayerCostume>();
        // After a finished tournament each place is drawn a little smaller than the one before,
        // with factors 0.18, 0.168, 0.156 and 0.144.
        const float scale = RATEY * (finished ? 0.18f - 0.012f * static_cast<float>(position) : 0.18f);
        if (engine::SkeletonNode* skeleton = slot.data->costume->initAndDontAdd(
                costumeForPlayer(player->mPlayerId), Vec2(figure.x * area.width, figure.y * area.height), scale)) {
            // Better places are drawn in front, which shows when two winners overlap on the top
            // step.
            layer->addChild(skeleton, 99 - position);
            const bool cheers = i == 0 || (shared && i == 1);
            skeleton->setAnimation(0, cheers ? "victory" : "lose", true);
            skeleton->updateAnimation(0.01f);
        }
        slot.data->nameLabel = VUU::addLabel(layer, player->mName, name, Vec2(0.5f, 1.f), FONTSIZE::SIZE_2, 50, false,
                                             engine::TextHAlignment::CENTER, Vec2(0.5f, 1.f));
        if (engine::Sprite* light = VUU::addSpriteStreched(layer, "bg/spotlight0.png", Vec2(0.5f, 0.5f),
                                                           Vec2(0.5f, 0.5f), Size(1.f, 1.f), 0))
            light->setOpacity(50);
        if (engine::Sprite* light = VUU::addSpriteStreched(layer, "bg/spotlight0.png", Vec2(0.5f, 0.5f),
                                                           Vec2(0.5f, 0.5f), Size(1.f, 1.f), 10))
            light->setOpacity(60);
        // The slot owns its data through a unique_ptr, so it can only be moved into the list. From
        // here on mSlots keeps the costume, and with it the figure, available to shareResults.
        mSlots.push_back(std::move(slot));
    }
}

// --- frames and buttons ------------------------------------------------------------------------------------

void GameOverDialogTournament::update_OverrideThis(float dt) {
    GameOverDialogBase::update_OverrideThis(dt);
    updateRunningCoins();
}

void GameOverDialogTournament::receivePlayerAction(int playerId, int action, int value) {
    if (action == PLAYERACTION_ITEM_BOUGHT) {
        // The value comes with a player's action and is used as an item number, so anything but 0
        // to 2 is dropped before it gets further. Other actions go on to the base dialog.
        if (value < 0 || value > 2) {
            engine::log("GameOverDialogTournament: item %d bought by player %d is not an item; dropped", value, playerId);
            return;
        }
        handleItemBought(playerId, value);
        return;
    }
    GameOverDialogBase::receivePlayerAction(playerId, action, value);
}

void GameOverDialogTournament::handleItemBought(int playerId, int item) {
    // The state is worked out afresh here and not taken from mOver, so a purchase that arrives
    // once the tournament has ended leaves no mark. The call refreshes mHighestWins as well.
    if (mGameType != GAMETYPE_TOURNAMENT || isTournamentOver() != RUNNING) return;
    showItemMarkForPlayer(playerId, item);
}

void GameOverDialogTournament::showTauntForNode(engine::Node* node, int greeting, float scale, const Vec2& offset) {
    // On the podium the greeting sits 520 points above the figure, not 170.
    GameOverDialogBase::showTauntForNode(node, greeting, scale, mOver ? Vec2(offset.x, offset.y + 350.f) : offset);
}

void GameOverDialogTournament::vortButtonPressed_OverrideThis(int id) {
    if (id == BUTTON_CLOSE) {
        leaveMatch();
    } else if (id == BUTTON_CLAIM) {
        // The claim works once. The button leaves the Moga list while it still exists, and the
        // pointer is cleared because removal from the parent may destroy the button.
        if (mClaimButton) {
            removeButtonFromMoga(mClaimButton);
            mClaimButton->removeFromParent();
            mClaimButton = nullptr;
        }
        addChildScreen(new ClaimPrizeDialog(nullptr, getMyStanding()));
    } else if (id == BUTTON_SHARE) {
        shareResults();
    } else if (id >= BUTTON_ITEM_FIRST && id <= BUTTON_ITEM_LAST) {
        const int item = id - BUTTON_ITEM_FIRST;
        buyItem(mItemButtons[item], item, SOUND_ITEM_BOUGHT);
    } else if (id == BUTTON_GREETINGS) {
        toggleGreetingsPanel();
    } else if (id >= BUTTON_GREETING_FIRST) {
        greetingButtonPressed(id - BUTTON_GREETING_FIRST, false);
    }
}

// Draws the result picture by moving the real figures onto an off-screen node of 512 x 512, saving
// it as a file and handing the bytes to the host. The figures are missing from the dialog in the
// meantime, so each path has to reach the loop at the end that puts them back; a return in between
// would leave the podium empty.
void GameOverDialogTournament::shareResults() {
    engine::RefPtr<engine::Node> node(engine::Node::create());
    node->setContentSize(Size(512.f, 512.f));
    VUU::addSprite_FillParent(node.get(), "ui/share_tournament.png", 0);

    // The first four figures are lent to the picture and given back after.
    struct Lent {
        // Holds a reference of its own, because removeChild drops the parent's and the figure
        // could be destroyed between the two parents.
        engine::RefPtr<engine::SkeletonNode> skeleton;
        engine::Node* parent = nullptr;
        Vec2 position;
        float scaleX = 1.f, scaleY = 1.f;
        int z = 0;
    };
    std::vector<Lent> lent;
    // The limit of 4 matches the tables of places. A slot without a figure is skipped but keeps
    // its index, so the others do not move up and its place on the picture stays empty.
    for (size_t i = 0; i < mSlots.size() && i < 4; ++i) {
        VisibleDataForPlayer* d = mSlots[i].data.get();
        engine::SkeletonNode* skeleton = d && d->costume ? d->costume->getSkeleton() : nullptr;
        if (!skeleton) continue;
        Lent l;
        l.skeleton = engine::RefPtr<engine::SkeletonNode>(skeleton);
        l.parent = skeleton->getParent();
        l.position = skeleton->getPosition();
        l.scaleX = skeleton->getScaleX();
        l.scaleY = skeleton->getScaleY();
        l.z = skeleton->getLocalZOrder();
        if (l.parent) l.parent->removeChild(skeleton, false);
        node->addChild(skeleton, 10 - static_cast<int>(i));
        skeleton->setScale(0.26f);
        skeleton->setRotation(-3.6f);
        // An open greeting would be drawn into the picture, so it is hidden for now and shown
        // again when the figure goes back.
        if (engine::Node* greeting = skeleton->getChildByTag(GREETING_TAG)) greeting->setVisible(false);
        skeleton->setPosition(SHARE_FIGURES[i]);
        if (MpPlayer* p = mModel ? mModel->getMpData()->findPlayer(d->playerId) : nullptr)
            if (engine::Label* name = VUU::addLabel(node.get(), p->mName, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                    FONTSIZE::SIZE_3, 11)) {
                name->setPosition(SHARE_NAMES[i]);
                name->setRotation(-3.6f);
            }
        lent.push_back(std::move(l));
    }
    VUU::addSprite(node.get(), "ui/android.png", Vec2(1.f, 0.f), Vec2(1.f, 0.f), Size(0.28f, 0.26f), 20, false,
                   Vec2(1.f, 0.f));

    // Both events are sent before the picture is made, so they count the attempts to share,
    // including those that fail below.
    GoogleAnalyticsInterface::sendEventSTATIC("share", "sharegameover", AnalyticsHelper::getTimesStartedGame(), 0);
    GoogleAnalyticsInterface::af_sendEventSTATIC("af_share", "af_sharetournament", 1);
    std::unique_ptr<engine::Image> image = URLHelper::createImageFromNode(Size(512.f, 512.f), node.get(), true);
    mLastSharePath = image ? URLHelper::saveImageToFileAndGetFilePath(*image, "spx_tournament_") : "";
    // An empty path means that drawing or saving failed. It gives no bytes, the same as an
    // unreadable file, so one test below covers all the failures.
    const std::optional<std::vector<uint8_t>> bytes =
        mLastSharePath.empty() ? std::nullopt : engine::FileUtils::getInstance()->getDataFromFile(mLastSharePath);
    if (bytes && !bytes->empty()) {
        const std::string text = Localization::getStr("sharetexttournament") + "\n" +
                                 Localization::getStr("sharetextdl") + URLHelper::getStorePageAddress();
        URLHelper::sharePictureWithTopic(text, Localization::getStr("sharetopic"), bytes->data(),
                                         static_cast<int>(bytes->size()));
    } else {
        engine::log("Share failed!");
    }
    // The host has taken its copy of the picture (or there was none to
    // take): the temporary file does not stay in the writable folder.
    if (!mLastSharePath.empty()) {
        // With an error code remove does not throw. It also returns false for a file that is
        // already gone, but without setting an error, so only a real failure is logged.
        std::error_code ec;
        if (!std::filesystem::remove(mLastSharePath, ec) && ec)
            engine::log("The shared picture %s could not be removed: %s", mLastSharePath.c_str(),
                        ec.message().c_str());
    }
    // After a successful share the path is kept, although its file has been removed; after a
    // failure it is empty. It therefore tells whether the last share went through and must not be
    // used to open the picture.
    if (!bytes || bytes->empty()) mLastSharePath.clear();

    // Undoes the loan with the saved values: the old parent at the old z-order, then position and
    // both scales. The rotation was not saved and is set to 0, so a figure that stood tilted
    // before would come back upright. A figure that had no parent is only taken off the picture.
    for (Lent& l : lent) {
        engine::SkeletonNode* skeleton = l.skeleton.get();
        node->removeChild(skeleton, false);
        if (l.parent) l.parent->addChild(skeleton, l.z);
        skeleton->setPosition(l.position);
        skeleton->setScaleX(l.scaleX);
        skeleton->setScaleY(l.scaleY);
        skeleton->setRotation(0.f);
        if (engine::Node* greeting = skeleton->getChildByTag(GREETING_TAG)) greeting->setVisible(true);
    }
}
