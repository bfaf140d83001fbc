// The stops of the tour (TourAutopilot.h), in the order a new player might
// take them, each from the main menu by its buttons.
#include "app/AutoPlaySession.h"
#include "app/CampaignMapAutopilot.h"
#include "app/TourSteps.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "campaignscreens/CampaignShop.h"
#include "campaignscreens/WorldScreen.h"
#include "match/GameModel.h"
#include "matchscreen/GameScreen.h"
#include "onlinescreens/FriendsScreenPhoton.h"
#include "onlinescreens/GameOverDialogNew.h"
#include "onlinescreens/VoteDialog.h"
#include "menus/OnlyTutorialScreen.h"
#include "publisherscreens/OmbraFriendsListDialog.h"
#include "publisherscreens/OmbraMainMenu.h"
#include "publisherscreens/OmbraSettings.h"
#include "publisherscreens/PlayerInfoAndRecord.h"
#include "wardrobescreens/CustomizeDialog.h"

namespace tour {

namespace {

constexpr const char* kMenu = "OmbraMainMenu";

Step fromMenu(int button, const std::string& what) { return press(kMenu, button, what); }

// The training lobby's vote: the classic battle on the vote panel, tapped
// once the panel has slid in.
Step voteInLobby() {
    return {"a vote on the training lobby's panel", [] {
                GameScreen* screen = GameScreen::getInstance();
                auto* lobby = screen ? dynamic_cast<GameOverDialogNew*>(screen->getChildScreen()) : nullptr;
                VoteDialog* vote = lobby ? lobby->getVoteDialog() : nullptr;
                if (!vote || !vote->isVoteDialogShown() || vote->getNumberOfRunningActions() != 0) return false;
                VortButton* option = vote->getOptionButton(0);
                if (!option || !option->getParent()) return false;
                takeShot("training-vote");
                autoplay::tapButton(option);
                return true;
            }};
}

// The lobby before the first match: its picture once it stands.
Step lobbyShot() {
    return {"the training lobby", [] {
                GameScreen* screen = GameScreen::getInstance();
                auto* lobby = screen ? dynamic_cast<GameOverDialogNew*>(screen->getChildScreen()) : nullptr;
                if (!lobby || !settledScreen()) return false;
                takeShot("training-lobby");
                return true;
            }};
}

Step shotNow(const std::string& name) {
    return {"a picture", [name] {
                takeShot(name);
                return true;
            }};
}

// The match screen up and its match running for a moment.
Step matchShot(const std::string& name, float seconds) {
    return {"the match running", [name, seconds] {
                GameScreen* screen = GameScreen::getInstance();
                GameModel* model = screen ? screen->getGameModel() : nullptr;
                if (!model || model->getGameState() != GAMESTATE_RUNNING || model->getTimeElapsed() < seconds)
                    return false;
                takeShot(name);
                return true;
            },
            30 * 120};
}

// Two levels from the world map with the campaign's map autopilot: it taps
// the next level's node, plays the level, takes the results and goes back
// to the map; pictures of the level running and of its results on the way.
Step twoLevels() {
    struct Run {
        engine::RefPtr<CampaignMapAutopilot> pilot;
        int levelShots = 0;
        int resultShots = 0;
    };
    auto run = std::make_shared<Run>();
    return {"a level, its results and the next level from the world map",
            [run] {
                if (!run->pilot) {
                    autoplay::Options options;
                    options.mode = "campaign";
                    run->pilot = engine::RefPtr<CampaignMapAutopilot>(engine::make<CampaignMapAutopilot>(options));
                    VortScene::getInstance()->addChild(run->pilot.get());
                }
                CampaignMapAutopilot* pilot = run->pilot.get();
                const std::string on = deepestName();
                if (pilot->getPhase() == CampaignMapAutopilot::IN_LEVEL && run->levelShots <= run->resultShots) {
                    GameScreen* screen = GameScreen::getInstance();
                    GameModel* model = screen ? screen->getGameModel() : nullptr;
                    if (model && model->getGameState() == GAMESTATE_RUNNING && model->getTimeElapsed() > 4.f &&
                        !screen->getChildScreen()) {
                        takeShot("campaign-level-" + std::to_string(++run->levelShots));
                    }
                }
                if (on == "SingleplayGameOverDialog" && run->resultShots < run->levelShots && settledScreen())
                    takeShot("campaign-results-" + std::to_string(++run->resultShots));
                if (pilot->getLevelsCompleted() >= 2 && pilot->getPhase() == CampaignMapAutopilot::ON_MAP &&
                    on == "WorldScreen" && settledScreen()) {
                    pilot->removeFromParent();
                    run->pilot = nullptr;
                    return true;
                }
                return false;
            },
            30 * 60 * 8};
}

Step worldButton(int id, const std::string& what) { return press("WorldScreen", id, what); }
// The map's buttons that it shows only at times.
Step worldButtonIfShown(int id, const std::string& what, int dependent) {
    return pressIfShown("WorldScreen", id, what, dependent);
}

}  // namespace

std::vector<Stop> allStops() {
    std::vector<Stop> stops;
    // On a fresh profile the training entry's match is the scripted
    // tutorial (until a first level, kill or online round).
    stops.push_back({"tutorial",
                     {fromMenu(OmbraMainMenu::BUTTON_TRAINING, "the training entry"),
                      shotOf("OnlyTutorialScreen", "how-to-play"),
                      press("OnlyTutorialScreen", OnlyTutorialScreen::BUTTON_OK, "start"),
                      matchShot("tutorial-match", 4.f), playMatchFor(8.f)}});
    // The settings and what they open: the guide's pages, the controls, the
    // redeem codes.
    stops.push_back({"settings",
                     {fromMenu(OmbraMainMenu::BUTTON_SETTINGS, "the settings button"),
                      shotOf("OmbraSettings", "settings"),
                      press("OmbraSettings", OmbraSettings::BUTTON_GUIDE, "the guide button"),
                      shotOf("OnlyTutorialScreen", "help"), backKeyOn("OnlyTutorialScreen"),
                      press("OmbraSettings", OmbraSettings::BUTTON_CONTROLS, "the controls button"),
                      shotOf("ControllerDialog", "controls"), backKeyOn("ControllerDialog"),
                      press("OmbraSettings", OmbraSettings::BUTTON_REDEEM, "the redeem button"),
                      shotOf("RedeemDialog", "redeem-codes")}});
    // The quick battles over the cloud: the search, a few seconds of the
    // round it finds, the pause menu's way out.
    stops.push_back({"quick match",
                     {fromMenu(OmbraMainMenu::BUTTON_CLASSIC, "the classic battle"),
                      shotOf("SearchingQuickGameDialogPhoton", "quick-match-search"), matchShot("quick-match", 3.f),
                      playMatchFor(6.f)},
                     true});
    stops.push_back({"team match",
                     {fromMenu(OmbraMainMenu::BUTTON_TEAM, "the team battle"),
                      shotOf("SearchingQuickGameDialogPhoton", "team-match-search"), matchShot("team-match", 3.f)},
                     true});
    // The world map: two levels with their results, the gem inventory and
    // its shop, today's reward, the level pack, help, both quest maps.
    stops.push_back({"campaign",
                     {fromMenu(OmbraMainMenu::BUTTON_CAMPAIGN, "the campaign entry"),
                      shotOf("WorldScreen", "world-map", 30 * 60), twoLevels(),
                      worldButton(WorldScreen::BUTTON_INVENTORY, "the gem inventory"),
                      shotOf("CampaignShop", "gem-inventory"),
                      press("CampaignShop", CampaignShop::BUTTON_BUY_GEMS, "buy gems"), shotOf("BuyGemsDialog", "gem-shop"),
                      backKeyOn("BuyGemsDialog"),
                      // The gold-bar screen closes as it opens in this edition.
                      press("CampaignShop", CampaignShop::BUTTON_GOLD_BARS, "gold bars"), waitFor("CampaignShop"),
                      press("CampaignShop", CampaignShop::BUTTON_MAP, "the map button"),
                      worldButtonIfShown(WorldScreen::BUTTON_TODAY_REWARD, "today's reward", 2),
                      shotOf("ombraTodayReward", "daily-reward"), backKeyOn("ombraTodayReward"),
                      worldButtonIfShown(WorldScreen::BUTTON_NECESSARY, "the level pack", 2),
                      shotOf("OmbraNecessaryGiftBagView", "level-pack-shop"), backKeyOn("OmbraNecessaryGiftBagView"),
                      worldButtonIfShown(WorldScreen::BUTTON_HELP, "the help button", 2),
                      shotOf("OnlyTutorialScreen", "campaign-help"), backKeyOn("OnlyTutorialScreen"),
                      worldButton(WorldScreen::BUTTON_ROBOT_QUEST, "the robot quest"),
                      shotOf("QuestScreen", "robot-quest-map"), press("QuestScreen", 1, "back to the world map"),
                      worldButtonIfShown(WorldScreen::BUTTON_MEDIEVAL_QUEST, "the medieval quest", 1),
                      shotOf("QuestScreen", "medieval-quest-map")}});
    // Training once a level is won: the lobby, its vote, the match to its
    // end screen.
    stops.push_back({"training",
                     {fromMenu(OmbraMainMenu::BUTTON_TRAINING, "the training entry"),
                      press("OnlyTutorialScreen", OnlyTutorialScreen::BUTTON_OK, "start"), lobbyShot(), voteInLobby(),
                      matchShot("training-match", 5.f), playMatchToEndScreen(), shotNow("training-end-screen")}});
    stops.push_back({"wardrobe",
                     {fromMenu(OmbraMainMenu::BUTTON_WARDROBE, "the wardrobe button"),
                      shotOf("CustomizeDialog", "wardrobe"),
                      // The coin screen closes as it opens in this edition.
                      press("CustomizeDialog", CustomizeDialog::BUTTON_COINS, "the coins button"),
                      waitFor("CustomizeDialog")}});
    stops.push_back({"player info and record",
                     {fromMenu(OmbraMainMenu::BUTTON_NAME, "the player's name"),
                      shotOf("PlayerInfoAndRecord", "player-info"),
                      press("PlayerInfoAndRecord", PlayerInfoAndRecord::BUTTON_RECORD_TAB, "the record tab"),
                      shotOf("PlayerInfoAndRecord", "statistics")}});
    stops.push_back({"sign-in calendar",
                     {fromMenu(OmbraMainMenu::BUTTON_SIGN_IN, "the calendar button"),
                      shotOf("Ombrasigned", "calendar")}});
    stops.push_back({"friends",
                     {fromMenu(OmbraMainMenu::BUTTON_FRIENDS_RANKING, "the friends ranking"),
                      shotOf("OmbraFriendsListDialog", "friends-ranking"),
                      press("OmbraFriendsListDialog", OmbraFriendsListDialog::BUTTON_CLOSE, "its close button"),
                      fromMenu(OmbraMainMenu::BUTTON_FRIENDS, "the friends button"),
                      shotOf("InviteFriendsDialog", "friends")}});
    // The chip button comes with a chip event of the game server.
    stops.push_back({"chips",
                     {pressIfShown(kMenu, OmbraMainMenu::BUTTON_CHIP, "the chip button", 1), shotOf("OmbraChipDialog", "chips")}});
    return stops;
}

std::vector<std::string> unreachedScreens() {
    return {"the multiplayer mode menu, the battle-type menu, the tournament and the room browser (the edition's "
            "main menu has no button for them; its classic and team entries start the search straight)",
            "the language screen (the edition's settings have no language button; the studio's is disabled)",
            "the medieval quest map, and the world map's help, level-pack and today's-reward screens (the map "
            "hides their buttons in this edition)",
            "the daily reward boxes, the shop hub and the statistics pages (buttons of the studio's main menu, "
            "which this edition does not show)"};
}

}  // namespace tour
