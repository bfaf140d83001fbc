// Board view: the per-frame update, the match start on the board, the
// characters, the end of the match, the result and the round's settlement.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "campaign/OmbraTempRefuelData.h"
#include "campaign/SingleplayController.h"
#include "commonscreens/EndScreenPictures.h"
#include "commonscreens/OmbraTipsView.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "framework/SpineCache.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortLayout.h"
#include "framework/VortScene.h"
#include "match/Factory.h"
#include "match/GameChar.h"
#include "match/GameModel.h"
#include "match/GameOverDialogInterface.h"
#include "match/ModelCharacter.h"
#include "match/ModelTile.h"
#include "match/MpPlayer.h"
#include "match/MultiPlayerData.h"
#include "match/MultiplayController.h"
#include "matchscreen/GameLayerImpl.h"
#include "matchscreen/GameLayerVariables.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/GameUI.h"
#include "matchscreen/TutorialHandler.h"
#include "progress/SinglePlayerData.h"
#include "publisher/OmbraJniCall.h"
#include "publisher/OmbraReportingInterface.h"
#include "wardrobe/Achievements.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Vec2;

namespace {

// Skeleton and atlas go together in pairs: initCharacter picks the player pair or the ghost pair
// for a record, and replaceByGhost and prepareGhost use the ghost pair directly.
constexpr const char* kPlayerSkeleton = "characters/Hahmo.json";
constexpr const char* kPlayerAtlas = "characters/hahmo_orange.atlas";
constexpr const char* kGhostSkeleton = "characters/ghost.json";
constexpr const char* kGhostAtlas = "characters/ghost.atlas";
// Scheduler keys. The timer key lets playerWantsToContinueCampaignAfterDeath cancel an end screen
// that is still waiting; the read-ahead key lets the picture callback stop itself.
constexpr const char* kEndScreenTimer = "GameLayer.showMatchEndedDialog";
constexpr const char* kEndScreenReadAhead = "GameLayer.readEndScreenPictures";
constexpr float kEndScreenDelay = 3.5f;
// Characters are ordered within the map root, while the banner and the result label sit on the
// layer itself, where 10001 puts the result over a banner that is still fading.
constexpr int kNewCharacterZ = 100;
constexpr int kBannerZ = 10000;
constexpr int kResultLabelZ = 10001;
constexpr float kRespawnShieldSeconds = 6.0f;
constexpr const char* kRankUpgradedKey = "tmp_rankwasupgraded";

}  // namespace

// --- hooks to the match screen ----------------------------------------------------------------

float GameLayerImpl::getScreenAverageFps() const { return v->screen ? v->screen->getAverageFps() : 60.f; }
int GameLayerImpl::getHudZoomState() const { return v->hud ? v->hud->getZoomState() : 0; }
bool GameLayerImpl::isScreenPaused() const { return v->screen && v->screen->isGamePausedByScreen(); }

// Without a screen or a tutorial nothing holds the end back, so the answer is false. update() asks
// this on its offline branch; the multiplayer branch doesn't consult it.
bool GameLayerImpl::isFinishingHeldByTutorial() const {
    const TutorialHandler* tutorial = v->screen ? v->screen->getTutorial() : nullptr;
    return tutorial && !tutorial->canFinishGame();
}

void GameLayerImpl::resetBackgroundSprite() {
    if (v->screen) v->screen->resetBackgroundSprite();
}

// --- per frame --------------------------------------------------------------------------------------

void GameLayerImpl::update(float dt) {
    // The model steps first, then tiles and characters are brought in line with it, and the end
    // check comes last, so a decision rests on the state this frame has just shown.
    GameModel* m = v->model;
    if (!m) return;
    // A campaign board can drop one step: the model, the sprites and the end check stand still for
    // that frame, while camera, rumble and child nodes go on. The flag is cleared further down, so
    // the step after it is a normal one.
    const bool stepped = !(m->isCampaign() && v->skipNextUpdate);
    if (stepped) m->update(dt);
    // Behind the lobby the finished board stands still.
    if (m->getGameOverDialogNew() || !v->grid) return;
    updateCameraAndZoom();
    if (stepped) {
        updateTileSpritesAccordingToModel(dt);
        // Outside the running state the characters are still visited but get zero time, so a
        // finished character can still be swapped for a ghost or respawned while the match is
        // ending.
        const bool running = m->getGameState() == GAMESTATE_RUNNING;
        updateCharactersAccordingToModel(running ? dt : 0.f);
        updateCharacterVisibilitiesIfNeeded();
        if (m->getGameMode() == GAMEMODE_MULTIPLAYER) {
            // Online the end is examined on request through v->recheck or once time is up, not on
            // each frame. The request is dropped afterwards even if the match wasn't running, so
            // it doesn't carry over to a later state.
            if ((v->recheck || m->isTimeElapsed()) && m->getGameState() == GAMESTATE_RUNNING)
                checkForEndConditions(true);
            v->recheck = false;
        } else if (m->getGameState() == GAMESTATE_RUNNING && !isFinishingHeldByTutorial()) {
            // Offline there is no request flag: the conditions are looked at on each stepped frame
            // while the match runs, unless the tutorial still has something to show.
            checkForEndConditions(true);
        }
    }
    v->skipNextUpdate = false;
    updateRumble(dt);
    engine::Node::update(dt);
}

void GameLayerImpl::updateCostumes(float dt) {
    if (!v->model) return;
    // Tile sprites are refreshed from here just while the map scroll plays; at other times
    // update() does that work.
    if (isMapScrollingAnimationRunning()) updateTileSpritesAccordingToModel(dt);
    v->model->updateCostumes(dt);
}

// --- the match start on the board ---------------------------------------------------------------------

void GameLayerImpl::initGame() {
    // Nothing below works without a map, so the board is left as it was and the per-match state at
    // the end of this method isn't reset either.
    if (!v->model || !v->model->getMap_DontAssertIfNull()) {
        engine::log("GameLayer::initGame without a model or map");
        return;
    }
    GameModel* m = v->model;
    // The roster has to be filled before the characters and the HUD icons are made: initCharacter
    // looks up the name in it and initPlayerIcons is handed the whole of it.
    initPlayerRecordsForMatch();
    // Zeroed together with v->rankChangeStored below. settleRank works on the difference of the
    // two, so a leftover in either one would be booked into this match's score.
    if (MpPlayer* own = m->getOwnMpData()) own->mRankChange = 0.f;

    initTileSprites();
    initGameChars();
    if (v->hud) {
        v->hud->initPlayerIcons(m->getMpData(), false);
        v->hud->newFlagReceivedForPlayer(m->getPlayerNo(), FLAGS::getActiveFlag());
    }
    showOwnPlayerIndicator();
    showModeBanner();

    // The map follows the hero on campaign, challenge and quest boards wider than 13 columns: 13
    // columns stay fixed, 14 scroll.
    v->cameraFollows = m->getGameMode() == GAMEMODE_SINGLEPLAYER && m->isCampaignOrChallengeOrQuest() &&
                       m->getMapWidth() > 13;
    // The level's monsters and devices come on every single-player board,
    // narrow ones included.
    if (m->getGameMode() == GAMEMODE_SINGLEPLAYER)
        if (SingleplayController* rules = m->getSPController_DontAssertIfNull()) rules->initGameAndMonsters(this);
    if (v->cameraFollows) runScrollingActionForMapIfNeeded();
    // The battle log of the match's start: "其他模式/", then the mode, then
    // the battle type.
    OmbraReportingInterface::GetInstance()->sendupLoadBattleLog(
        "其他模式/" + m->getReportingModeText() + m->getReportingBattleTypeText(), 0, -1, -1);
    v->recheck = false;
    // -999 stands for "no decision yet". gameFinishedAndTheWinnerWasPlayer tests for a value below
    // -100 to recognise the first decision, so this reset is what allows the new match to get its
    // end screen.
    v->winner = -999;
    // With this cleared, showMatchEndedDialogImpl will settle the coming round once; leaving it
    // set would make the next end return early without coins or results.
    v->roundSettled = false;
    v->endScreenScheduled = false;
    v->rankChangeStored = 0;
}

// Online the existing roster is completed and win counts of known players survive; offline the
// roster is thrown away and rebuilt with ids from 1 up to the number of players.
void GameLayerImpl::initPlayerRecordsForMatch() {
    GameModel* m = v->model;
    MultiPlayerData* data = m->getMpData();
    if (m->getGameMode() == GAMEMODE_MULTIPLAYER) {
        // The online roster comes with the room; records that are not known
        // yet get a stand-in name until the player's data arrive. Round wins
        // count for the whole match (a tournament ends at three).
        for (const ModelCharacter* record : m->getModelCharacters()) {
            // Asked before getMpDataPlayerId, so it tells whether the record was there ahead of
            // that call. A player who was known keeps the wins of earlier rounds, a new one starts
            // from zero.
            const bool known = data->findPlayer(record->mPlayerId) != nullptr;
            MpPlayer* p = m->getMpDataPlayerId(record->mPlayerId);
            if (!p) continue;
            // The name is the id followed by one random digit, so player 3 may appear as
            // "Player37". A name that has already arrived is left alone.
            if (p->mName.empty())
                p->mName = "Player" + std::to_string(record->mPlayerId) + std::to_string(RandomEngine::randomInt(0, 9));
            if (!known) p->mWinCount = 0;
            p->mDeparted = false;
        }
        m->sendOwnNameAndCostumeDataToOthers(-1);
        return;
    }
    int players = m->getNumberOfPlayers();
    // A model that reports no player count is treated as a match of two.
    if (players <= 0) players = 2;
    // A fresh roster for every offline match: a smaller match must not show
    // the players of a bigger one before it.
    data->clear();
    data->setAmountOfPlayersInGame(players);
    for (int id = 1; id <= players; ++id) {
        MpPlayer* p = m->getMpDataPlayerId(id);
        if (!p) continue;
        // This device's player takes name and flag from the profile, the others take theirs from
        // the screen's bots. Without a screen the bots' names and flags aren't filled in here.
        if (id == m->getPlayerNo()) {
            p->mName = PlayerData::getInstance()->getPlayerName();
            p->mFlagId = FLAGS::getActiveFlag();
        } else if (v->screen) {
            p->mName = v->screen->getBotName(id);
            p->mFlagId = v->screen->getBotFlag(id);
        }
        p->mWinCount = 0;
        p->mDeparted = false;
    }
}

// The first matching case wins, so the order matters: an observer sees the observer text whatever
// the mode, and a board that counts as both campaign and tutorial takes the campaign branch.
void GameLayerImpl::showModeBanner() {
    const GameModel* m = v->model;
    const ModelCharacter* ours = m->getOurPlayer();
    std::string text;
    if (ours && ours->mObserver) {
        text = Localization::getStr("observermode");
        if (v->hud) v->hud->setGameModeLabel(Localization::getStr("observermodeshort"));
    } else if (m->isCampaignOrChallengeOrQuest()) {
        // Campaign, quest and the first challenge stage leave the text empty and so show no
        // banner. From stage 2 the stage number fills both placeholders of the text.
        if (m->isChallenge() && m->getChallengeStageNo() > 1) {
            const int stage = m->getChallengeStageNo();
            text = Localization::getStrReplaceInt2("scorefactor", "%s", stage, "%d", stage);
        }
    } else if (m->isTutorial()) {
        text = Localization::getStr("tutorial");
    } else if (m->isReversiBattle()) {
        text = Localization::getStr("reversebattle");
    } else if (m->isTeamBattle()) {
        text = Localization::getStr("teambattle");
    } else if (m->isPrematchWarmupRound()) {
        text = Localization::getStr("warmupmode");
        if (v->hud) v->hud->setGameModeLabel(text);
    } else {
        text = Localization::getStr("normalbattle");
    }
    if (text.empty()) return;
    engine::Label* banner =
        VUU::addLabel(this, text, Vec2(0.5f, 0.7f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_6, kBannerZ);
    if (!banner) return;
    // The banner stays for 2 seconds, fades for 1 and then removes itself, so no pointer to it is
    // kept.
    banner->runAction(engine::Sequence::create(engine::DelayTime::create(2.f), engine::FadeOut::create(1.f),
                                               engine::RemoveSelf::create()));
}

// --- characters ------------------------------------------------------------------------------------------

GameChar* GameLayerImpl::initCharacter(ModelCharacter* record) {
    if (!record) return nullptr;
    // The look is fixed here from the record, so mObserver and mAlive must be right before the
    // call. A record still marked dead would come back as a ghost.
    const bool ghost = record->mObserver || !record->mAlive;
    std::string name;
    // A player without a roster entry gets an empty name.
    if (v->model)
        if (const MpPlayer* p = v->model->getMpData()->findPlayer(record->mPlayerId)) name = p->mName;
    const Vec2 at = convertTileCoordinatesToScreenCoordinates(record->getPosition());
    return new GameChar(this, record, ghost ? kGhostSkeleton : kPlayerSkeleton, ghost ? kGhostAtlas : kPlayerAtlas, at,
                        name);
}

// Makes a character a full member of the board: child of the map root, initialised, and listed in
// v->characters, which the per-frame update and the lookups walk through.
GameChar* GameLayerImpl::createGameCharForNewModelChar(ModelCharacter* record) {
    GameChar* character = initCharacter(record);
    if (!character) return nullptr;
    v->mapRoot->addChild(character, kNewCharacterZ);
    character->initChar();
    // Name tags are blanked on campaign, challenge and quest boards.
    if (v->model && v->model->isCampaignOrChallengeOrQuest()) character->resetName("");
    v->characters.push_back(character);
    return character;
}

// Rebuilds the whole set from the model's records. Besides the match start, a continue after death
// uses it, so pointers to characters taken before the call must not be used after it.
void GameLayerImpl::initGameChars() {
    // A new map on the same board: the old characters belong to records
    // that are gone.
    for (GameChar* old : v->characters) old->removeFromParent();
    v->characters.clear();
    if (!v->model) return;
    for (ModelCharacter* record : v->model->getModelCharacters()) {
        if (createGameCharForNewModelChar(record))
            engine::log("GameLayer::initPlayers, inited player %d OK!", record->mPlayerId);
    }
    prepareGhost();
    // Comes after the characters are built, since the health display concerns the heroes now on
    // the board.
    if (v->hud && v->model->isCampaignOrChallengeOrQuest()) v->hud->updatePlayersHealthsSingleplayer();
}

void GameLayerImpl::updateCharactersAccordingToModel(float dt) {
    if (!v->model) return;
    // Walked by index because the body changes the list: replaceByGhost overwrites the slot and a
    // respawn may overwrite or append, which could invalidate an iterator. Neither removes a slot,
    // so the index stays good.
    for (size_t i = 0; i < v->characters.size(); ++i) {
        GameChar* character = v->characters[i];
        ModelCharacter* record = character->getModelChar();
        if (!record) continue;
        character->update_VORT_VERSION(dt, false);
        // The character itself says when it is finished; until then the dead one stays on the
        // board and is updated like the others.
        if (!character->canBeRemovedFromGameAndRecreatedAsGhost()) continue;
        const MpPlayer* p = v->model->getMpData()->findPlayer(record->mPlayerId);
        // A player who has left becomes a ghost even in battle types with respawning; the others
        // there come back as living characters.
        if (!v->model->doPlayersRespawnInThisBattleType() || (p && p->mDeparted)) replaceByGhost(i);
        else respawnPlayerAtStartingPosAndRemoveGhostReferencesFromModelNew(record->mPlayerId);
    }
}

void GameLayerImpl::prepareGhost() {
    // The ghost's skeleton and its pictures are made ready with the board:
    // the first character to die would otherwise read, build and decode them
    // in the frame it comes back as a ghost.
    CACHENS::SpineCacheEntry* ghost = CACHENS::SpineCache::getOrCreateCacheData(1.f, kGhostAtlas, kGhostSkeleton);
    if (ghost && ghost->atlas)
        if (engine::Texture2D* texture = ghost->atlas->getTexture()) texture->getImage();
}

// Swaps the character in its own slot, keeping position, name and z order, so the other indexes in
// the list don't move while updateCharactersAccordingToModel is looping.
void GameLayerImpl::replaceByGhost(size_t index) {
    // This reference keeps the old character alive after it leaves the map, until its slot holds
    // the ghost.
    engine::RefPtr<GameChar> old(v->characters[index]);
    ModelCharacter* record = old->getModelChar();
    auto* ghost = new GameChar(this, record, kGhostSkeleton, kGhostAtlas, old->getPosition(), old->getName());
    v->mapRoot->addChild(ghost, old->getLocalZOrder());
    old->removeFromParent();
    v->characters[index] = ghost;
}

void GameLayerImpl::respawnPlayerAtStartingPosAndRemoveGhostReferencesFromModelNew(int playerId) {
    if (!v->model) return;
    ModelCharacter* record = v->model->getModelCharacterForPlayerIdOrNULL(playerId);
    if (!record) return;
    // Matched by record rather than by player id, so the slot found is the one showing this very
    // record. If there is none, the new character is appended instead.
    auto it = std::find_if(v->characters.begin(), v->characters.end(),
                           [&](GameChar* c) { return c->getModelChar() == record; });
    if (it != v->characters.end()) (*it)->removeFromParent();
    // These flags and the position must be set before initCharacter: it picks the ghost skeleton
    // for a record that isn't alive and places the character where the record stands.
    record->mAlive = true;
    record->mGhost = false;
    record->setPosition(static_cast<float>(record->mColumn), static_cast<float>(record->mRow));
    GameChar* fresh = initCharacter(record);
    v->mapRoot->addChild(fresh, kNewCharacterZ);
    if (it != v->characters.end()) *it = fresh;
    else v->characters.push_back(fresh);
    fresh->showFadeInEffectOnChar();
    // The old character is off the map now, so the screen is told that this bot has a new one.
    if (v->screen && record->mPlayerType == PLAYERTYPE_BOT) v->screen->setNewGameCharForBot(playerId);
    fresh->showItemCollectedEffect(ITEM_IMMORTAL, false, -999.f);
    // The end of the shield is a point on the match clock, not a duration: a respawn at 40 seconds
    // is protected until 46.
    fresh->setTimeWhenCurrentPowerUpEndsHAX(v->model->getTimeElapsed() + kRespawnShieldSeconds);
}

// Takes the character off the board for good, with nothing put in its place. A record that isn't
// shown on this board is ignored.
void GameLayerImpl::removeGhostAsPlayerLeft(ModelCharacter* record) {
    if (!record) return;
    auto& list = v->characters;
    auto it = std::find_if(list.begin(), list.end(), [&](GameChar* c) { return c->getModelChar() == record; });
    if (it == list.end()) return;
    // Copied out of the slot first, because erase makes the iterator invalid.
    GameChar* character = *it;
    list.erase(it);
    // Cleared just when the record still points at this character; if it already points at another
    // one, that link stays.
    if (record->mCharacter == character) record->mCharacter = nullptr;
    character->removeFromParent();
}

void GameLayerImpl::updateCharacterVisibilitiesIfNeeded() {
    // Only wide single-player maps hide monsters out of view; no monster is
    // ever on the board.
}

// Returns the first character with this id, or null with a log line when there is none, so callers
// have to check the result.
GameChar* GameLayerImpl::getGameCharByPlayerId(int playerId) const {
    for (GameChar* c : v->characters)
        if (c->getPlayerId() == playerId) return c;
    engine::log("############ getGameCharByPlayerId NO GAMECHAR FOR PLAYER ID %d", playerId);
    return nullptr;
}

GameChar* GameLayerImpl::getOurGameChar() const {
    const ModelCharacter* ours = v->model ? v->model->getOurPlayer() : nullptr;
    if (!ours) {
        engine::log("########### getOurGameChar");
        return nullptr;
    }
    return getGameCharByPlayerId(ours->mPlayerId);
}

// Clears the records' links to characters of this board, so the model keeps no pointers to them. A
// record whose character isn't in this board's list is left alone, as that link isn't this board's
// to cut.
void GameLayerImpl::detachCharactersFromModel() {
    if (!v->model) return;
    for (ModelCharacter* record : v->model->getModelCharacters())
        if (std::find(v->characters.begin(), v->characters.end(), record->mCharacter) != v->characters.end())
            record->mCharacter = nullptr;
}

// --- end of the match ------------------------------------------------------------------------------------

int GameLayerImpl::decideEnd() const {
    // The result is a player id, or a team number in team battles; 0 means a draw and -999 means
    // the match goes on. checkForEndConditions compares with the same -999.
    constexpr int GOES_ON = -999;
    const GameModel* m = v->model;
    const auto& records = m->getModelCharacters();
    int alive = 0;
    // Meaningful just when exactly one character is alive; with more it merely holds the last one
    // in list order.
    int lastAlive = 0;
    for (const ModelCharacter* r : records)
        if (r->mAlive) {
            ++alive;
            lastAlive = r->mPlayerId;
        }
    const bool timeOver = m->isTimeElapsed();

    if (m->isReversiBattle()) {
        // Deaths don't end this mode. It ends when time is up or a single non-observer is left,
        // and then the number of owned cells decides.
        if (!timeOver && m->getModelCharactersAmountNotObservers() != 1) return GOES_ON;
        engine::log("######## checkForEndConditions REVERSI !!!!!!");
        // Starting at -1 lets a player with no cells at all still take the lead. With counts 12,
        // 15 and 15 the second player leads, the third raises sharing to 2 and the result is a
        // draw; with 12, 15 and 9 the second player wins.
        int best = -1, bestCount = -1, sharing = 0;
        for (const ModelCharacter* r : records) {
            if (r->mObserver) continue;
            const MpPlayer* p = m->getMpData()->findPlayer(r->mPlayerId);
            // Observers and players who have left can't win, however many cells they still own.
            if (p && (p->mObserver || p->mDeparted)) continue;
            const int cells = const_cast<GameModel*>(m)->calculateAmountOfTilesPlayerHasNew(r->mPlayerId);
            engine::log("Player %d owns %d cells", r->mPlayerId, cells);
            if (cells > bestCount) {
                best = r->mPlayerId;
                bestCount = cells;
                sharing = 1;
            } else if (cells == bestCount) {
                ++sharing;
            }
        }
        // A draw also results when nobody was eligible and best stayed at -1.
        return (best < 0 || sharing > 1) ? 0 : best;
    }
    if (m->isTeamBattle()) {
        // A team has at most this many members, so with more alive both teams must still be
        // present. In a 2v2 with three alive the match goes on without comparing teams.
        const int teamLimit = m->isBattleType(BATTLETYPE_TEAM_2V2) ? 2 : 4;
        if (alive >= 1 && alive <= teamLimit && !timeOver) {
            int team = -1;
            bool mixed = false;
            for (const ModelCharacter* r : records) {
                if (!r->mAlive) continue;
                if (team == -1) team = r->mTeam;
                else if (r->mTeam != team) mixed = true;
            }
            // If the survivors share one team, that team has won, even with several of them alive.
            return mixed ? GOES_ON : team;
        }
        // Once time is up a team battle is a draw, even if survivors of just one team remain,
        // because the check above is skipped then.
        if (alive == 0 || timeOver) return 0;
        return GOES_ON;
    }
    // The same holds here: a last survivor wins before time is up, but at the time limit the match
    // is a draw.
    if (alive == 1 && !timeOver) return lastAlive;
    if (alive == 0 || timeOver) return 0;
    return GOES_ON;
}

void GameLayerImpl::checkForEndConditions(bool) {
    GameModel* m = v->model;
    if (!m) return;
    // Campaign, challenge and quest levels aren't decided by counting survivors here; tutorials
    // are.
    if (m->isCampaignOrChallengeOrQuest() && !m->isTutorial()) return;
    if (m->getGameMode() == GAMEMODE_MULTIPLAYER) {
        MultiplayController* controller = m->getMultiplayController();
        // A device that is merely watching draws no conclusion of its own.
        if (controller && controller->isObserver()) return;
        // Warm-up goes on even if one player is left; it takes the time limit to end it.
        if (m->isPrematchWarmupRound() && !m->isTimeElapsed()) return;
    }
    const int decided = decideEnd();
    if (decided != -999) handleGameFinished(decided, true, false);
}

void GameLayerImpl::handleGameFinished(int winner, bool killLosers, bool quick) {
    // The room's master tells the others first.
    GameModel* m = v->model;
    MultiplayController* controller = m ? m->getMultiplayController() : nullptr;
    if (m && m->getGameMode() == GAMEMODE_MULTIPLAYER && controller && controller->isThisDeviceMaster())
        controller->sendGameEndedToOthers(winner, -1);
    gameFinishedAndTheWinnerWasPlayer(winner, killLosers, false, quick);
}

// Applies a decision and may run again in the same match. The first call fixes the winner and
// arranges the end screen; a later call with a different winner takes back the earlier win, awards
// the new one and changes the label, but doesn't schedule a second screen.
void GameLayerImpl::gameFinishedAndTheWinnerWasPlayer(int winner, bool killLosers, bool singlePlayerResult,
                                                       bool quick) {
    engine::log("gameFinishedAndTheWinnerWasPlayer %d", winner);
    engine::Director::getInstance()->setDeltaTimeMultiplier(-1);
    GameModel* m = v->model;
    if (!m) {
        sendAnalyticsEvent("error", "gamelayer", "gameFinishedAndTheWinnerWasPlayer_GameModel_NULL");
        return;
    }
    const bool team = m->isTeamBattle();
    if (killLosers) {
        if (m->isReversiBattle()) {
            // Bombs due before the end go off now, and two short steps of 0.01 seconds advance
            // bombs and explosions outside the normal model update.
            m->explodeBombsThatShouldExplodeBeforeTimeEnds();
            m->updateBombs(0.01f);
            m->updateBombExplosions(0.01f);
        }
        // After a draw nobody is killed.
        if (winner > 0) {
            for (ModelCharacter* r : m->getModelCharacters()) {
                if (!r->mAlive || !r->mCharacter) continue;
                // In a team battle winner is a team number and is compared with mTeam; otherwise
                // it is a player id. In the cell-counting mode the losers stay alive.
                const bool lost = team ? r->mTeam != winner : (!m->isReversiBattle() && r->mPlayerId != winner);
                // Killed by the end of the match, not by a player.
                if (lost) r->mCharacter->die(KILLER_MATCH_END, true);
            }
        }
    }
    // A repeated report ends here. With winner 2 already set, another 2 changes nothing, while a 3
    // goes on as a correction, provided killLosers is set.
    if (m->getGameState() == GAMESTATE_ENDING && (!killLosers || winner == v->winner)) return;
    engine::log("Changes detected: old winner nro: %d", v->winner);
    MultiPlayerData* data = m->getMpData();
    // setDancingAnimationForWinner below adds a win for the new winner, so the old one has to be
    // removed first or the match would count twice. The count doesn't go below zero.
    if (killLosers && v->winner > 0) {
        // The earlier decision's win is taken back.
        if (team) {
            for (const ModelCharacter* r : m->getModelCharacters())
                if (r->mTeam == v->winner)
                    if (MpPlayer* p = data->findPlayer(r->mPlayerId)) p->mWinCount = std::max(0, p->mWinCount - 1);
        } else if (MpPlayer* p = data->findPlayer(v->winner)) {
            p->mWinCount = std::max(0, p->mWinCount - 1);
        }
    }
    // Cleared for everybody before the new winner is marked, so a corrected decision doesn't leave
    // two winners for the coin bonus.
    for (MpPlayer* p : data->getAllPlayers()) p->mWinner = false;
    setDancingAnimationForWinner(winner, winner);
    // Remembered because v->winner is overwritten below, while both the label and the end screen
    // depend on what was decided before.
    const int previous = v->winner;
    m->setGameState(GAMESTATE_ENDING);
    settleRank();

    // The first decision always differs from -999, so it gets a label, even for a draw. After that
    // the label is rebuilt just when the winner changes.
    if (winner != previous) {
        clearWinnerLabelIfExists();
        std::string text;
        if (singlePlayerResult) {
            const SingleplayController* rules = m->getSPController_DontAssertIfNull();
            if (winner > 0) text = Localization::getStr("levelcompleted");
            else if (rules && rules->isObjectivesFailed()) text = Localization::getStr("objectivesfailed");
            else text = Localization::getStr("outofhealth");
        } else {
            text = getArcadeResultText(winner);
        }
        addResultLabel(text, singlePlayerResult);
    }
    if (winner == 0 && v->hud) v->hud->setTimeToZero();
    v->winner = winner;

    // Below -100 means nothing had been decided before this call; a correction finds an earlier
    // winner here and leaves the waiting end screen alone.
    if (previous < -100 && !v->endScreenScheduled) {
        v->endScreenScheduled = true;
        float delay = kEndScreenDelay;
        // A quick end waits 0.05 seconds for a single-player result and not at all otherwise; zero
        // opens the screen directly, without timer or picture reading.
        if (quick) delay = singlePlayerResult ? 0.05f : 0.f;
        if (delay <= 0.f) {
            showMatchEndedDialog();
        } else {
            scheduleOnce([this](float) { showMatchEndedDialog(); }, delay, kEndScreenTimer);
            // The lobby's pictures, one per frame until it opens (the
            // scheduler calls a copy of the callback: the count is shared).
            if (!singlePlayerResult)
                schedule(
                    [this, next = std::make_shared<size_t>(0)](float) {
                        // Reads the next picture and stops its own schedule once readNext reports
                        // that there is nothing more to do.
                        if (!EndScreenPictures::readNext(next.get())) unschedule(kEndScreenReadAhead);
                    },
                    0.f, kEndScreenReadAhead);
        }
    }
}

bool GameLayerImpl::isEndScreenScheduled() const { return v->endScreenScheduled; }

// Brings the hero back in the same level: undoes the decision, rebuilds the characters on a
// suitable tile, then restores health and shield, and finally sets the match running.
void GameLayerImpl::playerWantsToContinueCampaignAfterDeath(bool afterVideo) {
    GameModel* m = v->model;
    ModelCharacter* record = m ? m->getOurPlayer() : nullptr;
    if (!record) {
        engine::log("GameLayer: a continue without this device's player record");
        return;
    }
    clearWinnerLabelIfExists();
    // Must come before initGameChars, which would otherwise build the hero as a ghost.
    record->mAlive = true;
    ++record->mContinues;
    // Back to the undecided value, so that the next end counts as a first decision and can
    // schedule its screen.
    v->winner = -999;
    // The level goes on: a later end shows its own end screen.
    unschedule(kEndScreenTimer);
    v->endScreenScheduled = false;

    GameChar* old = record->mCharacter;
    std::vector<ModelTile*> trail;
    // Copied now because initGameChars removes the old character; the trail is handed to the new
    // one afterwards.
    if (old) trail = old->getPreviousTiles();
    // If no tile is found, or the tile is the one the hero stands on, the position stays as it is.
    // The search needs the old character, so it has to run before the rebuild.
    if (ModelTile* revive = m->findRandomNearTileFor_PlayerResurrecting_OrNull(record->getPosition(), old))
        if (revive->getTileCoords() != record->getPosInt())
            record->setPosition(static_cast<float>(revive->getColumn()), static_cast<float>(revive->getRow()));
    initGameChars();
    // Read again from the record, since the pointer taken above belongs to the character that was
    // just removed.
    GameChar* hero = record->mCharacter;
    if (hero) hero->setPreviousTilesHAXforContinue(trail);

    const int level = m->getSinglePlayerLevel();
    char digits[16];
    // The level is padded to three digits for the event, so level 7 is reported as "007".
    std::snprintf(digits, sizeof digits, "%03d", level);
    // Health depends on the mode: 10 in a challenge, the level's starting health in a quest, and
    // the hero's own attribute value in the campaign.
    float health = 1.f;
    if (m->isChallenge()) {
        health = 10.f;
        sendAnalyticsEvent("reloadlife", "challenge", digits);
    } else if (m->isQuest()) {
        health = static_cast<float>(SinglePlayerData::getStartingHealthForQuestLevel(level, m->getQuest()));
        sendAnalyticsEvent("reloadlife", "quest_" + std::to_string(m->getQuest()), digits);
    } else {
        health = static_cast<float>(SinglePlayerData::getInstance()->getTotalValueForAttribute(1));
        sendAnalyticsEvent("reloadlife", "campaign", digits);
    }
    if (afterVideo) ++v->videoAdsShown;
    if (hero) {
        hero->setHealth(health, true, false);
        hero->showItemCollectedEffect(ITEM_IMMORTAL, true, -999.f);
    }
    if (v->hud) {
        // Follows setHealth, so that the display shows the restored value and not that of the
        // death.
        v->hud->updatePlayersHealthsSingleplayer();
        v->hud->showShieldEffect();
    }
    // showMatchEndedDialog reads this state to recognise a lost level, so it mustn't stay on lost.
    // It is reset before the model runs again and the per-frame work resumes.
    if (SingleplayController* rules = m->getSPController_DontAssertIfNull()) rules->setEndStateHAX_FOR_TUTORIAL(ENDSTATE_PLAYING);
    m->setGameState(GAMESTATE_RUNNING);
}

// Books the round's rank change into the player's score. It can run more than once per match, and
// v->rankChangeStored remembers how much has been booked already.
void GameLayerImpl::settleRank() {
    GameModel* m = v->model;
    MpPlayer* own = m->getOwnMpData();
    if (!own) return;
    // Offline matches don't touch the rank.
    if (m->getGameMode() != GAMEMODE_MULTIPLAYER) {
        own->mRankChange = 0.f;
        return;
    }
    // A later decision of the same match (a different winner) changes the
    // round's rank change: only what is new goes into the score.
    const int change = static_cast<int>(own->mRankChange);
    // If 12 was booked first and a corrected decision makes it 8, the difference is -4. If the
    // change is the same as before, nothing is saved or sent.
    const int delta = change - v->rankChangeStored;
    v->rankChangeStored = change;
    if (delta == 0) return;
    const int before = own->mRankScore;
    // The score stops at zero: 5 with a change of -12 gives 0, not -7.
    const int after = std::max(0, before + delta);
    own->mRankScore = after;
    PlayerData::getInstance()->saveNewRank(after);
    // The others get the new score together with the round's whole change, not the difference
    // booked in this call.
    if (MultiplayController* controller = m->getMultiplayController())
        controller->sendOwnRankChangesToOtherPlayers(after, change);
    // Reported for a move in either direction, whereas the stored flag below is set just for a
    // rise.
    if (RANKS::isRankDifferent(before, after)) {
        std::string event = "玩家达到%s的军阶";
        Localization::replaceFirstInPlace(event, "%s", RANKS::getRankNameForRank(RANKS::getRankForScore(after)));
        OmbraJniCall::GetInstance()->TD_OnEvent(event);
    }
    if (RANKS::getRankForScore(after) > RANKS::getRankForScore(before)) {
        engine::UserDefault::getInstance()->setBoolForKey(kRankUpgradedKey, true);
        engine::UserDefault::getInstance()->flush();
    }
}

std::string GameLayerImpl::getArcadeResultText(int winner) const {
    const GameModel* m = v->model;
    if (!m) return "";
    // While nothing is decided there is no text.
    if (winner < -100) return "";
    if (m->isPrematchWarmupRound()) return Localization::getStr("warmupover");
    // A draw reads as a timeout once the match clock has reached 90 seconds and as a tie before
    // that, so a draw at 40 seconds is a tie.
    if (winner <= 0) return Localization::getStr(m->getTimeElapsed() >= 90.f ? "timeout" : "tie");
    if (m->isTeamBattle()) return Localization::getStr(winner == TEAM_1 ? "redteamwon" : "blueteamwon");
    std::string name;
    // The tutorial uses the profile's name whoever the winner is; otherwise the roster supplies
    // it, and a winner missing there leaves the name empty.
    if (m->getGameMode() == GAMEMODE_SINGLEPLAYER && m->isTutorial()) {
        name = PlayerData::getInstance()->getPlayerName();
    } else if (const MpPlayer* p = m->getMpData()->findPlayer(winner)) {
        name = p->mName;
    }
    return Localization::getStrReplace("winner", "%s", name);
}

// Shadows and front text share one holder, so they pulse together and disappear together. The
// previous label must be cleared first, because the pointer to it is overwritten here.
void GameLayerImpl::addResultLabel(const std::string& text, bool singlePlayerResult) {
    // White text over four black copies offset by the outline.
    auto* holder = engine::Node::create();
    addChild(holder, kResultLabelZ);
    holder->setPosition(Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f));
    const FONTSIZE::FontSizeEnum size = singlePlayerResult ? FONTSIZE::SIZE_3 : FONTSIZE::SIZE_7;
    const float outline = 2.f;
    const Vec2 offsets[4] = {{-outline, 0.f}, {outline, 0.f}, {0.f, -outline}, {0.f, outline}};
    for (const Vec2& o : offsets) {
        engine::Label* shadow = VUU::createLabel(text);
        holder->addChild(shadow, 0);
        VUU::setTextSize(shadow, size);
        shadow->setColor(engine::Color3B(0, 0, 0));
        shadow->setPosition(o);
    }
    engine::Label* front = VUU::createLabel(text);
    // Order 1 keeps the white text over the black copies, which are at 0.
    holder->addChild(front, 1);
    VUU::setTextSize(front, size);
    front->setColor(engine::Color3B(255, 255, 255));
    VU::throbbingAnim(holder, 0.98f, 1.02f, 0.3f);
    v->winnerLabel = holder;
}

void GameLayerImpl::clearWinnerLabelIfExists() {
    if (v->winnerLabel) v->winnerLabel->removeFromParent();
    v->winnerLabel = nullptr;
}

engine::Node* GameLayerImpl::getWinnerLabel() const { return v->winnerLabel.get(); }

// Marks the winners in the roster, counts their win and starts the victory animation. A draw or an
// undecided match changes nothing. In a team battle team selects the winners; otherwise winner is
// a player id.
void GameLayerImpl::setDancingAnimationForWinner(int winner, int team) {
    GameModel* m = v->model;
    if (!m || winner <= 0) return;
    MultiPlayerData* data = m->getMpData();
    const bool online = m->getGameMode() == GAMEMODE_MULTIPLAYER;
    auto cheer = [&](ModelCharacter* r) {
        MpPlayer* p = data->findPlayer(r->mPlayerId);
        if (p) {
            ++p->mWinCount;
            p->mWinner = true;
        }
        // A dead member of the winning team still gets the win counted, but no animation.
        if (r->mCharacter && r->mAlive) r->mCharacter->showVictoryAnim();
        if (r->mCharacter && r->mPlayerType == PLAYERTYPE_HUMAN) r->mCharacter->rankedEvent(RANKED_PLACEMENT_FIRST, 0);
    };
    if (m->isTeamBattle()) {
        for (ModelCharacter* r : m->getModelCharacters()) {
            const MpPlayer* p = data->findPlayer(r->mPlayerId);
            if (r->mTeam == team) {
                // Online, a team member who has left gets neither the win nor the animation.
                if (online && p && p->mDeparted) continue;
                cheer(r);
            } else if (r->mPlayerType == PLAYERTYPE_HUMAN && r->mCharacter) {
                // Human players of the losing team are reported one place behind the winners.
                r->mCharacter->rankedEvent(RANKED_PLACEMENT_FIRST + 1, 0);
            }
        }
        return;
    }
    ModelCharacter* champion = m->getModelCharacterForPlayerIdOrNULL(winner);
    if (champion) cheer(champion);
    // Beyond the winner, just the cell-counting mode reports a place for this device's own player.
    if (!m->isReversiBattle()) return;
    ModelCharacter* ours = m->getOurPlayer();
    if (!ours || ours == champion || !ours->mCharacter) return;
    const int place = m->getPlayerFinalPositionInReversiBattleFromOneToFourNew(ours->mPlayerId);
    // Places 3 to 8 map to the matching event, so place 4 gives the first one plus 3. Other values
    // are reported as second place.
    const int event = (place >= 3 && place <= 8) ? RANKED_PLACEMENT_FIRST + place - 1 : RANKED_PLACEMENT_FIRST + 1;
    ours->mCharacter->rankedEvent(event, 0);
}

// --- the end screen and the round's settlement --------------------------------------------------------------

void GameLayerImpl::showMatchEndedDialog() {
    GameModel* m = v->model;
    const SingleplayController* rules = m ? m->getSPController_DontAssertIfNull() : nullptr;
    ModelCharacter* ours = m ? m->getOurPlayer() : nullptr;
    // The offer needs a level lost by the hero's death, not by failed objectives, and a tile to
    // come back on. That is the same search the continue itself uses.
    if (m && v->screen && rules && ours && m->isCampaignOrChallengeOrQuest() && !m->isTutorial() &&
        rules->getEndState() == ENDSTATE_LOST && !rules->isObjectivesFailed() &&
        m->findRandomNearTileFor_PlayerResurrecting_OrNull(ours->getPosition(), ours->mCharacter)) {
        // The hero may go on: the continue offer first.
        if (VortScreenBase* offer = Factory::createPlayerDiedDialog(v->screen)) {
            v->screen->addChildScreen(offer);
            // Nothing is settled on this path, so coins and results are still open whether the
            // player goes on or gives up.
            return;
        }
    }
    showMatchEndedDialogImpl(false, false);
}

void GameLayerImpl::addNecessaryAttribute() {
    GameScreen* screen = v->screen;
    // Without a screen there is nowhere to show the tips, so what would follow them happens at
    // once.
    if (!screen) {
        necessaryFadeOutCallBack();
        return;
    }
    // The callback holds this reference, so the board still exists when the tips view calls back.
    engine::RefPtr<GameLayerImpl> self(this);
    screen->addChildScreen(new OmbraNecessaryTipsView(3.f, [self] { self->necessaryFadeOutCallBack(); }));
}

// Ends the pause and starts the match at once; the boost is given to our player just if it is
// still pending.
void GameLayerImpl::necessaryFadeOutCallBack() {
    GameModel* m = v->model;
    if (!m) return;
    if (v->screen) v->screen->setGamePausedByScreen(false);
    m->setMatchToStartImmediately_ForCampaign();
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    if (boosts->isNecessaryPending()) boosts->addPlayerAttribute(m->getOurPlayer());
}

// Same steps as necessaryFadeOutCallBack, but tied to the pending challenge boost.
void GameLayerImpl::challengeWelfareFadeOutCallBack() {
    GameModel* m = v->model;
    if (!m) return;
    if (v->screen) v->screen->setGamePausedByScreen(false);
    m->setMatchToStartImmediately_ForCampaign();
    OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
    if (boosts->isChallengePending()) boosts->addPlayerAttribute(m->getOurPlayer());
}

void GameLayerImpl::showLevelResults() {
    GameModel* m = v->model;
    SingleplayController* rules = m ? m->getSPController_DontAssertIfNull() : nullptr;
    if (!rules || !v->screen) {
        engine::log("GameLayer: a single-player level ended without its rules or screen; no results to show");
        return;
    }
    rules->showSingleplayGameOverDialog(v->screen, m);
}

// Opened before a round has been played, so it goes through without settling coins or
// achievements.
GameOverDialogInterface* GameLayerImpl::showInitialTournamentStartDialog() { return showMatchEndedDialogImpl(true, false); }

// Shared way to the end of a round and to the lobbies opened before one. It returns the lobby, or
// null when another screen takes over, when results come later or when there is nothing to open it
// on.
GameOverDialogInterface* GameLayerImpl::showMatchEndedDialogImpl(bool tournamentStart, bool lobbyStart) {
    GameModel* m = v->model;
    if (!m) return nullptr;
    const bool afterRound = !tournamentStart && !lobbyStart;
    if (afterRound) {
        // A second call for the same round must not pay out again, so it returns the dialog the
        // model already knows, which may be null.
        if (v->roundSettled) {
            engine::log("GameLayer: the round's results were shown already");
            return m->getGameOverDialogNew();
        }
        // Runs before the state changes and before the lobby or results are built, so the round's
        // coins are already in the model when those open.
        sendItemAchievementsAndCalculateMoneyCollected();
        v->roundSettled = true;
    }
    m->setGameState(GAMESTATE_FINISHED);
    clearWinnerLabelIfExists();

    if (GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL) {
        // The flag is shared by the whole class, so it is taken down before leaving; otherwise the
        // next finished match would end in the main menu too.
        GameScreen::GOTO_MULTIPLAYER_AFTER_THIS_TUTORIAL = false;
        engine::log("GameLayer: the tutorial is over; the main menu opens with the multiplayer menu on it");
        VortScreenBase* menu = Factory::createMainMenu("");
        VortScene::replaceTopmostVortScreen(menu, true);
        if (menu) menu->addChildScreen(Factory::createSelectGameDialog(nullptr));
        return nullptr;
    }
    if (m->isCampaignOrChallengeOrQuest()) {
        // The video the level start's boost was given for plays first (when
        // one is ready); the results follow it.
        OmbraTempRefuelData* boosts = OmbraTempRefuelData::getInstance();
        OmbraJniCall* bridge = OmbraJniCall::GetInstance();
        if (boosts->isVideoOwed()) {
            // Cleared before asking whether a video is ready. If none is, the debt lapses and the
            // results appear straight away.
            boosts->setVideoOwed(false);
            if (bridge->LUPOVideoready()) {
                // The callback gets its target as a plain Ref, hence the cast back to this class;
                // the results are shown from there and not below.
                bridge->playLUPOVideo(this, [](engine::Ref* target, float) {
                    if (auto* board = dynamic_cast<GameLayerImpl*>(target)) board->showLevelResults();
                });
                return nullptr;
            }
        }
        showLevelResults();
        return nullptr;
    }
    if (!v->screen) {
        engine::log("GameLayer: no match screen to open the lobby on");
        return nullptr;
    }
    const bool tournament = m->getGameType() == GAMETYPE_TOURNAMENT;
    GameOverDialogInterface* lobby =
        tournament ? Factory::createGameOverDialogTournament(m->getMultiplayController(), m, tournamentStart)
                   : Factory::createGameOverDialogNew(m->getMultiplayController(), m);
    if (!lobby) return nullptr;
    // Just the normal lobby has this setting; the tournament lobby was told about its start when
    // it was created.
    if (!tournament) lobby->setOpeningLobby(lobbyStart);
    // A child screen that is already open gives way to the lobby instead of staying beneath it.
    if (v->screen->getChildScreen()) v->screen->replaceChildScreen(lobby);
    else v->screen->addChildScreen(lobby);
    return lobby;
}

// Turns the round's counters into coins, profile statistics and achievement progress, then zeroes
// them. It relies on the winner having been marked by setDancingAnimationForWinner.
void GameLayerImpl::sendItemAchievementsAndCalculateMoneyCollected() {
    GameModel* m = v->model;
    const ModelCharacter* ours = m ? m->getOurPlayer() : nullptr;
    if (!m || !ours) {
        engine::log("sendItemAchievementsAndCalculateMoneyCollected - Missing data!");
        return;
    }
    const MpPlayer* own = m->getMpData()->findPlayer(ours->mPlayerId);
    // Four power-ups, one infection and two kills give 4 + 2 + 20 + 5 = 31 coins, so 5 is the
    // least a round pays. A win raises that to 56.
    int coins = v->powerUpsCollected + v->infections * 2 + v->kills * 10 + 5;
    // The win bonus needs a match of at least 20 seconds, so very short wins earn just the basic
    // amount.
    if (own && own->mWinner && m->getTimeElapsed() >= 20.f) coins += 25;
    m->setAmountOfMoneyCollectedDuringRound(coins);

    PlayerData* profile = PlayerData::getInstance();
    if (v->kills > 0) profile->modifyProperty(PD::KILLS, v->kills, false);
    if (v->suicide) profile->modifyProperty(PD::SELF_KILLS, 1, false);
    if (!ours->mAlive) profile->modifyProperty(PD::ROUNDS_ENDED_DEAD, 1, false);
    profile->modifyProperty(PD::ITEMS_COLLECTED, v->powerUpsCollected, false);
    profile->modifyProperty(PD::CURSES_COLLECTED, v->cursesCollected, false);
    profile->modifyProperty(PD::PLAYERS_INFECTED, v->infections, true);

    if (v->powerUpsCollected > 0)
        for (int a = Achievements::ITEMS_COLLECTED_1; a <= Achievements::ITEMS_COLLECTED_3; ++a)
            Achievements::incrementAchievement(a, v->powerUpsCollected);
    // The three marks are 15, 20 and 25 items in one round and aren't exclusive: a round with 26
    // completes them all.
    if (v->powerUpsCollected > 14) Achievements::completeAchievement(Achievements::ITEMS_IN_ONE_ROUND_15);
    if (v->powerUpsCollected >= 20) Achievements::completeAchievement(Achievements::ITEMS_IN_ONE_ROUND_20);
    if (v->powerUpsCollected > 24) Achievements::completeAchievement(Achievements::ITEMS_IN_ONE_ROUND_25);
    if (v->cursesCollected > 0)
        for (int a = Achievements::CURSES_COLLECTED_1; a <= Achievements::CURSES_COLLECTED_3; ++a)
            Achievements::incrementAchievement(a, v->cursesCollected);

    // Zeroed so that the next round starts afresh and a second call can't add the same items
    // again.
    v->powerUpsCollected = 0;
    v->cursesCollected = 0;
    v->kills = 0;
    v->infections = 0;
    v->suicide = false;
}

// Counts for the current round; after settlement this and the power-up getter return zero.
int GameLayerImpl::getKillsByThisPlayer() const { return v->kills; }
int GameLayerImpl::getPowerUpsCollectedByThisPlayer() const { return v->powerUpsCollected; }
