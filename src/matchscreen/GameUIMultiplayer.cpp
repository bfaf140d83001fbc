/*
 * Runs the match clock and one panel per active player on top of the base HUD. A frame update
 * first runs the base, then the clock, the panels and the messages, unless the HUD is stopped. The
 * panel step compares the list of panels with the model's active players: it builds missing
 * panels, refreshes flagged ones, drops those whose player is gone, then places the rest and marks
 * the master. Name, flag and reset events only flag a panel, so the rebuild waits for the next
 * frame; a death swaps the head picture at once.
 */
#include "matchscreen/GameUIMultiplayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortLabel.h"
#include "match/GameModel.h"
#include "match/ModelCharacter.h"
#include "match/MultiPlayerData.h"
#include "matchscreen/GameLayerImpl.h"
#include "match/MpPlayer.h"
#include "match/MultiplayController.h"
#include "online/VortPhoton.h"
#include "wardrobe/Catalogue.h"

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {
// Indexed by the result of connectionQualityFor, so the order must stay best to worst.
constexpr const char* kConnectionPictures[3] = {"ui/wlan_great.png", "ui/wlan_good.png", "ui/wlan_poor.png"};
const engine::Color3B kBlack(0, 0, 0);

// One overload per node type, because a reference to a RefPtr of Label or Sprite cannot bind to a
// RefPtr of Node. Clearing the pointer matters as much as leaving the parent: callers such as
// markMaster read a null slot as "build it again".
void removeNode(engine::RefPtr<Sprite>& node) {
    if (node) node->removeFromParent();
    node = nullptr;
}
void removeNode(engine::RefPtr<Node>& node) {
    if (node) node->removeFromParent();
    node = nullptr;
}
void removeNode(engine::RefPtr<Label>& node) {
    if (node) node->removeFromParent();
    node = nullptr;
}

// Black and see-through, with every child.
void blackenWithChildren(Node* node, uint8_t opacity) {
    if (!node) return;
    node->setColor(kBlack);
    node->setOpacity(opacity);
    // Goes one level down only; it does not call itself for the children's own children.
    for (Node* child : node->getChildren()) {
        child->setColor(kBlack);
        child->setOpacity(opacity);
    }
}
}  // namespace

GameUIMultiplayer::GameUIMultiplayer(GameLayerImpl* board) : GameUI(board) {}

GameUIMultiplayer::~GameUIMultiplayer() = default;

void GameUIMultiplayer::init_ui() { GameUI::init_ui(); }

void GameUIMultiplayer::update(float dt) {
    GameUI::update(dt);
    // Read after the base update, so a stop that is set during that call already holds for this
    // frame.
    if (mUpdateStopped) return;
    updatePlayingTimeLabelsAndTexts();
    updatePlayerIcons();
    updateMessages(dt);
}

// --- clock ---------------------------------------------------------------------------

std::string GameUIMultiplayer::clockText(float t) {
    // Cuts to whole seconds: 75.4 gives s = 75 and the text "1:15", 9.9 gives "0:09". From 90 on
    // the text stays "1:30", and below zero it stays "0:00".
    const int s = static_cast<int>(t);
    if (t < 0.f) return "0:00";
    if (t < 10.f) return "0:0" + std::to_string(s);
    if (t < 60.f) return "0:" + std::to_string(s);
    if (t < 70.f) return "1:0" + std::to_string(s - 60);
    if (t < 90.f) return "1:" + std::to_string(s - 60);
    return "1:30";
}

void GameUIMultiplayer::updatePlayingTimeLabelsAndTexts() {
    if (!mTimeLabel || !mGameLayer) return;
    const float t = mGameLayer->getTimeLeft();
    const int s = static_cast<int>(t);
    // The label is touched only when the whole second changes. This also lets the code below for
    // second 30 be reached once and not on each frame between 30.99 and 30.0.
    if (s == mShownClockSecond) return;
    mShownClockSecond = s;
    const std::string time = clockText(t);
    // The mode label is held as a plain Node; where it is absent or not a Label the cast gives
    // null and the clock stands alone. Otherwise both share one text, the mode's name followed by
    // the time.
    auto* modeLabel = dynamic_cast<Label*>(mGameModeLabel.get());
    if (modeLabel) {
        mTimeLabel->setString(modeLabel->getString() + "  " + time);
        if (!mClockThrobStarted) {
            mClockThrobStarted = true;
            mTimeLabel->setColor(engine::Color3B(255, 255, 0));
            VU::throbbingAnim(mTimeLabel.get(), 0.93f, 1.03f, 0.8f);
        }
    } else {
        mTimeLabel->setString(time);
    }
    // A clock that already has an action running keeps its look, and no hurry-up text is added.
    if (s != 30 || mTimeLabel->getNumberOfRunningActions() > 0) return;
    // The last 30 seconds: everyone is faster, and the clock says so.
    mTimeLabel->setColor(engine::Color3B(255, 0, 0));
    VU::throbbingAnim(mTimeLabel.get(), 0.94f, 1.06f, 0.2f);
    mHurryUpOn = true;
    // Grows to twice the scale it was given while it fades for one second, then removes itself, so
    // no pointer to it is kept.
    Label* hurry = VUU::addLabel(this, Localization::getStr("hurryup"), Vec2(0.5f, 0.75f), LAYOUT_CENTER,
                                 FONTSIZE::SIZE_6, 1000);
    if (hurry)
        hurry->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeTo::create(1.f, 0), engine::ScaleTo::create(1.f, hurry->getScaleX() * 2.f)),
            engine::RemoveSelf::create()));
}

// --- panels ---------------------------------------------------------------------------

int GameUIMultiplayer::connectionQualityFor(int latencyMs) {
    // The limits belong to the worse side: a latency of exactly POOR_LATENCY gives 2.
    // updatePlayerIcons relies on this for players without package times.
    if (latencyMs < GOOD_LATENCY) return 0;
    if (latencyMs < POOR_LATENCY) return 1;
    return 2;
}

// Online this is the synchronised server time. Offline, or online without a controller, it is the
// match time in milliseconds, so 2.5 s gives 2500.
int GameUIMultiplayer::getNowMs() const {
    GameModel* model = getGameModel();
    if (!model) return 0;
    if (model->getGameMode() == GAMEMODE_MULTIPLAYER)
        if (MultiplayController* controller = model->getMultiplayController())
            return controller->getSyncedServerTimeMS();
    return static_cast<int>(model->getTimeElapsed() * 1000.f);
}

int GameUIMultiplayer::getOurPing() const {
    GameModel* model = getGameModel();
    MultiplayController* controller = model ? model->getMultiplayController() : nullptr;
    return controller ? controller->getOurPing() : 0;
}

// -1 when any link of the chain is missing; markMaster takes a negative id as "no master".
int GameUIMultiplayer::getMastersId() const {
    GameModel* model = getGameModel();
    MultiplayController* controller = model ? model->getMultiplayController() : nullptr;
    VortPhoton* connection = controller ? controller->getMPSender() : nullptr;
    return connection ? connection->getMastersID() : -1;
}

// The pointer stays valid while mPlayers grows, since the vector owns each entry through a
// unique_ptr; it dies when updatePlayerIcons erases the entry.
GameUIMultiplayer::PlayerUI* GameUIMultiplayer::findPlayerUI(int playerId) {
    for (auto& ui : mPlayers)
        if (ui->playerId == playerId) return ui.get();
    return nullptr;
}

const GameUIMultiplayer::PlayerUI* GameUIMultiplayer::getPlayerUI(int playerId) const {
    for (const auto& ui : mPlayers)
        if (ui->playerId == playerId) return ui.get();
    return nullptr;
}

// -1 until showConnection has run for this player, and again once the panel was dropped.
int GameUIMultiplayer::getShownLatency(int playerId) const {
    for (const auto& [id, latency] : mShownLatencies)
        if (id == playerId) return latency;
    return -1;
}

// Shows one of the three pictures and notes the latency behind it, replacing the player's earlier
// entry so that each id is listed once. The number is noted even if the picture could not be made.
void GameUIMultiplayer::showConnection(PlayerUI& ui, int latencyMs) {
    for (auto& icon : ui.connection)
        if (icon) icon->setVisible(false);
    const int quality = connectionQualityFor(latencyMs);
    if (ui.connection[quality]) ui.connection[quality]->setVisible(true);
    for (auto& entry : mShownLatencies)
        if (entry.first == ui.playerId) {
            entry.second = latencyMs;
            return;
        }
    mShownLatencies.emplace_back(ui.playerId, latencyMs);
}

void GameUIMultiplayer::updatePlayerIcons() {
    GameModel* model = getGameModel();
    MultiPlayerData* data = model ? model->getMpData() : nullptr;
    if (!data) return;
    const bool online = model->getGameMode() == GAMEMODE_MULTIPLAYER;
    const int now = getNowMs();
    // Mark and sweep: all panels start unseen, the loop over active players marks theirs, and what
    // is still unmarked afterwards is removed.
    for (auto& ui : mPlayers) ui->seen = false;

    for (const auto& player : data->getActivePlayers()) {
        if (!player) continue;
        PlayerUI* ui = findPlayerUI(player->mPlayerId);
        if (!ui) {
            auto fresh = std::make_unique<PlayerUI>();
            fresh->playerId = player->mPlayerId;
            ui = fresh.get();
            mPlayers.push_back(std::move(fresh));
            // A new panel is filled at once, so the placing at the end of this frame already finds
            // it.
            updatePlayerIcon(*ui, player.get());
        }
        ModelCharacter* record = model->getModelCharacterForPlayerIdOrNULL(player->mPlayerId);
        if (!record) {
            engine::log("ModelChar not found!!!!!!!");
        } else if (online && model->getGameState() == GAMESTATE_RUNNING && model->getTimeElapsed() > 1.f) {
            // Reached only in a running online match after its first second. Before that the panel
            // keeps the best picture, which updatePlayerIcon makes visible.
            int latency;
            if (record->mPlayerType == PLAYERTYPE_REMOTE) {
                // Package times that were never set give a poor connection
                // (and no arithmetic on the unset values).
                if (record->mLastPositionSentMs == INT_MIN || record->mLastPositionReceivedMs == INT_MIN) {
                    latency = POOR_LATENCY;
                } else {
                    // Widened to 64 bits because the difference of two ints can overflow an int.
                    // Received 1080 and sent 1000 give 80; if the last package is older than
                    // SILENCE_MS, the penalty comes on top. The clamp keeps the cast back to int
                    // in range.
                    int64_t l = static_cast<int64_t>(record->mLastPositionReceivedMs) - record->mLastPositionSentMs;
                    if (static_cast<int64_t>(now) - record->mLastPositionReceivedMs > SILENCE_MS)
                        l += SILENCE_PENALTY_MS;
                    latency = static_cast<int>(std::clamp<int64_t>(l, INT_MIN / 2, INT_MAX / 2));
                }
            } else {
                latency = getOurPing();
            }
            showConnection(*ui, latency);
        }
        if (ui->needsRefresh) {
            updatePlayerIcon(*ui, player.get());
            ui->needsRefresh = false;
        }
        ui->seen = true;
    }

    for (auto it = mPlayers.begin(); it != mPlayers.end();) {
        if ((*it)->seen) {
            ++it;
            continue;
        }
        engine::log("removePlayerFromVector!!!");
        removeNode((*it)->panel);
        // Copied first, because the erase below destroys the entry. The latency goes too, so a
        // player who returns under the same id starts without an old value.
        const int id = (*it)->playerId;
        mShownLatencies.erase(std::remove_if(mShownLatencies.begin(), mShownLatencies.end(),
                                             [id](const auto& e) { return e.first == id; }),
                              mShownLatencies.end());
        it = mPlayers.erase(it);
    }

    // Comes after the sweep, since a panel's place depends on its index and on how many are left:
    // when one goes, those behind it move up. The star comes last because a rebuild in this frame
    // removed it along with the connection pictures it stands beside.
    updateUIScalesAndPositions();
    markMaster();
}

void GameUIMultiplayer::markMaster() {
    GameModel* model = getGameModel();
    if (!model) return;
    // Offline, player 1 counts as the master.
    const int master = model->getGameMode() == GAMEMODE_MULTIPLAYER ? getMastersId() : 1;
    for (auto& ui : mPlayers) {
        const bool marked = master >= 0 && ui->playerId == master;
        if (!marked) {
            removeNode(ui->masterStar);
            continue;
        }
        // An existing star is kept, so this costs nothing on most frames; without the first
        // connection picture there is nothing to align a new one to.
        if (ui->masterStar || !ui->panel || !ui->connection[0]) continue;
        Sprite* star = VUU::addSprite(ui->panel.get(), "misc/tahtiPartikkeli.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                      Size(0.12f, 0.12f), 1);
        if (!star) continue;
        star->setOpacity(100);
        VUU::relayoutSibling(ui->connection[0].get(), star, VortLayoutSibling(Vec2(0.f, 0.f), Vec2(1.05f, 0.f)));
        ui->masterStar = star;
    }
}

// Builds a panel or rebuilds its contents from the player's current data. The panel node and the
// name label survive a rebuild; the other parts are removed first, or they would pile up on each
// refresh.
void GameUIMultiplayer::updatePlayerIcon(PlayerUI& ui, MpPlayer* player) {
    GameModel* model = getGameModel();
    if (!model || !player) return;
    if (!ui.panel) {
        Node* panel = engine::Node::create();
        panel->setContentSize(Size(512.f, 256.f));
        panel->setAnchorPoint(LAYOUT_CENTER);
        addChild(panel, 1000);
        ui.panel = panel;
    }
    Node* panel = ui.panel.get();
    removeNode(ui.head);
    removeNode(ui.flag);
    removeNode(ui.masterStar);
    removeNode(ui.rank);
    removeNode(ui.teamMark);
    removeNode(ui.territory);
    removeNode(ui.observerText);
    for (auto& icon : ui.connection) removeNode(icon);
    ui.grave = false;

    // Head.
    if (Node* head = createCharacterIcon(player->mPlayerId)) {
        VUU::addExistingNodeToParentIMPL(panel, head, Vec2(0.6f, -0.2f), Vec2(0.5f, 0.f), Size(1.f, 1.2f), 1, false,
                                         true, LAYOUT_CENTER, false);
        ui.head = head;
    }
    // Name.
    const std::string name = capReceivedName(player->mName);
    if (ui.name) {
        setOutlinedText(ui.name.get(), name);
    } else {
        ui.name = addOutlinedText(panel, name, VortTextLayout(Vec2(0.6f, 0.125f), Vec2(0.3f, 0.5f), FONTSIZE::SIZE_5),
                                  2, 2.f);
    }
    // Rank and flag.
    ui.rank = VUU::addSprite(panel, RANKS::getRankIconForRank(RANKS::getRankForScore(player->mRankScore)),
                             Vec2(0.35f, 0.18f), LAYOUT_CENTER, Size(0.1f, 0.2f), 1);
    ui.flag = VUU::addSprite(panel, FLAGS::getFlagForId(player->mFlagId), Vec2(0.35f, 0.55f), Vec2(1.f, 0.5f),
                             Size(0.25f, 0.4f), 10);
    if (ui.flag) FLAGS::addFlagFilterToFlag(ui.flag.get());
    // Connection.
    for (int i = 0; i < 3; ++i) {
        // Only the best picture starts visible; showConnection switches between them later.
        ui.connection[i] = VUU::addSprite(panel, kConnectionPictures[i], Vec2(0.15f, 0.18f), LAYOUT_CENTER,
                                          Size(0.2f, 0.2f), 1);
        if (ui.connection[i]) ui.connection[i]->setVisible(i == 0);
    }
    // Territory and team marks.
    ModelCharacter* record = model->getModelCharacterForPlayerIdOrNULL(player->mPlayerId);
    const bool online = model->getGameMode() == GAMEMODE_MULTIPLAYER;
    const bool observer = player->mObserver || (record && record->mObserver);
    if (model->isReversiBattle()) {
        const engine::Color3B colour = record ? record->mTerritoryColor : engine::Color3B(255, 255, 255);
        if (ui.name) ui.name->setColor(colour);
        const int id = player->mPlayerId;
        ui.territory = VortLabel::createUpdateableLabel(
            panel, VortLayout(Vec2(0.95f, 0.6f), Vec2(0.f, 0.5f), Size(0.5f, 0.5f)), 10000,
            [this, id] {
                // Asks the model anew on each call and captures the id, not the record, so no
                // pointer to a record is held by the label.
                GameModel* m = getGameModel();
                if (!m) return 0;
                const float percentage = m->calculateAmountOfTilesPlayerHasAsPercentageNew(id);
                // Casting NaN or a value outside int's range would be undefined, hence the check
                // and the clamp before it. Fractions are cut: 33.9 shows as 33.
                return std::isfinite(percentage) ? static_cast<int>(std::clamp(percentage, 0.f, 100.f)) : 0;
            },
            "amountofpercentage");
        if (ui.territory) ui.territory->setColor(colour);
    } else if (model->isTeamBattle()) {
        // The match record's team wins over the one in the player data, which serves only while
        // there is no record.
        const int team = record ? record->mTeam : player->mTeam;
        ui.teamMark = VUU::addSpriteStreched(panel, team == TEAM_1 ? "ombraui/gameWin.png" : "ombraui/gameLose.png",
                                             Vec2(0.35f, 0.45f), LAYOUT_CENTER, Size(0.85f, 0.9f), -1);
        if (ui.teamMark && observer) ui.teamMark->setVisible(false);
    }
    // Observers and players whose data has not arrived.
    if (online && (!player->mPlayerDataReceived || observer)) {
        engine::log("PLAYERDATA RECEIVED: %d, MPDATA ISOBSERVER: %d", player->mPlayerDataReceived ? 1 : 0,
                    player->mObserver ? 1 : 0);
        // Must come last, as it hides or darkens parts that were built above.
        applyObserverLook(ui);
    } else {
        engine::log("NOT OBSERVER AND PLAYERDATA RECEIVED !!!");
        // The name label outlives rebuilds, so a name hidden by an earlier observer look has to be
        // shown again here.
        if (ui.name) ui.name->setVisible(true);
        ui.observerLook = false;
    }
}

void GameUIMultiplayer::applyObserverLook(PlayerUI& ui) {
    ui.observerLook = true;
    if (ui.head) {
        // Done before the grey head is added; the other way round, that new child would be made
        // invisible as well.
        blackenWithChildren(ui.head.get(), 0);
        if (Sprite* gray = VUU::addSprite(ui.head.get(), "ui/head_gray.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                          Size(0.55f, 0.55f), 10000)) {
            gray->setColor(kBlack);
            gray->setOpacity(180);
        }
    }
    if (ui.flag) {
        blackenWithChildren(ui.flag.get(), ui.flag->getOpacity());
        VUU::addLabel(ui.flag.get(), "?", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.5f, 0.5f), 1);
    }
    if (ui.name && ui.panel) {
        // The observer text takes the name's place.
        ui.name->setVisible(false);
        ui.observerText = VUU::addLabelTTF(ui.panel.get(), Localization::getStr("observermodeshort"),
                         VortTextLayout(Vec2(0.6f, 0.125f), Vec2(0.3f, 0.5f), FONTSIZE::SIZE_5), 1000);
    }
    if (ui.rank) ui.rank->setOpacity(0);
}

GameUIMultiplayer::PanelPlacement GameUIMultiplayer::panelPlacementFor(int i, int n, bool tallWindow, bool hasMap,
                                                                       int mapWidth) {
    // Up to four players share one layout; beyond that the column tightens. With k = 4 the first
    // panel sits at 0.90, the step is 0.17 and the box height 0.15; with k = 8 these are 0.98,
    // 0.09 and 0.09, which puts the eighth panel at 0.35.
    const float k = static_cast<float>(std::max(n, 4));
    PanelPlacement p;
    p.position = Vec2(0.07f, 0.82f + 0.02f * k - static_cast<float>(i) * (0.25f - 0.02f * k));
    p.box = Size(0.3f, 0.21f - 0.015f * k);
    if (tallWindow) {
        p.position.x = 0.03f;
        // Replaces the height worked out from k with a fixed 0.12. Maps narrower than 13, and
        // wider ones with seven or more players, keep the computed height.
        if (!hasMap || mapWidth == 13 || (mapWidth > 13 && n < 7)) p.box = Size(0.3f, 0.12f);
    }
    return p;
}

void GameUIMultiplayer::updateUIScalesAndPositions() {
    GameModel* model = getGameModel();
    const bool hasMap = model && model->getMap_DontAssertIfNull();
    const int width = hasMap ? model->getMapWidth() : 0;
    // A 1024 by 768 window counts as tall (768 against 716.8), a 16:9 one does not.
    const bool tall = WIN_HEIGHT >= 0.7f * WIN_WIDTH;
    const int n = static_cast<int>(mPlayers.size());
    const Size hudScale = VUU::getScaleFactorTotal(this);
    for (int i = 0; i < n; ++i) {
        PlayerUI& ui = *mPlayers[static_cast<size_t>(i)];
        Node* panel = ui.panel.get();
        if (!panel) continue;
        const PanelPlacement p = panelPlacementFor(i, n, tall, hasMap, width);
        // Fitting and placing read the HUD's size and total scale, the
        // panel's size and the scale fitting gave it; a panel whose inputs
        // and outcome are as last time is left where it is.
        PlayerUI::Placed now{p.position, p.box, getContentSize(), hudScale, panel->getContentSize(),
                             Vec2(panel->getScaleX(), panel->getScaleY()), panel->getPosition()};
        const bool same = ui.placedValid && now == ui.placed && panel->getAnchorPoint() == LAYOUT_CENTER &&
                          !panel->isIgnoreAnchorPointForPosition();
        if (!same) {
            VUU::scaleNode(this, panel, p.box.width, p.box.height);
            VUU::calculatePosition(this, panel, p.position, LAYOUT_CENTER, LAYOUT_CENTER, false);
            // Until here these two fields hold the values from before placing. Without the update
            // the next frame's comparison would fail for a panel that had just moved.
            now.scale = Vec2(panel->getScaleX(), panel->getScaleY());
            now.at = panel->getPosition();
            ui.placed = now;
            ui.placedValid = true;
        }
        // Panels are created at 1000 and their index shifts when one is removed, so the order is
        // set from the index here, and only when it differs.
        if (panel->getLocalZOrder() != 1000 + i) reorderChild(panel, 1000 + i);
    }
}

// --- events from the match -------------------------------------------------------------

void GameUIMultiplayer::playerDied(int victimId, int killerId, bool showMessage) {
    if (PlayerUI* ui = findPlayerUI(victimId)) {
        if (ui->panel) {
            removeNode(ui->head);
            if (Sprite* grave = VUU::addSprite(ui->panel.get(), "levels/grave.png", Vec2(0.6f, 0.25f), Vec2(0.5f, 0.f),
                                               Size(0.5f, 0.75f), 1)) {
                // The grave takes the head's slot, so the next rebuild removes it like any head
                // and puts the player's picture back.
                ui->head = grave;
                ui->grave = true;
            }
        }
    }
    // Independent of the panel: the message also appears for a victim who has none.
    if (showMessage) showKillMessage(victimId, killerId);
}

void GameUIMultiplayer::resetPlayerIcon(int playerId) {
    // Only sets a flag, so several events in one frame cost one rebuild. An id without a panel is
    // ignored; if that player becomes active, the panel is built from current data anyway.
    if (PlayerUI* ui = findPlayerUI(playerId)) ui->needsRefresh = true;
}

void GameUIMultiplayer::newNameReceivedForPlayer(int playerId, const std::string& /*name*/) {
    // The name passed in is not used: the rebuild reads it from the player's data, which must hold
    // the new name by then. The flag event below works the same way.
    resetPlayerIcon(playerId);
}

void GameUIMultiplayer::newFlagReceivedForPlayer(int playerId, int /*flag*/) { resetPlayerIcon(playerId); }
