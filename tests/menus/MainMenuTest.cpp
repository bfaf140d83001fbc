// The plain main menu driven headless: the games-started count, the
// theme-pack offer, the name input, the cloud-save refresh, the version
// check's timing, the back key and the buttons that open dialogs.
#include "commonscreens/ExitDialog.h"
#include "match/Factory.h"
#include "engine/Clock.h"
#include "menus/SeasonalStoreDialog.h"
#include "tests/menus/MenuFixture.h"

namespace menutest {
namespace {

using MainMenuTest = MenuTest;

// Read from the current profile at each call, so a test takes the value first and compares growth
// instead of relying on a fixed start count.
int gamesStarted() { return PlayerData::getInstance()->getProperty(PD::TIMES_GAME_STARTED); }

TEST_F(MainMenuTest, GamesStartedGrowsByOnePerProcessHoweverManyMenusAndStarts) {
    // Taken before openMenu, which already runs one frame; read any later, the first menu's own
    // count could be part of it.
    const int before = gamesStarted();
    MainMenu* menu = openMenu();
    frames(5);
    EXPECT_EQ(gamesStarted(), before + 1);
    // More menus, a multiplayer and a campaign press: still one per process.
    menu = openMenu();
    frames(3);
    menu->vortButtonPressed(MainMenu::BUTTON_MULTIPLAYER);
    // This press goes to a third, newly built menu, so the count is held against three menus and
    // two start buttons.
    openMenu()->vortButtonPressed(MainMenu::BUTTON_SINGLEPLAYER);
    frames(3);
    EXPECT_EQ(gamesStarted(), before + 1);
    // A new process counts again.
    MainMenu::resetProcessStateForTests();
    // Only the menu's process state was reset. The profile lives on, so the count goes from before
    // + 1 to before + 2 and does not start over.
    openMenu();
    frames(2);
    EXPECT_EQ(gamesStarted(), before + 2);
}

TEST_F(MainMenuTest, OfferedPackIsTheFirstOfTheOrderNotOwned) {
    // The expected order is written out here and does not follow the pack numbers: 1 comes between
    // 8 and 7. A change to the menu's order has to be made both here and in the unlock list below.
    const std::array<int, 12> order = {18, 17, 16, 12, 8, 1, 7, 2, 6, 3, 4, 5};
    EXPECT_EQ(MainMenu::themePackOfferOrder(), order);
    PlayerData* p = profile();
    // Unlocking in the offer's order moves the offer one pack on each time.
    const std::vector<std::pair<int, void (PlayerData::*)()>> unlocks = {
        {18, &PlayerData::unlockVdPack},       {17, &PlayerData::unlockXmasPack2016},
        {16, &PlayerData::unlockMedievalPack}, {12, &PlayerData::unlockRobotPack},
        {8, &PlayerData::unlockHorrorPack},    {1, &PlayerData::unlockHalloweenPack},
        {7, &PlayerData::unlockSportsPack},    {2, &PlayerData::unlockArmyPack},
        {6, &PlayerData::unlockCampaignPack},  {3, &PlayerData::unlockXmasPack},
        {4, &PlayerData::unlockSnowmanPack},   {5, &PlayerData::unlockOrcPack},
    };
    // The unlocks add up on one profile. With nothing owned the offer is 18; once 18 is unlocked
    // it must be 17, and so on to 5. Each offer is checked before its own unlock, so a pack
    // skipped or offered twice fails at its number.
    for (const auto& [pack, unlock] : unlocks) {
        SCOPED_TRACE(pack);
        EXPECT_EQ(MainMenu::chooseOfferedThemePack(), pack);
        (p->*unlock)();
    }
    EXPECT_EQ(MainMenu::chooseOfferedThemePack(), MainMenu::NO_PACK_TO_OFFER);
}

TEST_F(MainMenuTest, OfferButtonOpensThePackAndNoButtonOnceAllAreOwned) {
    MainMenu* menu = openMenu();
    // The profile is fresh, so the offer is the first pack of the order. The assertion stops the
    // test here, as the dialog's theme below is compared with the same number.
    ASSERT_EQ(menu->getOfferedPack(), 18);
    ASSERT_NE(menu->getButton(MainMenu::BUTTON_THEME_PACK), nullptr);
    menu->vortButtonPressed(MainMenu::BUTTON_THEME_PACK);
    auto* offer = childOf<SeasonalStoreDialog>(menu);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getTheme(), 18);

    PlayerData* p = profile();
    // The braces deduce to one initializer list, so each entry must have the same member pointer
    // type. The order does not matter here, as only the state with all twelve owned is looked at.
    for (auto unlock : {&PlayerData::unlockVdPack, &PlayerData::unlockXmasPack2016, &PlayerData::unlockMedievalPack,
                        &PlayerData::unlockRobotPack, &PlayerData::unlockHorrorPack, &PlayerData::unlockHalloweenPack,
                        &PlayerData::unlockSportsPack, &PlayerData::unlockArmyPack, &PlayerData::unlockCampaignPack,
                        &PlayerData::unlockXmasPack, &PlayerData::unlockSnowmanPack, &PlayerData::unlockOrcPack})
        (p->*unlock)();
    // Built after the unlocks, so it chooses its offer from a profile that owns all the packs; the
    // first menu chose while none was owned.
    MainMenu* owned = openMenu();
    EXPECT_EQ(owned->getOfferedPack(), MainMenu::NO_PACK_TO_OFFER);
    EXPECT_EQ(owned->getButton(MainMenu::BUTTON_THEME_PACK), nullptr);
}

TEST_F(MainMenuTest, NameInputStoresTheAnswerAnEmptyOneAsPlayerAndAFailedOneNothing) {
    MainMenu* menu = openMenu();
    // Saved after the menu was built: finding "Ann" as the initial text below shows that the input
    // starts from the profile's present name.
    profile()->savePlayerName("Ann");
    InputHelper* input = InputHelper::getInstance();

    tap(menu->getButton(MainMenu::BUTTON_NAME));
    EXPECT_EQ(hostCalls("askForUserInput"), 1u);
    EXPECT_EQ(input->getInitialText(), "Ann");
    // The scripted host only records the request, so the test plays the host's answer itself: a
    // success flag, then the text. With false the text is dropped and "Ann" stays.
    input->dataReceivedImpl(false, "Zed");
    frames(3);
    EXPECT_EQ(profile()->getPlayerName(), "Ann");

    menu->vortButtonPressed(MainMenu::BUTTON_NAME);
    input->dataReceivedImpl(true, "Bob");
    frames(3);
    EXPECT_EQ(profile()->getPlayerName(), "Bob");
    ASSERT_NE(menu->getNameLabel(), nullptr);
    EXPECT_EQ(menu->getNameLabel()->getString(), "Bob");

    menu->vortButtonPressed(MainMenu::BUTTON_NAME);
    // An empty text with a success flag counts as an answer, unlike the failed one above: it
    // replaces "Bob" with the default name.
    input->dataReceivedImpl(true, "");
    frames(3);
    EXPECT_EQ(profile()->getPlayerName(), "Player");
}

TEST_F(MainMenuTest, CloudSaveLoadRebuildsTheMenuOnceNoDialogIsOpen) {
    MainMenu* menu = openMenu();
    menu->vortButtonPressed(MainMenu::BUTTON_SETTINGS);
    ASSERT_NE(childOf<Settings>(menu), nullptr);
    // Plays a finished load while the settings are open. The menu must stay and the code must
    // still be 0 five frames later, so the load waits for the dialog to close and is not lost.
    SavedGames::lastStatusCode = 0;
    frames(5);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), menu);
    EXPECT_EQ(SavedGames::lastStatusCode, 0);

    menu->getChildScreen()->closeScreen();
    frames(40);
    // The rebuild uses the status up. From here the old menu is only compared by address, since
    // another one has taken its place.
    EXPECT_EQ(SavedGames::lastStatusCode, SavedGames::NO_STATUS);
    auto* fresh = dynamic_cast<MainMenu*>(VortScene::getTopmostVortScreen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, menu);
}

TEST_F(MainMenuTest, VersionFileIsNeverAskedWithinTheFirstHour) {
    MainMenu* menu = openMenu();
    frames(3);
    EXPECT_LE(VersionCheck::getInstance()->getPendingRequestId(), 0);
    // The first-frame work runs again after a return to the foreground, but
    // the hour is counted from the checker's start.
    engine::Clock::advance(59LL * 60 * 1000);
    // 59 minutes have been added, just short of the hour, so running the first-frame work again
    // must still send no request.
    menu->applicationWillEnterForeground();
    frames(2);
    EXPECT_LE(VersionCheck::getInstance()->getPendingRequestId(), 0);
    EXPECT_GT(MainMenu::getFirstFrameCounter(), 0);

    // 59 + 2 makes 61 minutes, past the hour, yet plain frames send nothing. The fixture's frame
    // listener only moves the clock when the driver's time is ahead of it, so after these jumps
    // the frames add nothing.
    engine::Clock::advance(2LL * 60 * 1000);
    frames(2);
    EXPECT_LE(VersionCheck::getInstance()->getPendingRequestId(), 0) << "only the first frame asks";
    menu->applicationWillEnterForeground();
    frames(1);
    EXPECT_GT(VersionCheck::getInstance()->getPendingRequestId(), 0);
}

TEST_F(MainMenuTest, BackKeyHandsTheExitToTheHostOrAsksToQuit) {
    MainMenu* menu = openMenu();
    menu->keyBackClicked_OverrideThis();
    EXPECT_NE(childOf<ExitDialog>(menu), nullptr);
    menu->getChildScreen()->closeScreen();
    // The first dialog has to be gone by now, or the check below for no child screen would find
    // it.
    frames(40);

    // Until now the command had no scripted answer and got an empty string, which led to the
    // dialog. With "1" the exit goes to the publisher's SDK and no dialog opens.
    sdkAnswers["isCallbackThirdExit"] = "1";
    menu->vortButtonPressed(MainMenu::BUTTON_EXIT);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_EQ(std::count(sdkCommands.begin(), sdkCommands.end(), "CallbackThirdExit"), 1);
}

TEST_F(MainMenuTest, ButtonsOpenTheirScreensAndTheGamesService) {
    MainMenu* menu = openMenu();
    tap(menu->getButton(MainMenu::BUTTON_SETTINGS));
    EXPECT_NE(childOf<Settings>(menu), nullptr);
    menu->getChildScreen()->closeScreen();
    frames(40);

    menu->vortButtonPressed(MainMenu::BUTTON_LEADERBOARDS);
    menu->vortButtonPressed(MainMenu::BUTTON_ACHIEVEMENTS);
    EXPECT_EQ(hostCalls("showLeaderboards"), 1u);
    EXPECT_EQ(hostCalls("showAchievements"), 1u);
    signedIn = true;
    menu->vortButtonPressed(MainMenu::BUTTON_GAMES_SERVICE_LOGIN);
    // The host's calls are counted over the whole test, so the signed-in press, which must add
    // none, comes before the one that signs in.
    EXPECT_EQ(hostCalls("gameServicesSignIn"), 0u);
    signedIn = false;
    menu->vortButtonPressed(MainMenu::BUTTON_GAMES_SERVICE_LOGIN);
    EXPECT_EQ(hostCalls("gameServicesSignIn"), 1u);
    // The friends button opens the friends dialog; an unknown id opens nothing.
    menu->vortButtonPressed(MainMenu::BUTTON_FRIENDS);
    ASSERT_NE(menu->getChildScreen(), nullptr);
    EXPECT_TRUE(Factory::isInviteFriendsDialog(menu->getChildScreen()));
    menu->getChildScreen()->closeScreen();
    // Lets the friends dialog go first; otherwise the unknown id below would seem to have opened a
    // screen.
    frames(40);
    menu->vortButtonPressed(9999);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
}

}  // namespace
}  // namespace menutest
