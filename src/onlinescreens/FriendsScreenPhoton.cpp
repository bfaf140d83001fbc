/*
 * Shows the open rooms of one Photon lobby as pages of a horizontal slider, lets the player join
 * one or open the room creation screen, and hands over to the match once a room is entered. The
 * connection reports its changes through stateUpdate, which mostly just records a new state;
 * update_OverrideThis acts on that state in a later call, listing rooms, counting down to the next
 * listing or starting the match. The slider and the page records describe the same entries, so
 * they are built and cleared together. A rebuilt list starts with a loading text that the next
 * listing replaces.
 */
#include "onlinescreens/FriendsScreenPhoton.h"

#include "commonscreens/ErrorDialog.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/InputHelper.h"
#include "framework/Localization.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortSliderNew.h"
#include "match/Factory.h"
#include "match/GameDefinitions.h"
#include "online/PhotonHelpers.h"
#include "online/VortPhotonImpl.h"
#include "onlinescreens/ChooseRegionDialog.h"
#include "onlinescreens/CreateRoomScreenPhoton.h"
#include "onlinescreens/OnlineScreens.h"
#include "wardrobe/Catalogue.h"
#include "wardrobe/PlayerData.h"

using engine::Size;
using engine::Vec2;
using ExitGames::Common::JString;
namespace LB = ExitGames::LoadBalancing;

// Static because the text input takes a plain function with no screen attached. The answer waits
// here until update_OverrideThis sees it, and checkPassword clears it again.
bool FriendsScreenPhoton::inputSucceeded = false;

void FriendsScreenPhoton::inputReceived(bool succeeded) { inputSucceeded = succeeded; }

namespace {

// The tint of rooms that can't be entered, being full or gone.
const engine::Color3B kGreyed(180, 180, 180);

// The rank shown for a score: rank 1 outside the table.
int shownRank(int rankScore) {
    const int rank = RANKS::getRankForScore(rankScore);
    // The highest rank let through is the amount less one: with an amount of 20, rank 19 is kept
    // and rank 20 becomes 1.
    return rank < 1 || rank >= RANKS::getAmountOfRanks() ? 1 : rank;
}

// Returns null when the sprite could not be made; the filter is applied only to a real sprite.
engine::Sprite* addFlag(engine::Node* parent, int flagId, const Vec2& pos, const Vec2& anchor, const Size& size, int z) {
    engine::Sprite* flag = VUU::addSprite(parent, FLAGS::getFlagForId(flagId), pos, anchor, size, z, false, anchor);
    if (flag) FLAGS::addFlagFilterToFlag(flag);
    return flag;
}

// Where one player place sits on a room's button, in fractions of the button's background. With
// inner set, a second frame is drawn inside the first.
struct SlotLayout {
    Vec2 pos;
    Size size;
    bool inner;
};

// Rooms of up to 4 places get a single row, up to 6 two rows of three, and larger ones two rows of
// four. The index is turned into column and row by remainder and division: place 4 of 6 is column
// 1, row 1, at x 0.24 + 0.26 = 0.5 and y 0.45 - 0.15 = 0.3.
SlotLayout slotLayout(int maxPlayers, int i) {
    const float fi = static_cast<float>(i);
    // Two places sit at x 0.3 and 0.7.
    if (maxPlayers <= 2) return {Vec2(0.3f + 0.4f * fi, 0.375f), Size(0.38f, 0.24f), false};
    if (maxPlayers <= 4) return {Vec2(0.18f + 0.215f * fi, 0.375f), Size(0.2f, 0.24f), false};
    if (maxPlayers <= 6)
        return {Vec2(0.24f + 0.26f * static_cast<float>(i % 3), 0.45f - 0.15f * static_cast<float>(i / 3)),
                Size(0.25f, 0.141f), true};
    // Place 7 of 8 is column 3, row 1: x 0.2 + 0.6 = 0.8, y 0.3.
    return {Vec2(0.2f + 0.2f * static_cast<float>(i % 4), 0.45f - 0.15f * static_cast<float>(i / 4)),
            Size(0.19f, 0.141f), true};
}

}  // namespace

// The screen's working data. The node pointers may be null when a node could not be made, which is
// why most uses test them first.
struct FriendsScreenPhoton::Record {
    engine::Node* root = nullptr;
    engine::Sprite* background = nullptr;
    engine::Label* title = nullptr;
    engine::Label* region = nullptr;
    VortPhotonImpl* connection = nullptr;
    // The screen's own FS_STATE value, which drives the update; the client's state is a separate
    // number, kept in lastClientState.
    int state = FS_STATE_DISCONNECTED;
    VortButton* create = nullptr;
    VortButton* close = nullptr;
    VortButton* refresh = nullptr;
    engine::Sprite* spinner = nullptr;
    engine::Sprite* lostConnection = nullptr;
    // Seconds until the rooms are listed again. It runs down only while the rooms are shown and no
    // child screen is open.
    float refreshCountdown = -1.f;
    VortSliderNew* slider = nullptr;
    // The entries on each slider page. They hold pointers to nodes inside the slider, so they must
    // not outlive it.
    std::vector<SingleSliderViewContainingRooms> pages;
    // The id given out last. It is not reset when the list is rebuilt, so a former id can't find a
    // newer room's entry.
    int entryCounter = 0;
    // The id of the room pressed last, or -1. It is an id and not a pointer because the entries
    // can move or vanish while the password is being typed.
    int selectedEntry = -1;
    engine::Label* clientStateLabel = nullptr;
    int lastClientState = -1;
    // The room list copied by the last listing.
    std::vector<LB::Room> rooms;
    // Set once the match is being shown; from then on updates and closing child screens leave the
    // list alone.
    bool started = false;
};

// Registers this screen for the connection's callbacks, which the destructor undoes, and makes
// sure the client ends up in the lobby named LOBBY_NAME.
FriendsScreenPhoton::FriendsScreenPhoton(VortPhotonImpl* connection) : mRecord(std::make_unique<Record>()) {
    setContentLayerPosAndSize(Vec2(0.5f, 0.5f), Size(1.f, 1.f));
    Record& r = *mRecord;
    r.connection = OnlineScreens::connectionOrDefault(connection);
    r.connection->setMPlistener(this);
    LB::Client* client = r.connection->getLoadBalancingClient();
    // A client that is already in a lobby leaves it and joins again by name, so that the room list
    // comes from LOBBY_NAME.
    if (client->getIsInLobby()) {
        client->opLeaveLobby();
        client->opJoinLobby(JString(LOBBY_NAME), LB::LobbyType::DEFAULT);
    }
    // For a client that still has to connect: with this default name and automatic joining, it
    // enters the lobby by itself on reaching the master server.
    LB::Client::setDefaultLobbyName(JString(LOBBY_NAME));
    client->setAutoJoinLobby(true);
    r.state = FS_STATE_DISCONNECTED;
    r.refreshCountdown = -1.f;
    r.selectedEntry = -1;
}

FriendsScreenPhoton::~FriendsScreenPhoton() {
    Record& r = *mRecord;
    // The slider holds references to the room buttons, so they are withdrawn before the page
    // records are destroyed.
    if (r.slider)
        for (auto& page : r.pages)
            for (auto& entry : page.rooms)
                if (entry.button) r.slider->removeButtonReference(entry.button);
    if (!r.connection) return;
    r.connection->removeMPListener(this);
    // Inside a game room the connection must survive this screen, because the match goes on using
    // it. Otherwise the server connection is closed here.
    if (!r.connection->isInGameRoom()) r.connection->quitRoomAndServerIfExists();
    r.connection = nullptr;
}

// --- building ------------------------------------------------------------------------------------

void FriendsScreenPhoton::init_OverrideThis() {
    // The order matters: showSpinner places itself beside the create button and hides the refresh
    // button, so both are made first, and the connection is started only when the loading text is
    // up.
    Record& r = *mRecord;
    r.root = VUU::addNode_FillParent(getContentLayer(), 0);
    r.background = VUU::addSprite_FillParent(r.root, "bg/bg_test.png", -1);
    if (engine::Sprite* spot = VUU::addSprite_FillParent(r.root, "bg/spotlight0.png", -1)) spot->setOpacity(160);
    // The texts are placed on the background picture, or on the root when that picture is missing.
    engine::Node* corner = r.background ? static_cast<engine::Node*>(r.background) : r.root;
    r.title = VUU::addLabel(corner, Localization::getStr("vsfriends2"), Vec2(0.02f, 0.02f), Vec2(0.f, 0.f),
                            FONTSIZE::SIZE_2, 10, false, engine::TextHAlignment::LEFT, Vec2(0.f, 0.f));
    // The title has the same place as the region text below, so only one of them is visible.
    if (r.title) r.title->setVisible(false);
    r.region = VUU::addLabel(corner,
                             Localization::getStr("currentregion") +
                                 ChooseRegionDialog::getCurrentRegionStringForUI(false, r.connection),
                             Vec2(0.02f, 0.02f), Vec2(0.f, 0.f), FONTSIZE::SIZE_2, 10, false,
                             engine::TextHAlignment::LEFT, Vec2(0.f, 0.f));

    r.close = VUU::addVortButton(r.root, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE, Vec2(0.98f, 0.02f),
                                 Vec2(1.f, 0.f), Size(1.f, 0.09f), 100000);
    // The default button texture is a shared setting. It is changed for the create button alone
    // and put back right after, or later text buttons would take on the green look.
    const std::string defaultTexture = VUU::getDefaultButtonTexture();
    VUU::setDefaultButtonTexture("ui/customize_grn_notext.png");
    r.create = VUU::addTextButton(r.root, Localization::getStr("creategame"), Vec2(0.8f, 0.02f), Vec2(1.f, 0.f),
                                  Size(0.2f, 0.09f), 10000, this, BUTTON_CREATE, false, engine::TextHAlignment::CENTER,
                                  LAYOUT_CENTER, FONTSIZE::SIZE_UNCHANGED);
    VUU::setDefaultButtonTexture(defaultTexture);
    if (r.create) {
        r.create->makeSureTextSizeDoesntGoOverButtonXY(0.7f, 0.8f);
        // The top row is a chain: create is placed from close, and refresh from create. Each keeps
        // its fixed position if its neighbour is missing.
        if (r.close)
            VUU::relayoutSiblingNew(r.close, r.create, VortLayoutSibling(Vec2(-0.15f, 0.5f), Vec2(1.f, 0.5f)));
        // No room can be created until the client is known to be in the lobby; createOrUpdateRooms
        // switches the button on.
        OnlineScreens::setButtonActive(r.create, false);
    }
    // The close button's real height as a share of the root's. At 90 of 1000 it is 0.09, and the
    // refresh button gets 95 percent of that, 0.0855. The lower bound of 1 prevents a division by
    // zero.
    const float closeHeight = r.close ? VUU::getHTotal(r.close) / std::max(VUU::getHTotal(r.root), 1.f) : 0.09f;
    r.refresh = VUU::addVortButton(r.root, "ui/retry_button.png", nullptr, this, BUTTON_REFRESH, Vec2(0.6f, 0.02f),
                                   Vec2(1.f, 0.f), Size(1.f, 0.95f * closeHeight), 100000);
    if (r.refresh) {
        if (r.create)
            VUU::relayoutSiblingNew(r.create, r.refresh, VortLayoutSibling(Vec2(-0.09f, 0.5f), Vec2(1.f, 0.5f)));
        // Refresh and spinner take turns: hideSpinner brings the button back.
        r.refresh->setVisible(false);
    }
    r.clientStateLabel = VUU::addLabel(this, "-", Vec2(1.f, 1.f), Vec2(1.5f, 1.f), Size(0.5f, 0.04f), 100000000);
    if (r.clientStateLabel) r.clientStateLabel->setOpacity(50);

    showSpinner();
    rebuildSliderWithLoadingPlaceholder();
    r.connection->initServerConnection();

    r.lostConnection = VUU::addSprite(getContentLayer(), "ui/halloween_button_bg.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                      Size(0.28f, 0.28f), 100000);
    if (r.lostConnection) {
        r.lostConnection->setOpacity(190);
        if (engine::Sprite* icon = VUU::addSprite(r.lostConnection, "common/icon_lostconnection.png", LAYOUT_CENTER,
                                                  LAYOUT_CENTER, Size(0.8f, 0.8f), 1)) {
            // Each fade takes half a second, so the icon pulses once a second between opacity 120
            // and 250.
            auto* dim = engine::FadeTo::create(0.5f, 120);
            auto* bright = engine::FadeTo::create(0.5f, 250);
            icon->runAction(engine::RepeatForever::create(engine::Sequence::create(dim, bright)));
        }
        r.lostConnection->setVisible(false);
    }
}

// Can be called while a spinner is already up: the old one is removed first, so there is at most
// one.
void FriendsScreenPhoton::showSpinner() {
    Record& r = *mRecord;
    if (r.spinner) r.spinner->removeFromParent();
    r.spinner = VUU::addSprite(r.root, "ui/loading_ind.png", Vec2(0.5f, 0.02f), Vec2(1.f, 0.f), Size(1.f, 0.1f), 1000);
    if (r.spinner && r.create)
        VUU::relayoutSibling(r.create, r.spinner, VortLayoutSibling(Vec2(-0.05f, 0.5f), Vec2(1.f, 0.5f)));
    // One full turn a second, until the sprite is removed.
    if (r.spinner) r.spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
    if (r.refresh) r.refresh->setVisible(false);
}

// Puts the refresh button back in the spinner's stead, but inactive: it can be pressed only after
// REFRESH_BUTTON_DELAY_SECONDS, which limits how often the list is asked for.
void FriendsScreenPhoton::hideSpinner() {
    Record& r = *mRecord;
    if (r.spinner) r.spinner->removeFromParent();
    r.spinner = nullptr;
    if (!r.refresh) return;
    r.refresh->setVisible(true);
    OnlineScreens::setButtonActive(r.refresh, false);
    // Stops the timer of an earlier call. Without this, two calls in quick succession would let
    // the first timer enable the button before the second delay is over. The button's id doubles
    // as the timer's tag.
    r.refresh->stopActionByTag(BUTTON_REFRESH);
    engine::Action* later = engine::Sequence::create(engine::DelayTime::create(REFRESH_BUTTON_DELAY_SECONDS),
                                                     engine::CallFunc::create([this] { enableRefreshButton(); }));
    later->setTag(BUTTON_REFRESH);
    r.refresh->runAction(later);
}

void FriendsScreenPhoton::enableRefreshButton() { OnlineScreens::setButtonActive(mRecord->refresh, true); }

void FriendsScreenPhoton::setLostConnectionShown(bool shown) {
    if (mRecord->lostConnection) mRecord->lostConnection->setVisible(shown);
}

// --- the list ---------------------------------------------------------------------------------------

void FriendsScreenPhoton::removeList() {
    // Button references are withdrawn while the slider still exists, then the slider goes and the
    // page records with it. Without a slider this just clears the records, so it can be called
    // twice.
    Record& r = *mRecord;
    if (r.slider) {
        for (auto& page : r.pages)
            for (auto& entry : page.rooms)
                if (entry.button) r.slider->removeButtonReference(entry.button);
        r.slider->removeFromParent();
    }
    r.slider = nullptr;
    r.pages.clear();
}

// Leaves a new slider with exactly one empty page. createOrUpdateRooms relies on that page to tell
// that nothing is listed. If no slider can be made, the pages stay empty too.
void FriendsScreenPhoton::rebuildSlider() {
    Record& r = *mRecord;
    removeList();
    r.slider = VUU::addSliderHorizontalNew(r.root, Vec2(0.5f, 0.53f), LAYOUT_CENTER, Size(1.f, 0.86f), 10);
    if (!r.slider) return;
    r.slider->setCallback(this);
    // The gap between pages is 0.8 percent of the slider's width, 8 for a width of 1000.
    r.slider->setItemMargin(0.008f * r.slider->getContentSize().width);
    r.slider->setEdgePadding(0.02f);
    r.slider->setAlignToTarget(true);
    r.slider->setMoveSpeedAfterTouchEnded(5.f);
    SingleSliderViewContainingRooms page;
    // The node is made without being added, because addListNode puts it into the slider.
    page.node = VUU::createNodeDontAdd(r.slider, Size(0.75f, 0.8f));
    r.slider->addListNode(page.node, false);
    r.pages.push_back(std::move(page));
}

void FriendsScreenPhoton::rebuildSliderWithLoadingPlaceholder() {
    rebuildSlider();
    addPlaceholder(RoomDataPhoton::KIND_LOADING);
}

// Fills the first page that has a free place and adds a page only when all are full. The slider
// must exist, which both callers check. The returned reference holds only until another page is
// added, as that may move the vector's contents.
SingleSliderViewContainingRooms& FriendsScreenPhoton::pageForNewEntry() {
    Record& r = *mRecord;
    for (auto& page : r.pages)
        if (page.rooms.size() < SingleSliderViewContainingRooms::CAPACITY) return page;
    SingleSliderViewContainingRooms page;
    page.node = VUU::createNodeDontAdd(r.slider, Size(0.75f, 0.8f));
    r.slider->addListNode(page.node, false);
    r.pages.push_back(std::move(page));
    return r.pages.back();
}

// Puts a text in place of rooms: the loading text for KIND_LOADING, and "noroomsavailable" for
// another kind. It is stored as an entry like a room, but has no button.
void FriendsScreenPhoton::addPlaceholder(int kind) {
    Record& r = *mRecord;
    if (!r.slider) rebuildSlider();
    if (!r.slider) return;
    SingleSliderViewContainingRooms& page = pageForNewEntry();
    RoomDataPhoton entry;
    entry.kind = kind;
    entry.updated = true;
    entry.view = VUU::addNode(page.node, LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f), 10);
    if (kind == RoomDataPhoton::KIND_LOADING) {
        if (engine::Sprite* pane = VUU::addSprite_FillParent(entry.view, "misc/pixel_black.png", 0)) pane->setOpacity(0);
        if (engine::Label* text = VUU::addLabel(entry.view, Localization::getStr("loadingrooms"), LAYOUT_CENTER,
                                                LAYOUT_CENTER, FONTSIZE::SIZE_4, 1))
            VU::throbbingAnim(text, 1.f, 1.04f, 0.3f);
    } else {
        if (engine::Label* text =
                OnlineScreens::addStrokeText(entry.view, Localization::getStr("noroomsavailable"), FONTSIZE::SIZE_4,
                                             engine::Color3B::white(), 2.f, LAYOUT_CENTER, LAYOUT_CENTER, 1))
            VU::throbbingAnim(text, 1.f, 1.04f, 0.3f);
    }
    page.rooms.push_back(entry);
}

// Builds the whole look of a newly listed room and stores it on a page. Later listings go through
// updateRoom, which changes only the player count and the places.
void FriendsScreenPhoton::addRoomEntry(const RoomProperties::ListedRoom& room) {
    Record& r = *mRecord;
    if (!r.slider) rebuildSlider();
    if (!r.slider) return;
    SingleSliderViewContainingRooms& page = pageForNewEntry();
    // The number of entries already on the page decides the place, three to a row: for n = 4 it is
    // column 1, row 1, at x 0.5 and y 0.74 - 0.48 = 0.26.
    const size_t n = page.rooms.size();
    RoomDataPhoton entry;
    entry.roomName = room.roomName;
    // Raised before use, so the first id is 1 and each room button's id lies above
    // BUTTON_ROOM_BASE, as the press handler expects.
    entry.id = ++r.entryCounter;
    entry.updated = true;
    entry.kind = RoomDataPhoton::KIND_ROOM;
    entry.view = VUU::addNode(page.node,
                              Vec2(0.18f + 0.32f * static_cast<float>(n % 3), 0.74f - 0.48f * static_cast<float>(n / 3)),
                              LAYOUT_CENTER, Size(0.32f, 0.49f), 10);
    entry.button = VUU::addVortButton(entry.view, "ui/roomnappi.png", nullptr, this, BUTTON_ROOM_BASE + entry.id,
                                      LAYOUT_CENTER, LAYOUT_CENTER, Size(1.f, 1.05f), 1);
    if (entry.button) {
        VUU::scaleNodeNoAspect(entry.view, entry.button, 1.f, 1.05f);
        // Each reference added here has to be withdrawn before the button goes; removeList,
        // removeEntry and the destructor do so.
        r.slider->addButtonReference(entry.button);
    }
    entry.nameLabel = OnlineScreens::addStrokeText(entry.view, room.displayName, FONTSIZE::SIZE_4,
                                                   engine::Color3B::white(), 2.f, Vec2(0.5f, 0.96f), Vec2(0.5f, 1.f), 20);
    static const char* const kIcons[4] = {"ui/icon_classic.png", "ui/icon_reversi.png", "ui/icon_vs.png", "ui/icon_vs.png"};
    // The type is used as an index into four icons, so a value outside 0 to 3 gets no icon. Types
    // 2 and 3 share one.
    if (room.battleType >= 0 && room.battleType <= 3)
        entry.battleTypeIcon =
            VUU::addSprite(entry.view, kIcons[room.battleType], Vec2(0.5f, 0.78f), LAYOUT_CENTER, Size(0.5f, 0.2f), 10);
    if (!room.players.empty()) {
        // The first player in the list is shown as the room's creator.
        const FriendsPlayerData& creator = room.players.front();
        entry.creatorStrip =
            VUU::addSprite(entry.view, "ui/room_levite.png", Vec2(0.5f, 0.63f), LAYOUT_CENTER, Size(0.91f, 1.f), 2000);
        if (entry.creatorStrip) {
            engine::Sprite* flag = addFlag(entry.creatorStrip, creator.flagId, Vec2(0.05f, 0.5f), Vec2(0.f, 0.5f),
                                           Size(0.15f, 0.8f), 2008);
            engine::Sprite* badge = VUU::addSprite(entry.creatorStrip, RANKS::getRankIconForRank(shownRank(creator.rankScore)),
                                                   Vec2(0.25f, 0.5f), Vec2(0.f, 0.5f), Size(0.12f, 0.9f), 2010, false,
                                                   Vec2(0.f, 0.5f));
            // Flag, badge and name are lined up in turn, each starting 1.1 widths along the one
            // before; the fixed positions remain where a neighbour is missing.
            if (flag && badge) VUU::relayoutSibling(flag, badge, VortLayoutSibling(Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f)));
            if (engine::Label* name = OnlineScreens::addStrokeText(entry.creatorStrip, creator.name, FONTSIZE::SIZE_2,
                                                                   engine::Color3B::white(), 1.f, Vec2(0.4f, 0.5f),
                                                                   Vec2(0.f, 0.5f), 2010))
                if (badge) VUU::relayoutSibling(badge, name, VortLayoutSibling(Vec2(1.1f, 0.5f), Vec2(0.f, 0.5f)));
        }
    }
    if (room.hasPassword) {
        VUU::addSprite(entry.view, "ui/room_tummennos.png", Vec2(0.5f, 0.36f), LAYOUT_CENTER, Size(0.9f, 1.f), 1000);
        entry.lock = VUU::addSprite(entry.view, "ui/lock.png", Vec2(0.5f, 0.37f), LAYOUT_CENTER, Size(0.4f, 0.3f), 10000);
        if (entry.lock)
            VUU::addSprite(entry.lock, "ui/lock_hohde.png", LAYOUT_CENTER, Vec2(0.52f, 0.5f), Size(5.f, 5.f), -1);
        // Kept on the entry so that checkPassword can compare it with the typed text.
        entry.password = room.password;
        entry.hasPassword = true;
    }
    addPlayersToRoom(entry, room);
    entry.playerCountLabel = OnlineScreens::addStrokeText(
        entry.view,
        Localization::intToString(room.playerCount) + " / " + Localization::intToString(room.maxPlayers),
        FONTSIZE::SIZE_2, engine::Color3B::white(), 1.f, Vec2(0.5f, 0.8f), Vec2(0.f, 1.f), 20);
    if (entry.playerCountLabel) {
        if (entry.nameLabel)
            VUU::relayoutSibling(entry.nameLabel, entry.playerCountLabel,
                                 VortLayoutSibling(Vec2(0.f, -0.05f), Vec2(0.f, 1.f)));
        // The count is kept up to date by updateRoom but not displayed.
        entry.playerCountLabel->setVisible(false);
    }
    // The page stores a copy, so everything in the entry has to be filled in before this line.
    page.rooms.push_back(entry);
}

void FriendsScreenPhoton::addPlayersToRoom(RoomDataPhoton& entry, const RoomProperties::ListedRoom& room) {
    // This only forgets the pointers. Old place nodes must already have been removed from the
    // button, as updateRoom does.
    entry.slots.clear();
    if (!entry.button) return;
    engine::Node* look = entry.button->getBgNode();
    // The layouts cover 8 places at most, and the number comes from the room: 20 would draw 8
    // places, a negative number none.
    const int places = std::clamp(room.maxPlayers, 0, 8);
    for (int i = 0; i < places; ++i) {
        const SlotLayout layout = slotLayout(places, i);
        engine::Sprite* slot = VUU::addSpriteStreched(look, "ui/room_node.png", layout.pos, LAYOUT_CENTER, layout.size, 10);
        if (!slot) continue;
        if (layout.inner) VUU::addSpriteStreched(slot, "ui/room_node.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.98f, 0.98f), 0);
        // Places beyond the players present remain empty frames.
        if (static_cast<size_t>(i) < room.players.size()) {
            const FriendsPlayerData& p = room.players[static_cast<size_t>(i)];
            addFlag(slot, p.flagId, Vec2(0.51f, 0.55f), Vec2(1.f, 0.5f), Size(0.35f, 0.7f), 8);
            VUU::addSprite(slot, RANKS::getRankIconForRank(shownRank(p.rankScore)), Vec2(0.51f, 0.5f), Vec2(0.f, 0.5f),
                           Size(0.45f, 0.9f), 10, false, Vec2(0.f, 0.5f));
        }
        entry.slots.push_back(slot);
    }
    // A room with 4 of 4 players is full: its button is disabled and greyed.
    const bool open = room.playerCount < room.maxPlayers;
    entry.button->setEnabled(open);
    const engine::Color3B colour = open ? engine::Color3B::white() : kGreyed;
    // The colour is set in both cases, so a room that was full turns white again once a player
    // leaves.
    entry.button->setColorForSprites(colour);
    // The places and their direct children, the flags and badges, are tinted as well.
    for (engine::Node* slot : entry.slots) {
        VUU::setColorToNodeIfNodeRGBA(slot, colour);
        for (engine::Node* child : slot->getChildren()) VUU::setColorToNodeIfNodeRGBA(child, colour);
    }
}

// Refreshes a room that is still listed. Setting updated spares it from being marked as gone at
// the end of the listing.
void FriendsScreenPhoton::updateRoom(RoomDataPhoton& entry, const RoomProperties::ListedRoom& room) {
    entry.updated = true;
    if (entry.playerCountLabel)
        OnlineScreens::setStrokeText(entry.playerCountLabel, Localization::intToString(room.playerCount) + " / " +
                                                                 Localization::intToString(room.maxPlayers));
    // The old place nodes have to be removed here, because addPlayersToRoom draws new ones on the
    // same button.
    for (engine::Node* slot : entry.slots) slot->removeFromParent();
    entry.slots.clear();
    if (entry.removedLabel) entry.removedLabel->removeFromParent();
    entry.removedLabel = nullptr;
    addPlayersToRoom(entry, room);
}

// Marks a room that is missing from the latest listing. The entry keeps its place, greyed and
// without players, so the other rooms don't shift under the player's finger.
void FriendsScreenPhoton::setRoomAsFullOrDisabled(RoomDataPhoton& entry) {
    if (entry.removedLabel) return;
    if (entry.button) {
        entry.button->setEnabled(false);
        entry.button->setColorForSprites(kGreyed);
    }
    entry.removedLabel = VUU::addLabel(entry.view, Localization::getStr("roomremoved"), LAYOUT_CENTER, LAYOUT_CENTER,
                                       Size(0.8f, 0.4f), 10000);
    if (entry.removedLabel) {
        entry.removedLabel->setColor(engine::Color3B(255, 0, 0));
        entry.removedLabel->setRotation(15.f);
        // The label is not displayed, but its pointer serves as the mark of a gone room: searches
        // by room name skip such entries, so a room that comes back gets a new entry.
        entry.removedLabel->setVisible(false);
    }
    if (entry.creatorStrip) entry.creatorStrip->removeFromParent();
    entry.creatorStrip = nullptr;
    for (engine::Node* slot : entry.slots) slot->removeAllChildren();
}

// Withdraws the button, removes the view and then erases the record. References to this entry and
// those behind it on the page are invalid afterwards, so callers walk the page from back to front.
void FriendsScreenPhoton::removeEntry(SingleSliderViewContainingRooms& page, size_t index) {
    RoomDataPhoton& entry = page.rooms[index];
    if (entry.button && mRecord->slider) mRecord->slider->removeButtonReference(entry.button);
    if (entry.view) entry.view->removeFromParent();
    page.rooms.erase(page.rooms.begin() + static_cast<long>(index));
}

// Brings the entries into line with the client's list: it marks every entry as not updated,
// updates or adds the listed rooms, then treats whatever is still unmarked as gone. Outside the
// lobby it returns early and leaves the list as it was.
void FriendsScreenPhoton::createOrUpdateRooms() {
    Record& r = *mRecord;
    LB::Client* client = r.connection ? r.connection->getLoadBalancingClient() : nullptr;
    if (!client || !client->getIsInLobby()) return;
    r.rooms.clear();
    const auto& list = client->getRoomList();
    // The list holds pointers, so the rooms are copied; null ones are skipped.
    for (unsigned i = 0; i < list.getSize(); ++i)
        if (list[i]) r.rooms.push_back(*list[i]);
    OnlineScreens::setButtonActive(r.create, true);
    if (!r.slider) rebuildSlider();

    for (auto& page : r.pages)
        for (auto& entry : page.rooms) entry.updated = false;
    // Placeholders go before rooms are added, so the first room can take the first place. "No
    // rooms" stays while there are still none.
    for (auto& page : r.pages)
        for (size_t i = page.rooms.size(); i-- > 0;) {
            const int kind = page.rooms[i].kind;
            if (kind == RoomDataPhoton::KIND_LOADING || (kind == RoomDataPhoton::KIND_NO_ROOMS && !r.rooms.empty()))
                removeEntry(page, i);
        }

    if (!r.rooms.empty()) {
        std::vector<RoomProperties::ListedRoom> listed;
        for (const LB::Room& room : r.rooms) listed.push_back(RoomProperties::readListedRoom(room));
        const std::string ownCode = FLAGS::getCountryCodeForId(FLAGS::getActiveFlag());
        // Two passes put rooms whose creator has the player's own country first. With own country
        // FI and creators from SE, FI and DE, new entries are added in the order FI, SE, DE.
        for (int pass = 0; pass < 2; ++pass) {
            for (const RoomProperties::ListedRoom& room : listed) {
                const std::string code =
                    room.players.empty() ? std::string() : FLAGS::getCountryCodeForId(room.players.front().flagId);
                // Pass 0 takes only matching countries and pass 1 only the others, so each room is
                // handled once.
                if ((code == ownCode) != (pass == 0)) continue;
                RoomDataPhoton* existing = nullptr;
                for (auto& page : r.pages)
                    for (auto& entry : page.rooms)
                        if (entry.kind == RoomDataPhoton::KIND_ROOM && entry.roomName == room.roomName &&
                            !entry.removedLabel)
                            existing = &entry;
                // A room already shown is updated even if its data no longer reads as valid; a new
                // one must be valid to be added. The pointer is looked up afresh for each room,
                // because adding an entry can move the others.
                if (existing) updateRoom(*existing, room);
                else if (room.valid) addRoomEntry(room);
            }
        }
    }

    // A lone "no rooms" text counts as updated, so it stays up instead of being built again at
    // each listing.
    if (!r.pages.empty() && r.pages.front().rooms.size() == 1 &&
        r.pages.front().rooms.front().kind == RoomDataPhoton::KIND_NO_ROOMS)
        r.pages.front().rooms.front().updated = true;
    for (auto& page : r.pages)
        for (size_t i = page.rooms.size(); i-- > 0;) {
            // This reference must not be used after removeEntry, which erases what it refers to.
            RoomDataPhoton& entry = page.rooms[i];
            if (entry.kind == RoomDataPhoton::KIND_LOADING ||
                (entry.kind == RoomDataPhoton::KIND_NO_ROOMS && !entry.updated))
                removeEntry(page, i);
            else if (!entry.updated)
                setRoomAsFullOrDisabled(entry);
        }
    // In the first listing after waiting, an empty list shows the loading text, since the rooms
    // may not have arrived yet. The next listing runs in FS_STATE_ROOMS_SHOWN and replaces it with
    // "no rooms".
    if (r.pages.size() == 1 && r.pages.front().rooms.empty())
        addPlaceholder(r.state == FS_STATE_WAITING_FOR_ROOMS ? RoomDataPhoton::KIND_LOADING : RoomDataPhoton::KIND_NO_ROOMS);
}

// --- the connection -----------------------------------------------------------------------------------

void FriendsScreenPhoton::stateUpdate(int state) {
    Record& r = *mRecord;
    engine::log("FriendsScreenPhoton - stateUpdate - New state: %d", state);
    // A creation screen on top doesn't listen to the connection itself here, so it gets each state
    // from its parent, before this screen reacts.
    if (auto* creating = dynamic_cast<CreateRoomScreenPhoton*>(getChildScreen())) creating->stateUpdate(state);
    if (state == PHOTONSTATE_ON_MASTER) {
        // Also reached when joining a room fails and the client is back on the master server: the
        // rooms are then listed again.
        r.state = FS_STATE_WAITING_FOR_ROOMS;
        r.refreshCountdown = -1.f;
    } else if (state == PHOTONSTATE_IN_ROOM) {
        hideSpinner();
        r.state = FS_STATE_JOINED_TO_ROOM;
    }
}

// Carries out what the recorded state asks for. It stops working once the match has started.
void FriendsScreenPhoton::update_OverrideThis(float dt) {
    Record& r = *mRecord;
    if (!r.connection || r.started) return;
    LB::Client* client = r.connection->getLoadBalancingClient();
    const int clientState = client->getState();
    if (clientState != r.lastClientState) {
        engine::log("FriendsScreenPhoton - ClientState changed to: %d", clientState);
        if (r.clientStateLabel) r.clientStateLabel->setString(Localization::intToString(clientState));
        r.lastClientState = clientState;
    }
    if (!OnlineScreens::isNetworkAvailable()) OnlineScreens::replaceWithNotConnectedDialog(this);

    // Once the state is disconnected and the sign is up, further updates do nothing here, so the
    // list isn't rebuilt each time.
    if (clientState == LB::PeerStates::Disconnected) {
        // Shown once when the connection is lost; the screen does not reconnect.
        if (r.state != FS_STATE_DISCONNECTED || !isLostConnectionShown()) {
            engine::log("FriendsScreenPhoton::update_OverrideThis, server disconnected, try to reconnect?");
            rebuildSliderWithLoadingPlaceholder();
            setLostConnectionShown(true);
            OnlineScreens::setButtonActive(r.create, false);
            showSpinner();
            r.state = FS_STATE_DISCONNECTED;
        }
        return;
    }
    setLostConnectionShown(false);
    // Waits until no child screen is open, so the list doesn't change beneath a dialog or the
    // creation screen.
    if (r.state == FS_STATE_WAITING_FOR_ROOMS && !getChildScreen()) {
        OnlineScreens::setButtonActive(r.create, true);
        OnlineScreens::setButtonActive(r.close, true);
        hideSpinner();
        createOrUpdateRooms();
        r.state = FS_STATE_ROOMS_SHOWN;
        // From here the list is refreshed each time REFRESH_SECONDS have passed.
        r.refreshCountdown = REFRESH_SECONDS;
    } else if (r.state == FS_STATE_ROOMS_SHOWN && !getChildScreen()) {
        r.refreshCountdown -= dt;
        if (r.refreshCountdown <= 0.f) {
            createOrUpdateRooms();
            r.refreshCountdown = REFRESH_SECONDS;
        }
    } else if (r.state == FS_STATE_JOINED_TO_ROOM) {
        // Returns right after, so nothing below touches the list once the match has taken over.
        startMatch();
        return;
    }
    // Needs both a confirmed input and a pressed room.
    if (inputSucceeded && r.selectedEntry != -1) checkPassword();
}

// --- joining ------------------------------------------------------------------------------------------

RoomDataPhoton* FriendsScreenPhoton::findEntryById(int id) {
    // The pointer leads into a page's vector and holds only until the list changes.
    for (auto& page : mRecord->pages)
        for (auto& entry : page.rooms)
            if (entry.kind == RoomDataPhoton::KIND_ROOM && entry.id == id) return &entry;
    return nullptr;
}

// Searches the client's current list and not the copy from the last listing, so a room that closed
// in between is noticed. Callers only ask whether the room is there.
const LB::Room* FriendsScreenPhoton::findListedRoom(const std::string& roomName) const {
    LB::Client* client = mRecord->connection ? mRecord->connection->getLoadBalancingClient() : nullptr;
    if (!client) return nullptr;
    const auto& list = client->getRoomList();
    for (unsigned i = 0; i < list.getSize(); ++i)
        if (list[i] && list[i]->getName().UTF8Representation() == roomName) return list[i];
    return nullptr;
}

void FriendsScreenPhoton::joinByName(const std::string& roomName) {
    Record& r = *mRecord;
    // While this state lasts, creating a room and pressing another one are blocked. It ends when
    // stateUpdate reports the room entered or a return to the master server.
    r.state = FS_STATE_JOINING_ROOM;
    showSpinner();
    r.connection->getLoadBalancingClient()->opJoinRoom(JString(roomName), 0, 0);
}

void FriendsScreenPhoton::joinRoom(int entryId) {
    Record& r = *mRecord;
    r.selectedEntry = entryId;
    RoomDataPhoton* entry = findEntryById(entryId);
    // A room that has gone since the last listing is ignored without a message.
    if (!entry || !findListedRoom(entry->roomName)) return;
    if (entry->hasPassword) {
        // Clears an answer left over from before, which the next update would otherwise take as
        // the answer for this room.
        inputSucceeded = false;
        // The field starts with the password typed last time. The answer arrives later through
        // inputReceived, so this method ends here.
        InputHelper::getInstance()->askForInput(Localization::getStr("roompassword"),
                                                PlayerData::getInstance()->getOldPrivateRoomJoinPassword(), true,
                                                MAX_ROOM_PASSWORD_LENGTH, &FriendsScreenPhoton::inputReceived);
        return;
    }
    OnlineScreens::setButtonActive(r.create, false);
    joinByName(entry->roomName);
}

void FriendsScreenPhoton::checkPassword() {
    Record& r = *mRecord;
    // Cleared at once, so each answer is checked a single time.
    inputSucceeded = false;
    RoomDataPhoton* entry = findEntryById(r.selectedEntry);
    // The room is looked up again because it may have closed while the password was being typed.
    const bool listed = entry && findListedRoom(entry->roomName);
    r.selectedEntry = -1;
    if (!listed) {
        addChildScreen(new ErrorDialog(Localization::getStr("roomremoved")));
        return;
    }
    const std::string typed = InputHelper::getInstance()->getContent();
    // Saved whether it is right or wrong, to be offered the next time.
    PlayerData::getInstance()->savePrivateRoomJoinPassword(typed);
    if (typed == entry->password) {
        OnlineScreens::setButtonActive(r.create, false);
        OnlineScreens::setButtonActive(r.close, false);
        joinByName(entry->roomName);
        return;
    }
    // After a wrong password the buttons are given back and the list counts as shown again, so the
    // player can choose anew.
    OnlineScreens::setButtonActive(r.create, true);
    OnlineScreens::setButtonActive(r.close, true);
    r.state = FS_STATE_ROOMS_SHOWN;
    hideSpinner();
    addChildScreen(new ErrorDialog(Localization::getStr("wrongpassword")));
}

// Hands the joined room over to a match screen if its size and battle type can be played;
// otherwise leaves the room and goes back to listing.
void FriendsScreenPhoton::startMatch() {
    Record& r = *mRecord;
    // A child screen, such as the creation screen that made this room, is closed before the match
    // appears.
    if (VortScreenBase* child = getChildScreen()) child->closeScreen();
    if (!r.connection->isInGameRoom()) {
        ENGINE_ASSERT(false, "COULD NOT GET ROOM IN FriendsScreenPhotonState::FS_STATE_JOINED_TO_ROOM!");
        r.state = FS_STATE_WAITING_FOR_ROOMS;
        return;
    }
    LB::MutableRoom& room = r.connection->getLoadBalancingClient()->getCurrentlyJoinedRoom();
    const int maxPlayers = room.getMaxPlayers();
    // The battle type travels as text in the room property "bt". The parsed result is empty when
    // it can't be read as a type.
    const std::string bt = PhotonHelpers::getStringPropertyFromRoom(&room, "bt");
    const std::optional<int> battleType = RoomProperties::parseBattleType(bt);
    if (maxPlayers < 2 || maxPlayers > 8) {
        // The cloud's value comes from whoever made the room: a match is
        // played by 2 to 8 players only.
        engine::log("FriendsScreenPhoton: the joined room allows %d players, not 2 to 8; it is left", maxPlayers);
    } else if (battleType) {
        // Set before the match is shown, so that later updates and closing children no longer
        // change this screen.
        r.started = true;
        GameScreen* screen = Factory::createGameScreenWithMultiplayController(r.connection, GAMETYPE_FRIENDS_ROOM,
                                                                              *battleType, maxPlayers);
        OnlineScreens::showMatchScreen(this, screen);
        return;
    } else {
        GoogleAnalyticsInterface::sendEventSTATIC("error", "getStringPropertyFromRoom_FAILED", "bt", 0);
    }
    // A room that cannot be played: leave it and list the rooms again.
    r.connection->quitRoomIfExists_ONLY_ROOM();
    // Only the room was left, not the server, so the next listing can use the same connection once
    // the dialog is closed.
    r.state = FS_STATE_WAITING_FOR_ROOMS;
    r.refreshCountdown = -1.f;
    addChildScreen(new ErrorDialog(Localization::getStr("roomremoved")));
}

// --- buttons and keys ----------------------------------------------------------------------------------

void FriendsScreenPhoton::vortButtonPressed_OverrideThis(int id) {
    Record& r = *mRecord;
    // Holds back creating and joining while a join is under way or the connection is lost. Refresh
    // and close work regardless.
    const bool blocked = r.state == FS_STATE_JOINING_ROOM || isLostConnectionShown();
    if (id == BUTTON_REFRESH) {
        showSpinner();
        rebuildSliderWithLoadingPlaceholder();
        // Only the state is set here; the next update with a connected client does the listing.
        r.state = FS_STATE_WAITING_FOR_ROOMS;
    } else if (id == BUTTON_CREATE) {
        if (blocked) return;
        // The list is taken down before the creation screen opens; childScreenClosed_OverrideThis
        // builds it again.
        removeList();
        addChildScreen(new CreateRoomScreenPhoton(r.connection));
    } else if (id == BUTTON_CLOSE) {
        keyBackClicked_OverrideThis();
    } else if (id > BUTTON_ROOM_BASE) {
        // Takes the base off again: button BUTTON_ROOM_BASE + 3 joins the entry with id 3.
        if (!blocked) joinRoom(id - BUTTON_ROOM_BASE);
    }
}

void FriendsScreenPhoton::keyBackClicked_OverrideThis() {
    Record& r = *mRecord;
    // Needed because the destructor keeps the connection when a room is still joined. Leaving here
    // ends the room and the connection when the player goes back.
    if (r.connection && r.connection->isInGameRoom()) r.connection->quitRoomAndServerIfExists();
    closeScreen();
}

void FriendsScreenPhoton::childScreenClosed_OverrideThis(VortScreenBase*) {
    Record& r = *mRecord;
    if (r.started) return;
    // Any closed child leads to a fresh list, since opening the creation screen removed the old
    // one.
    rebuildSliderWithLoadingPlaceholder();
    showSpinner();
    r.state = FS_STATE_WAITING_FOR_ROOMS;
}

// --- for tests ------------------------------------------------------------------------------------------

int FriendsScreenPhoton::getState() const { return mRecord->state; }
const std::vector<SingleSliderViewContainingRooms>& FriendsScreenPhoton::getPages() const { return mRecord->pages; }
VortButton* FriendsScreenPhoton::getCreateButton() const { return mRecord->create; }
VortButton* FriendsScreenPhoton::getRefreshButton() const { return mRecord->refresh; }
VortButton* FriendsScreenPhoton::getCloseButton() const { return mRecord->close; }
// Works because hideSpinner sets the pointer to null.
bool FriendsScreenPhoton::isSpinnerShown() const { return mRecord->spinner != nullptr; }
// Also used by the screen itself, to block buttons and to show the sign only once.
bool FriendsScreenPhoton::isLostConnectionShown() const {
    return mRecord->lostConnection && mRecord->lostConnection->isVisible();
}
std::string FriendsScreenPhoton::getRegionText() const { return mRecord->region ? mRecord->region->getString() : std::string(); }
VortSliderNew* FriendsScreenPhoton::getSlider() const { return mRecord->slider; }

// Skips entries marked as gone, so for a room that came back it finds the new entry. The pointer
// is valid only until the list changes.
const RoomDataPhoton* FriendsScreenPhoton::findRoomEntry(const std::string& roomName) const {
    for (const auto& page : mRecord->pages)
        for (const auto& entry : page.rooms)
            if (entry.kind == RoomDataPhoton::KIND_ROOM && entry.roomName == roomName && !entry.removedLabel)
                return &entry;
    return nullptr;
}
