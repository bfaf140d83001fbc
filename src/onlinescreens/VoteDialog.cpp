/*
 * Builds a column of battle choices at the left edge of the screen, takes one choice from the
 * player and counts votes by player id. The constructor lays out the nodes and queues the
 * slide-in, during which the option buttons are handed to the owner. Once a frame update copies
 * votes from VoteDialogStatic into mVotes, which the counting methods and getVoteWinner read. The
 * owner may be null, so calls to it are guarded. The static members outlive a panel and carry the
 * player count to the next one.
 */
#include "onlinescreens/VoteDialog.h"

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "framework/GoogleAnalyticsInterface.h"
#include "framework/Localization.h"
#include "framework/RandomEngine.h"
#include "framework/VU.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortLayout.h"
#include "match/GameDefinitions.h"
#include "match/GameModel.h"
#include "match/MultiplayController.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "online/VoteDialogStatic.h"

using engine::Size;
using engine::Vec2;

// Written by vortButtonPressed and read when the next panel is built, for the "4vs4" or "2vs2"
// label and the starting state of the toggles.
bool VoteDialog::mWasPreviously8pGame = false;
int VoteDialog::sPlayerCountOfTally = 4;

VoteDialog* VoteDialog::create(GameOverDialogNew* owner, float delay) { return engine::make<VoteDialog>(owner, delay); }

// mDelay has to be set before init_OverrideThis runs, because the slide-in is queued there with
// it.
VoteDialog::VoteDialog(GameOverDialogNew* owner, float delay) : mOwner(owner), mDelay(delay) { init_OverrideThis(); }

// Row 0 hangs at 0.8 of the column's height and row 1 at 0.58. The id less BUTTON_CLASSIC is the
// index into mOptionButtons, which has three entries, so an id must lie between 100 and 102.
engine::Node* VoteDialog::addOption(engine::Node* column, int row, int id, const char* picture,
                                    const std::string& label) {
    // A row hangs from its height, so that each option fills a tile of the
    // column below the title's.
    engine::Node* node = VUU::addNode(column, Vec2(0.5f, 0.8f - 0.22f * static_cast<float>(row)), Vec2(0.5f, 1.f),
                                      Size(0.8f, 0.2f), 10, false, Vec2(0.5f, 0.5f));
    if (engine::Sprite* backing = VUU::addSpriteStreched(node, "ui/flagfilter.png", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f),
                                                         Size(1.f, 1.f), 0))
        backing->setOpacity(200);
    VortButton* button =
        VUU::addVortButton(node, "ui/flagfilter.png", nullptr, this, id, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Size(1.1f, 1.1f), 1);
    // The button's own sprites are invisible: it serves as the touch area, while the backing and
    // the picture are what the player sees.
    if (button) button->setOpacityForSprites(0);
    VUU::addSprite(node, picture, Vec2(0.5f, 0.6f), Vec2(0.5f, 0.5f), Size(0.7f, 0.6f), 5);
    // The tag is how vortButtonPressed finds this label again to turn it green.
    if (engine::Label* text = VUU::addLabel(node, label, Vec2(0.5f, 0.13f), Vec2(0.5f, 0.5f), Size(0.9f, 0.2f), 10))
        text->setTag(LABEL_TAG);
    mOptionButtons[id - BUTTON_CLASSIC] = button;
    return node;
}

void VoteDialog::init_OverrideThis() {
    setContentSize(Size(WIN_WIDTH, WIN_HEIGHT));
    engine::Node* column = VUU::addNode(this, Vec2(0.f, 0.5f), Vec2(0.f, 0.5f), Size(0.12f, 1.f), 0, false,
                                        Vec2(0.f, 0.5f));
    // Without a column no slide-in is queued either, so delayOverCallback does not run and mShown
    // stays false.
    if (!column) return;
    if (VU::isIphoneX()) column->setPositionX(column->getPositionX() + 120.f);
    // Five tiles of a fifth of the height each, with their tops at 1.0, 0.8, 0.6, 0.4 and 0.2,
    // cover the column from top to bottom.
    for (int i = 0; i < 5; ++i)
        VUU::addSpriteStreched(column, "tiles/ui/lattiasininen.png", Vec2(0.5f, 1.f - 0.2f * static_cast<float>(i)),
                               Vec2(0.5f, 1.f), Size(1.f, 0.2f), 0, false, Vec2(0.5f, 1.f));
    if (engine::Label* choose = VUU::addLabel(column, Localization::getStr("choose"), Vec2(0.5f, 0.98f), Vec2(0.5f, 1.f),
                                              Size(0.8f, 0.1f), 20, false, engine::TextHAlignment::CENTER,
                                              Vec2(0.5f, 1.f)))
        VU::throbbingAnim(choose, 1.f, 1.05f, 1.f);
    mOptionNodes[0] = addOption(column, 0, BUTTON_CLASSIC, "ui/classicbattle.png", Localization::getStr("classic"));
    // Just the label depends on the earlier count; a press reports BATTLETYPE_TEAM_2V2 in both
    // cases, with the player count beside it.
    mOptionNodes[1] = addOption(column, 1, BUTTON_TEAM, "ui/teambattle.png", mWasPreviously8pGame ? "4vs4" : "2vs2");

    // The player count: both toggles hidden and off limits.
    engine::Node* count = VUU::addNode(column, Vec2(0.5f, 0.8f - 0.22f * 3.f), Vec2(0.5f, 1.f), Size(0.8f, 0.2f), 10,
                                       false, Vec2(0.5f, 0.5f));
    // Index 2 stays null, so a vote of 2 is counted but shows no "+1", while a vote of 3 rises
    // from this node.
    mOptionNodes[3] = count;
    m4pToggle = VUU::addVortButton(count, "common/slot.png", "common/slottap.png", this, BUTTON_4P, Vec2(0.25f, 0.5f),
                                   Vec2(0.5f, 0.5f), Size(0.45f, 0.8f), 1);
    m8pToggle = VUU::addVortButton(count, "common/slot.png", "common/slottap.png", this, BUTTON_8P, Vec2(0.75f, 0.5f),
                                   Vec2(0.5f, 0.5f), Size(0.45f, 0.8f), 1);
    for (VortButton* toggle : {m4pToggle, m8pToggle}) {
        if (!toggle) continue;
        toggle->setToggleButton(true);
        toggle->setVisible(false);
        toggle->setEnabled(false);
        toggle->addButtonIconTextToCenter(toggle == m4pToggle ? "4p" : "8p", FONTSIZE::SIZE_3, Vec2(0.5f, 0.5f), 0.8f,
                                          0.8f);
    }
    // The states matter even though the toggles are hidden: vortButtonPressed reads the 4p toggle
    // to report 4 or 8 players.
    if (m4pToggle) m4pToggle->setToggleState(!mWasPreviously8pGame);
    if (m8pToggle) m8pToggle->setToggleState(mWasPreviously8pGame);

    // In from the left.
    const Vec2 place = getPosition();
    // The final place is read before the shift, so that MoveTo can bring the panel back to it. The
    // callback sits between the delay and the half-second move, so the buttons are registered as
    // the slide begins.
    setPosition(Vec2(place.x - 0.5f * WIN_WIDTH, place.y));
    runAction(engine::Sequence::create(engine::DelayTime::create(mDelay),
                                       engine::CallFunc::create([this] { delayOverCallback(); }),
                                       engine::MoveTo::create(0.5f, place)));
}

// Skips empty entries, such as index 2 or buttons a press has already removed. mShown becomes true
// even without an owner.
void VoteDialog::delayOverCallback() {
    for (VortButton* button : mOptionButtons) {
        if (!button || !mOwner) continue;
        mOwner->addButtonForMoga(button);
        mOwner->setNextFreeMogaIndexForButton(button);
    }
    if (mOwner) mOwner->voteDialogShowingCallback();
    mShown = true;
}

// The player count toggles are refused in every state; the other buttons follow the owner's
// ignoreEvents, and without an owner they can be pressed.
bool VoteDialog::vortButtonPressable(int id) {
    if (id == BUTTON_4P || id == BUTTON_8P) return false;
    return !mOwner || !mOwner->ignoreEvents();
}

void VoteDialog::update(float) {
    for (int id = 1; id <= 4; ++id) {
        const int vote = VoteDialogStatic::getVoteForPlayerId(id, true);
        if (vote == VoteDialogStatic::NO_VOTE) continue;
        engine::log("----- Vote found from player id: %d, vote: %d", id, vote);
        // The vote is stored before its range is checked, so a value outside 0 to 3 still raises
        // the total number of votes but belongs to no option.
        mVotes[id - 1] = vote;
        engine::Node* node = vote >= 0 && vote < OPTIONS ? mOptionNodes[vote] : nullptr;
        if (!node) continue;
        if (engine::Label* plus = VUU::addLabel(node, "+1", Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), FONTSIZE::SIZE_5, 1000)) {
            // Fading and rising take one second together, and a second action removes the label
            // after that same second. Each vote gets its own label, so several can rise at once.
            plus->runAction(engine::Spawn::create(engine::FadeOut::create(1.f),
                                                  engine::MoveBy::create(1.f, Vec2(0.f, WIN_HEIGHT * 0.1f))));
            plus->runAction(engine::Sequence::create(engine::DelayTime::create(1.f), engine::RemoveSelf::create()));
        }
    }
}

void VoteDialog::vortButtonPressed(int id) {
    if (id != BUTTON_CLASSIC && id != BUTTON_TEAM) {
        // Other ids choose nothing and leave the option buttons in place; id 102, for example, is
        // reported as "fail_id_2".
        GoogleAnalyticsInterface::sendEventSTATIC("vote", "votefailed", "fail_id_" + std::to_string(id - 100), 1);
        return;
    }
    engine::Node* node = mOptionNodes[id - BUTTON_CLASSIC];
    if (node) {
        // The current scale is kept so that the pulse ends where it began.
        const float scale = node->getScale();
        node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, scale * 1.2f),
                                                 engine::ScaleTo::create(0.05f, scale)));
        if (engine::Node* label = node->getChildByTag(LABEL_TAG)) label->setColor(engine::Color3B(0, 255, 0));
    }
    // The toggle was set from mWasPreviously8pGame when the panel was built, so the count carries
    // over from panel to panel.
    const bool fourPlayers = m4pToggle && m4pToggle->getToggleState();
    mWasPreviously8pGame = !fourPlayers;
    if (mOwner) mOwner->playerVotedCallback(id == BUTTON_CLASSIC ? BATTLETYPE_CLASSIC : BATTLETYPE_TEAM_2V2,
                                            fourPlayers ? 4 : 8);
    disableVoteButtons();
}

// Each button leaves the gamepad navigation while its pointer is still valid, and only then its
// parent. Clearing the entry, reached through the reference, makes a second call harmless.
void VoteDialog::disableVoteButtons() {
    for (VortButton*& button : mOptionButtons) {
        if (!button) continue;
        if (mOwner) mOwner->removeButtonFromMoga(button);
        button->removeFromParent();
        button = nullptr;
    }
}

// Votes of {0, -1, 2, 0} give 3, as -1 marks a player without a vote.
int VoteDialog::getTotalAmountOfVotesReceived() const {
    int n = 0;
    for (int vote : mVotes)
        if (vote != -1) ++n;
    return n;
}

int VoteDialog::getTotalVotesForOption(int option) const {
    int n = 0;
    for (int vote : mVotes)
        if (vote == option) ++n;
    return n;
}

// A single-player game needs no controller to count as master; in other modes a missing controller
// means false.
bool VoteDialog::isThisDeviceMaster() const {
    GameModel* model = mOwner ? mOwner->getGameModel() : nullptr;
    if (!model) return false;
    if (model->getGameMode() == GAMEMODE_SINGLEPLAYER) return true;
    MultiplayController* controller = model->getMultiplayController();
    return controller && controller->isThisDeviceMaster();
}

// Acts on the shared store; the votes already copied into this panel's mVotes are not touched.
void VoteDialog::resetVotes() { VoteDialogStatic::resetVotes(); }

// Without a controller or a player of our own, nothing is recorded or sent. Otherwise our vote
// goes into mVotes at once, without waiting for update to read it from the store.
void VoteDialog::sendVoteToOthers(int vote) {
    GameModel* model = mOwner ? mOwner->getGameModel() : nullptr;
    MultiplayController* controller = model ? model->getMultiplayController() : nullptr;
    if (!controller || !model->getOurPlayer()) return;
    const int playerId = model->getPlayerNo();
    if (playerId >= 1 && playerId <= 4) mVotes[playerId - 1] = vote;
    engine::log("----- Sending vote to others! Vote: %d, playerId: %d", vote, playerId);
    controller->sendVoteToOthers(vote);
    VoteDialogStatic::voteReceived(playerId, vote);
}

// Because best starts at -1, option 0 enters the list even with no votes, so tied is never empty
// when the index is drawn. Votes of {0, 2, 2, -1} leave only option 2; with no votes, the four
// options are drawn from equally.
int VoteDialog::getVoteWinner() {
    int best = -1;
    std::vector<int> tied;
    for (int option = 0; option < OPTIONS; ++option) {
        const int votes = getTotalVotesForOption(option);
        if (votes > best) {
            best = votes;
            tied.clear();
        }
        if (votes == best) tied.push_back(option);
    }
    const int option = tied[static_cast<size_t>(RandomEngine::randomInt(0, static_cast<int>(tied.size()) - 1))];
    // Options 0 and 3 both return BATTLETYPE_CLASSIC, so this count is what tells them apart. The
    // caller has to read it after the call.
    sPlayerCountOfTally = option == 3 ? 8 : 4;
    const bool tournament = mOwner && mOwner->isTournament();
    switch (option) {
        case 1: return BATTLETYPE_TERRITORY;
        // A tournament has no team battle, so a win for that option becomes classic.
        case 2: return tournament ? BATTLETYPE_CLASSIC : BATTLETYPE_TEAM_2V2;
        default: return BATTLETYPE_CLASSIC;
    }
}
