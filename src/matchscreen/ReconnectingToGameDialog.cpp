/*
 * Polls a load-balancing client once per frame until it is back in a game room, and asks it to
 * join that room again in the meantime. The constructor looks up the connection and client once
 * and keeps them in a Record, which the update then works on. A pending flag and a frame count in
 * that record allow one request at a time, with a retry after a refusal or a timeout.
 */
#include "matchscreen/ReconnectingToGameDialog.h"

#include <string>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/VUU.h"
#include "framework/VortScene.h"
#include "match/GameDefinitions.h"
#include "matchscreen/GameScreen.h"
#include "matchscreen/PauseDialog.h"
#include "match/MultiplayController.h"
#include "online/VortPhoton.h"

using engine::Size;
using engine::Vec2;

namespace {
// Shared by all instances and not reset by a new dialog, so the wait for the first join request
// can be anything from one to ten updates.
int gFrameCounter = 0;
}

// Plain pointers that the dialog does not own; controller, connection and client must stay valid
// while it is open.
struct ReconnectingToGameDialog::Record {
    MultiplayController* controller = nullptr;
    engine::Label* label = nullptr;
    VortPhoton* connection = nullptr;
    ExitGames::LoadBalancing::Client* client = nullptr;
    bool joinRequested = false;
    int framesSinceJoinRequest = 0;
};

ReconnectingToGameDialog::ReconnectingToGameDialog(MultiplayController* controller)
    : mRecord(std::make_unique<Record>()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    mRecord->controller = controller;
    // Null passes down the chain: no controller means no connection, and no connection means no
    // client.
    mRecord->connection = controller ? controller->getMPSender() : nullptr;
    mRecord->client = mRecord->connection ? mRecord->connection->getLoadBalancingClient() : nullptr;
}

// Defined here, where Record is complete; the unique_ptr could not delete the type that the header
// only declares.
ReconnectingToGameDialog::~ReconnectingToGameDialog() = default;

void ReconnectingToGameDialog::resetFrameCounterForTests() { gFrameCounter = 0; }

bool ReconnectingToGameDialog::isJoinRequested() const { return mRecord->joinRequested; }
engine::Label* ReconnectingToGameDialog::getLabel() const { return mRecord->label; }

void ReconnectingToGameDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    if (engine::Sprite* bg = VUU::addSprite(layer, "ui/coinsreward_bg.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                            Size(0.6f, 0.4f), 0))
        bg->setOpacity(100);
    mRecord->label =
        VUU::addLabel(layer, "Connecting...", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(0.5f, 0.4f), 1);
    if (mRecord->label)
        mRecord->label->runAction(
            engine::Sequence::create(engine::FadeTo::create(1.f, 180), engine::FadeTo::create(1.f, 255)));
}

void ReconnectingToGameDialog::update_OverrideThis(float) {
    ++gFrameCounter;
    Record& r = *mRecord;
    const std::string room = r.controller ? r.controller->getOriginalRoomName() : std::string();
    if (gFrameCounter % LOG_EVERY_FRAMES == 0) {
        // The room name is the players' own text: only its length goes to
        // the log.
        engine::log("ReconnectingToGameDialog DEBUG: isInRoom: %d, state: %d, cause: %d, roomName: (%d bytes)",
                    r.client && r.client->getIsInGameRoom() ? 1 : 0, r.client ? r.client->getState() : -1,
                    r.client ? r.client->getDisconnectedCause() : -1, static_cast<int>(room.size()));
    }
    // Without a client the dialog only counts and logs; it can neither join nor close itself.
    if (!r.client) return;
    if (r.client->getIsInGameRoom()) {
        // Closed first, so that the toast lands on the screen below and does
        // not leave with this dialog.
        closeScreen();
        VortScene::showVortToast("Reconnected!", TOAST_SECONDS);
        return;
    }
    // Counts only while a request is pending. A request sent at frame 10 reaches the limit of 600
    // at frame 610, and as 610 is a multiple of ten, the new request goes out in the same update.
    if (r.joinRequested && ++r.framesSinceJoinRequest >= JOIN_TIMEOUT_FRAMES) {
        // The request went out but the room never came: ask again.
        engine::log("ReconnectingToGameDialog: the join did not arrive; asking again");
        r.joinRequested = false;
    }
    if (gFrameCounter % JOIN_EVERY_FRAMES != 0 || r.joinRequested) return;
    // Set before the call and taken back if the client refuses, so a refused request is tried
    // again ten frames later and not after the long timeout.
    r.joinRequested = true;
    r.framesSinceJoinRequest = 0;
    if (r.client->opJoinRoom(room)) engine::log("ReconnectingToGameDialog DEBUG opJoinRoom=true");
    else r.joinRequested = false;
}

void ReconnectingToGameDialog::keyBackClicked_OverrideThis() {
    // With a child already open, a second press must not stack another pause dialog.
    if (getChildScreen()) return;
    if (!mRecord->controller)
        if (GameScreen* live = GameScreen::getInstance()) live->setGamePausedByScreen(true);
    // The pause dialog needs a match screen to act on, so it opens only when the parent is one.
    auto* screen = dynamic_cast<GameScreen*>(getParentScreen());
    if (!screen) return;
    addChildScreen(PauseDialog::createFor(screen));
}
