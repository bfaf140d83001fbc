// The customisation screen driven through its buttons and its item grids:
// the price line, buying (reported, stored, worn only after OK), the pack
// offers, putting a kind back, stored values out of range, the cloud-load
// rebuild, the random character, the event reward and the share picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "framework/Localization.h"
#include "host/ScriptableHost.h"
#include "menus/GetMoreCoins.h"
#include "menus/SeasonalStoreDialog.h"
#include "tests/wardrobe/WardrobeScreenFixture.h"
#include "wardrobe/Catalogue.h"
#include "wardrobescreens/CustomizeItemsDialog.h"
#include "wardrobescreens/HairColorDialog.h"
#include "wardrobe/OmbraActivityData.h"

namespace wardrobetest {
namespace {

using L = CustomizeSliderListener;

// Catalogue items the tests pick (see the catalogue tables).
constexpr int kHatFez = 4;          // 3000 coins, no pack
constexpr int kFaceTwo = 1;         // 1000 coins, no pack
constexpr int kHatArmy = 20;        // army pack
constexpr int kFaceOrc = 43;        // orc pack
constexpr int kFaceRobot = 86;      // robot pack
constexpr int kHatFreeLocked = 16;  // locked, 0 coins, no pack
// Counterpart of the hat above: locked, yet it adds nothing to the price, so a choice of both
// still leaves the screen with nothing to buy.
constexpr int kBodyFreeLocked = 19;

// The helpers act through the screen's own buttons and grids, so a choice takes the same path as a
// player's and the tests then read the result from the screen's variables, the stored data and the
// recorded reports.
class CustomizeDialogTest : public WardrobeScreenTest {
protected:
    // A choice in the kind's grid, opened from the kind's button.
    void choose(CustomizeDialog* screen, int button, int id) {
        // The tap has to come first: the grid looked up next exists only as a child of the screen
        // once the kind's button has opened it.
        tap(screen->getButton(button));
        auto* grid = childOf<CustomizeItemsDialog>(screen);
        ASSERT_NE(grid, nullptr) << "grid of button " << button;
        grid->vortButtonPressed(id);
        // Gives the grid time to close after the choice. A grid still open would remain the
        // screen's child, and the next choose() could find that old grid instead of its own.
        driver.step(20);
        ASSERT_EQ(screen->getChildScreen(), nullptr);
    }
    static std::string priceText(CustomizeDialog* screen) {
        engine::Label* label = screen->getVariables()->priceLabel;
        // A missing label reads as an empty text, so a price comparison then fails as an ordinary
        // mismatch instead of crashing on a null pointer.
        return label ? label->getString() : std::string();
    }
};

TEST_F(CustomizeDialogTest, OnlyOwnedItemsNeedNothingAndOkSavesAtOnce) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    EXPECT_TRUE(s->nothingToBuy);
    EXPECT_FALSE(shown(s->buyButton));
    EXPECT_FALSE(shown(s->priceLabel));
    EXPECT_FALSE(shown(s->coinIcon));
    EXPECT_EQ(s->buyLabel->getString(), Localization::getStr("shareshare"));
    // The accessories are the last kind, so the bound is inclusive. Not each kind needs to have a
    // cancel button, hence the null check before asking whether it is shown.
    for (int kind = 0; kind <= ITEMTYPE_ACCESSORIES; ++kind)
        if (s->cancelButtons[kind]) {
            EXPECT_FALSE(shown(s->cancelButtons[kind])) << kind;
        }
    // Nothing changed: the unlocked items are asked for again.
    EXPECT_EQ(reports()->decorateRequests(), 1);

    tap(screen->getButton(CustomizeDialog::BUTTON_OK));
    driver.step(20);
    EXPECT_EQ(reports()->activeCostumeUploads(), 1);
    // From a menu the edition's main menu is built anew.
    EXPECT_NE(VortScene::getTopmostVortScreen(), menu);
    // Together with the check before it, this shows that the top screen is again a main menu but a
    // different object from the one the wardrobe was opened over.
    EXPECT_NE(dynamic_cast<MainMenu*>(VortScene::getTopmostVortScreen()), nullptr);
}

TEST_F(CustomizeDialogTest, AGuestAccountHasNoShareLabel) {
    // The account type has to be set before the wardrobe opens, because the label is checked
    // straight after opening with no refresh in between.
    profile()->setOnlineAccountType(4);
    CustomizeDialog* screen = openWardrobe();
    EXPECT_FALSE(shown(screen->getVariables()->buyLabel));
}

// Both ways of opening run in one test over the same menu. Nothing is bought in the first pass, so
// the hat is still locked and the second pass starts from the same state.
TEST_F(CustomizeDialogTest, ALockedHatThatCoinsDoNotCover) {
    for (bool fromMatch : {false, true}) {
        SCOPED_TRACE(fromMatch ? "opened from a match" : "opened from the menu");
        // modifyCoins takes a difference, not a total. Passing the wanted amount minus the current
        // one lands on exactly 2000 whatever the profile held, which is 1000 short of the hat's
        // 3000.
        profile()->modifyCoins(2000 - profile()->getCoins(), true);
        CustomizeDialog* screen = openWardrobe(fromMatch, false);
        CustomizeDialogVariables* s = screen->getVariables();
        choose(screen, CustomizeDialog::BUTTON_HATS, kHatFez);
        EXPECT_EQ(priceText(screen), "3000");
        EXPECT_TRUE(shown(s->priceLabel));
        EXPECT_TRUE(shown(s->coinIcon));
        EXPECT_TRUE(shown(s->buyButton));
        EXPECT_TRUE(shown(s->cancelButtons[ITEMTYPE_HATS]));
        EXPECT_FALSE(s->nothingToBuy);

        // OK refuses: the buy button throbs and the error sound plays.
        tap(screen->getButton(CustomizeDialog::BUTTON_OK));
        driver.step();
        EXPECT_GT(s->buyButton->getNumberOfRunningActions(), 0u);
        // The count of played sounds runs on across the passes: one refusal in the menu pass, then
        // a second one in the match pass.
        EXPECT_EQ(played(SOUND_CURSE), fromMatch ? 2u : 1u);
        EXPECT_EQ(menu->getChildScreen(), screen);
        EXPECT_EQ(HATS::getActiveHat(), 0);

        driver.step(20);
        // The capture starts only now, so the message looked for below comes from the tap on the
        // buy button and not from opening the screen or from the refused OK.
        engine::LogCapture logs;
        tap(screen->getButton(CustomizeDialog::BUTTON_BUY));
        // From a match no coin screen opens; from a menu it does (and this
        // edition's closes again as it opens).
        EXPECT_EQ(logs.contains("GetMoreCoins (coins): this edition closes the screen as it opens"), !fromMatch);
        EXPECT_EQ(childOf<GetMoreCoins>(screen), nullptr);
        EXPECT_EQ(profile()->getCoins(), 2000);
        EXPECT_TRUE(HATS::isHatLocked(kHatFez));
        if (fromMatch) EXPECT_FALSE(screen->getButton(CustomizeDialog::BUTTON_COINS)->isEnabled());
        // Closes the wardrobe and lets the closing finish, so the next pass opens a new one over a
        // menu without a child screen.
        screen->closeScreen();
        driver.step(20);
    }
}

// Follows one purchase through its stages: the price is the sum 3000 + 1000 = 4000, paying it from
// 5000 leaves 1000, both items unlock, and only the later OK makes them the active costume.
TEST_F(CustomizeDialogTest, BuyingUnlocksAndReportsButOnlyOkWears) {
    profile()->modifyCoins(5000 - profile()->getCoins(), true);
    CustomizeDialog* screen = openWardrobe();
    choose(screen, CustomizeDialog::BUTTON_HATS, kHatFez);
    choose(screen, CustomizeDialog::BUTTON_FACES, kFaceTwo);
    EXPECT_EQ(priceText(screen), "4000");

    tap(screen->getButton(CustomizeDialog::BUTTON_BUY));
    driver.step();
    EXPECT_EQ(profile()->getCoins(), 1000);
    // The payment is logged once with the whole sum, while the unlocked items are uploaded and
    // recorded one by one. Two items therefore give one cost entry of 4000 but two uploads and two
    // item events.
    ASSERT_EQ(reports()->costLogs().size(), 1u);
    EXPECT_EQ(reports()->costLogs()[0].rewardType, "金币");
    EXPECT_EQ(reports()->costLogs()[0].rewardCount, 4000);
    EXPECT_EQ(reports()->costLogs()[0].reqType, "装扮界面");
    // Each upload is a list holding a single item. The hat comes first as type 0 with id 4, then
    // the face as type 4 with id 1, in that order because the vectors are compared element by
    // element.
    EXPECT_EQ(reports()->decorateUploads(),
              (std::vector<std::string>{"[{\"type\":0,\"id\":4}]", "[{\"type\":4,\"id\":1}]"}));
    ASSERT_EQ(reports()->itemEvents().size(), 2u);
    EXPECT_EQ(reports()->itemEvents()[0].count, 3000);
    // rfind with position 0 matches only at the very start, so this is a prefix test. The item's
    // name that follows the prefix is left out of the comparison.
    EXPECT_EQ(reports()->itemEvents()[0].reason.rfind("装扮商店购买饰品：类型=0_name=", 0), 0u);
    EXPECT_EQ(played(SOUND_BUYSUCCESS), 1u);
    EXPECT_FALSE(HATS::isHatLocked(kHatFez));
    EXPECT_FALSE(HEADS::isHeadLocked(kFaceTwo));
    // Bought but not worn yet.
    EXPECT_EQ(HATS::getActiveHat(), 0);
    EXPECT_TRUE(screen->getVariables()->nothingToBuy);

    tap(screen->getButton(CustomizeDialog::BUTTON_OK));
    driver.step(20);
    // The choice survives a restart and is what the next match dresses.
    PlayerData::destroyInstance();
    // With both singletons dropped, the checks below can't be met by values still held in memory;
    // the costume and the coins have to come from what was stored.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(ITEMS::getActiveCostume().hat, kHatFez);
    EXPECT_EQ(ITEMS::getActiveCostume().head, kFaceTwo);
    EXPECT_EQ(profile()->getCoins(), 1000);
}

// The rows vary packs, coins and origin. With the army hat and the 1000 coin face, 5000 coins
// cover the face and the army offer opens, while 500 don't and no offer opens. Two different packs
// give no offer even with 100000 coins, and the robot face alone opens its offer with 0 coins, but
// not from a match.
TEST_F(CustomizeDialogTest, ThemePacksOpenTheirOfferOnlyWhenOneDecides) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> choices;  // button, id
        int coins;
        bool fromMatch;
        int offeredTheme;  // 0: no offer
    } cases[] = {
        {"two packs with enough coins", {{CustomizeDialog::BUTTON_HATS, kHatArmy}, {CustomizeDialog::BUTTON_FACES, kFaceOrc}},
         100000, false, 0},
        {"one pack, coins cover the rest", {{CustomizeDialog::BUTTON_HATS, kHatArmy}, {CustomizeDialog::BUTTON_FACES, kFaceTwo}},
         5000, false, GameTheme::THEME_ARMY},
        {"one pack, coins short", {{CustomizeDialog::BUTTON_HATS, kHatArmy}, {CustomizeDialog::BUTTON_FACES, kFaceTwo}},
         500, false, 0},
        {"robot pack whatever the coins", {{CustomizeDialog::BUTTON_FACES, kFaceRobot}}, 0, false, GameTheme::THEME_ROBOT},
        {"robot pack from a match", {{CustomizeDialog::BUTTON_FACES, kFaceRobot}}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile()->modifyCoins(c.coins - profile()->getCoins(), true);
        CustomizeDialog* screen = openWardrobe(c.fromMatch, false);
        // The choices are made in the order of the row, each through its own grid, so a pair of
        // packs is complete before the buy button is tapped.
        for (const auto& [button, id] : c.choices) choose(screen, button, id);
        EXPECT_FALSE(screen->getVariables()->nothingToBuy);
        tap(screen->getButton(CustomizeDialog::BUTTON_BUY));
        auto* offer = childOf<SeasonalStoreDialog>(screen);
        // No offer is turned into 0, the value the table uses for that, so one comparison covers
        // both a missing offer and one for the wrong theme.
        EXPECT_EQ(offer ? offer->getTheme() : 0, c.offeredTheme);
        if (offer) {
            EXPECT_TRUE(offer->isReapply());
        }
        // Nothing is bought while packs are needed.
        EXPECT_EQ(profile()->getCoins(), c.coins);
        // The log isn't emptied between rows, so this also confirms that no earlier row has paid
        // for anything.
        EXPECT_TRUE(reports()->costLogs().empty());
        if (offer) {
            // The offer is a child of the wardrobe, so it is closed first and given time to go
            // before the wardrobe itself is closed.
            offer->closeScreen();
            driver.step(20);
        }
        screen->closeScreen();
        driver.step(20);
    }
}

// Having nothing to buy doesn't mean that everything chosen may be worn. The hat and the body cost
// 0 but are locked, so OK leaves both at 0, while the taunt chosen with them does become active:
// the decision is made item by item.
TEST_F(CustomizeDialogTest, FreeLockedItemsShowNoPriceAndOkKeepsThePreviousOnes) {
    CustomizeDialog* screen = openWardrobe();
    choose(screen, CustomizeDialog::BUTTON_HATS, kHatFreeLocked);
    choose(screen, CustomizeDialog::BUTTON_BODIES, kBodyFreeLocked);
    choose(screen, CustomizeDialog::BUTTON_TAUNTS, 1);
    CustomizeDialogVariables* s = screen->getVariables();
    EXPECT_TRUE(s->nothingToBuy);
    EXPECT_FALSE(shown(s->buyButton));
    EXPECT_FALSE(shown(s->priceLabel));
    // Something changed: no request for the unlocked items this time.
    EXPECT_EQ(reports()->decorateRequests(), 1);
    tap(screen->getButton(CustomizeDialog::BUTTON_OK));
    EXPECT_EQ(HATS::getActiveHat(), 0);
    EXPECT_EQ(BODIES::getActiveBody(), 0);
    EXPECT_EQ(TAUNTS::getActiveTaunt(), 1);
}

TEST_F(CustomizeDialogTest, TheEmptyAccessoriesAgainLeaveNothingChanged) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    // Accessory 3 is an eyes piece and goes into slot 0. The price shown is that of this piece
    // alone, so the other slots add nothing to it.
    choose(screen, CustomizeDialog::BUTTON_ACCESSORIES, 3);
    EXPECT_TRUE(s->accessoriesChanged);
    EXPECT_EQ(s->selection[ITEMTYPE_ACCESSORIES], 3);
    EXPECT_TRUE(shown(s->cancelButtons[ITEMTYPE_ACCESSORIES]));
    EXPECT_EQ(priceText(screen), std::to_string(ACCESSORIES::getAccessoryPrice(3)));
    // Id 0 is the empty choice the slot started with. Choosing it counts as going back, not as a
    // further change, so the flag, the cancel button and the price all return to their first
    // state.
    choose(screen, CustomizeDialog::BUTTON_ACCESSORIES, 0);
    EXPECT_FALSE(s->accessoriesChanged);
    EXPECT_FALSE(shown(s->cancelButtons[ITEMTYPE_ACCESSORIES]));
    EXPECT_TRUE(s->nothingToBuy);
}

TEST_F(CustomizeDialogTest, CancelButtonsPutTheActiveChoiceBack) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    choose(screen, CustomizeDialog::BUTTON_HATS, kHatFez);
    ASSERT_NE(s->hats[1], nullptr);
    // The id of a cancel button is the first cancel id plus the item kind, which ties these ids to
    // the order of the kinds.
    tap(screen->getButton(CustomizeDialog::BUTTON_CANCEL_FIRST + static_cast<int>(ITEMTYPE_HATS)));
    EXPECT_EQ(s->selection[ITEMTYPE_HATS], 0);
    EXPECT_EQ(s->hats[1], nullptr);  // the preview wears no hat again
    EXPECT_TRUE(s->nothingToBuy);

    // Colours: the stored colours come back.
    s->hairColor = engine::Color3B(1, 2, 3);
    // The colour fields are written directly instead of through the colour dialog. The button's
    // handler is then called directly too, so the test doesn't depend on the cancel button having
    // been refreshed and shown.
    s->hairDarkness = 0.9f;
    s->colourChanged = true;
    screen->vortButtonPressed(CustomizeDialog::BUTTON_CANCEL_FIRST + static_cast<int>(ITEMTYPE_HAIRCOLOR));
    EXPECT_EQ(s->hairColor, HEADS::getOriginalHairColor());
    EXPECT_FLOAT_EQ(s->hairDarkness, HEADS::getHairColorDarknessValueFromZeroToOne());
    EXPECT_FALSE(s->colourChanged);

    engine::LogCapture log;
    // The amount of kinds is not itself a kind, so it serves as an invalid argument. The 10 at the
    // end of the expected message is its value.
    screen->cancelItem(ITEMTYPE_ITEMS_AMOUNT);
    EXPECT_TRUE(log.contains("INVALID ITEMTYPE IN CustomizeDialog::cancelItem 10"));
}

// The raw keys are written behind the profile's back, one bad value for each kind of check, plus
// one good accessory to show that valid values survive beside them.
TEST_F(CustomizeDialogTest, StoredValuesOutOfRangeShowTheDefaults) {
    store()->setIntegerForKey("PD9", 999);     // hat
    store()->setIntegerForKey("PD17", -4);     // face
    store()->setIntegerForKey("PD23", 5000);   // body
    store()->setIntegerForKey("PD0", -300);    // coins
    store()->setIntegerForKey("har", 4000);    // hair colour
    store()->setFloatForKey("hadark", 9.f);
    store()->setIntegerForKey("PD46", 65);     // an eyes accessory stored for slot 0 is fine
    store()->setIntegerForKey("PD47", 3);      // an eyes accessory in the glasses slot is not
    store()->flush();
    // The profile may already hold the earlier values, so it is dropped before the screen opens
    // and has to read the changed store again.
    PlayerData::destroyInstance();
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    EXPECT_EQ(s->selection[ITEMTYPE_HATS], 0);
    EXPECT_EQ(s->selection[ITEMTYPE_HEADS], 0);
    EXPECT_EQ(s->selection[ITEMTYPE_BODIES], 0);
    // The two slots are judged separately: 65 fits slot 0 and is kept, while 3 belongs to another
    // slot and gives way to 1, the empty choice of slot 1.
    EXPECT_EQ(s->accessorySelection[0], 65);
    EXPECT_EQ(s->accessorySelection[1], 1);
    // A colour channel holds 0 to 255. Simply cutting 4000 down to a byte would give 160, so 255
    // shows that the value was not wrapped.
    EXPECT_EQ(s->hairColor.r, 255);
    EXPECT_LE(s->hairDarkness, 1.f);
    EXPECT_EQ(profile()->getCoins(), 0);
    EXPECT_NE(s->previewSkeleton, nullptr);
}

TEST_F(CustomizeDialogTest, AFinishedCloudLoadBuildsTheScreenAnew) {
    CustomizeDialog* screen = openWardrobe();
    // These references keep the old screen and menu alive until the end. Without them a new object
    // could be built at a freed address, and the pointer comparisons below would mean nothing.
    engine::RefPtr<CustomizeDialog> oldScreen(screen);
    engine::RefPtr<MainMenu> oldMenu(menu);
    SavedGames::lastStatusCode = -1;  // reported, but not a finished load
    driver.step();
    EXPECT_EQ(menu->getChildScreen(), screen);
    SavedGames::lastStatusCode = 0;
    driver.step(20);
    // The status is put back once it has been handled, so one finished load doesn't rebuild the
    // screen again on each later step.
    EXPECT_EQ(SavedGames::lastStatusCode, SavedGames::NO_STATUS);
    // Under a main menu, a new menu with a new screen over it.
    VortScreenBase* top = VortScene::getTopmostVortScreen();
    ASSERT_NE(dynamic_cast<MainMenu*>(top), nullptr);
    EXPECT_NE(top, menu);
    auto* fresh = dynamic_cast<CustomizeDialog*>(top->getChildScreen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, screen);
}

// Checks rules instead of fixed results, since the look is random. Twelve seeds give twelve looks
// on the same screen, and the trace names the seed when one of them breaks a rule.
TEST_F(CustomizeDialogTest, ARandomCharacterWearsOnlyWhatTheRulesAllow) {
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    const std::set<int> allowedPacks = {GameTheme::THEME_NONE, GameTheme::THEME_ORC, GameTheme::THEME_SPORTS,
                                        GameTheme::THEME_FIRST_BETA};
    auto isPreset = [](const engine::Color3B& c) {
        for (const engine::Color3B& p : HairColorDialog::INITIAL_COLORS)
            if (p == c) return true;
        return false;
    };
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed for the drand48 family before each draw, so that a failing look can be
        // produced again.
        srand48(seed);
        screen->randomizeChar();
        for (int kind : {ITEMTYPE_HATS, ITEMTYPE_TAUNTS, ITEMTYPE_HAIRS, ITEMTYPE_HEADS, ITEMTYPE_BODIES,
                         ITEMTYPE_BOMBS}) {
            const int id = s->selection[kind];
            EXPECT_TRUE(allowedPacks.count(ITEMS::getThemePackOfItem(kind, id))) << "kind " << kind << " id " << id;
            // A prize item may turn up only if the player has already unlocked it; the forbidden
            // case is a prize that is still locked.
            EXPECT_FALSE(ITEMS::isPrizeItem(kind, id) && ITEMS::isItemLocked(kind, id));
        }
        EXPECT_NE(s->selection[ITEMTYPE_HATS], 47);
        EXPECT_NE(s->selection[ITEMTYPE_HATS], 48);
        EXPECT_TRUE(isPreset(s->hairColor));
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_TRUE(isPreset(s->accessoryColors[slot]));
            EXPECT_GE(s->accessoryDarkness[slot], 0.4f);
            EXPECT_LE(s->accessoryDarkness[slot], 0.7f);
            // The accessory in each slot has to be of that slot's own type, and an empty choice
            // counts as well because the empties are separate ids for each slot.
            EXPECT_EQ(ACCESSORIES::getAccessoryType(s->accessorySelection[slot]), slot);
        }
        EXPECT_TRUE(s->colourChanged);
        // The preview wears the new look.
        EXPECT_EQ(L::mGear[L::GEAR_FACE], s->selection[ITEMTYPE_HEADS]);
        EXPECT_EQ(L::mGear[L::GEAR_BODY], s->selection[ITEMTYPE_BODIES]);
    }
}

// The pending flag and the reward are set up before the wardrobe opens, since opening is what
// collects them. The flag is cleared in doing so, which keeps the same reward from being collected
// again.
TEST_F(CustomizeDialogTest, ACollectedEventRewardIsUnlockedAndPutOn) {
    OmbraActivityData* activity = profile()->getActivityData();
    activity->mCostumeRewardPending = true;
    activity->setcostumemap(ITEMTYPE_HATS, kHatFez);
    activity->setcostumemap(ITEMTYPE_BODIES, 9999);  // out of range from the server
    CustomizeDialog* screen = openWardrobe();
    CustomizeDialogVariables* s = screen->getVariables();
    EXPECT_FALSE(activity->mCostumeRewardPending);
    EXPECT_FALSE(HATS::isHatLocked(kHatFez));
    EXPECT_EQ(s->selection[ITEMTYPE_HATS], kHatFez);
    EXPECT_EQ(L::mGear[L::GEAR_HAT], kHatFez);
    // The expected body is worked out with the same getIndex call instead of a fixed id, so the
    // test asks only that 9999 is brought into range before it is selected.
    EXPECT_EQ(s->selection[ITEMTYPE_BODIES], BODIES::getIndex(9999));
    EXPECT_TRUE(shown(s->cancelButtons[ITEMTYPE_HATS]));
}

TEST_F(CustomizeDialogTest, TheSharePictureIsRenderedSavedAndHandedToTheHost) {
    auto& fakeHost = host::emplace<host::ScriptableHost>();
    // The answer has to be in place before the picture is made, because the host is called within
    // createShareNodeFromCharacter.
    fakeHost.answer(BaseClassAndroid::COMMON_CLASS, "shareImageWithTopic");
    CustomizeDialog* screen = openWardrobe();
    engine::SkeletonNode* skeleton = screen->getVariables()->previewSkeleton;
    ASSERT_NE(skeleton, nullptr);
    engine::Node* parent = skeleton->getParent();
    // Parent and scale are noted before the picture is made, because the preview's own skeleton is
    // used for it and has to be handed back unchanged.
    const float scale = skeleton->getScaleX();
    CustomizeDialog::setStorePageAddress("https://example.com/store");

    screen->createShareNodeFromCharacter();
    auto call = fakeHost.lastCallTo("shareImageWithTopic");
    ASSERT_TRUE(call);
    const auto& picture = std::get<host::Bytes>(call->args[2]);
    engine::Image shared;
    // Decoding the bytes shows that the host gets a complete encoded picture, not raw pixels, and
    // gives the size to check. The call's arguments are the text, the topic and the picture, in
    // that order.
    ASSERT_TRUE(shared.initWithData(picture.data(), picture.size()));
    EXPECT_EQ(shared.width(), 512);
    EXPECT_EQ(shared.height(), 512);
    const std::string text = std::get<std::string>(call->args[0]);
    EXPECT_NE(text.find(Localization::getStr("sharetextcustomize") + "\n"), std::string::npos);
    EXPECT_NE(text.find("https://example.com/store"), std::string::npos);
    EXPECT_EQ(std::get<std::string>(call->args[1]), Localization::getStr("sharetopic"));
    // The picture stays in the writable folder under its prefix.
    bool saved = false;
    // The whole folder is searched for the prefix because the rest of the file's name isn't fixed
    // here; one match is enough.
    for (const auto& f : std::filesystem::directory_iterator(engine::FileUtils::getInstance()->getWritablePath()))
        saved |= f.path().filename().string().rfind(CustomizeDialog::SHARE_FILE_PREFIX, 0) == 0;
    EXPECT_TRUE(saved);
    // The preview is back where it was.
    EXPECT_EQ(skeleton->getParent(), parent);
    EXPECT_FLOAT_EQ(skeleton->getScaleX(), scale);
    // The address belongs to the class and not to this screen, so the value set above would
    // otherwise stay in force for tests run later in the same process.
    CustomizeDialog::setStorePageAddress("https://example.com/arena");
}

// Unlike OK from the menu, which builds a new main menu, this leaves the same menu on top with its
// child gone. The flag starts as false so that the final check can only pass if it was set along
// the way.
TEST_F(CustomizeDialogTest, OkFromThePauseDialogOnlyClosesAndRestoresTheFlag) {
    profile()->mReturnToMenuAfterSaving = false;
    CustomizeDialog* screen = openWardrobe(false, true);
    tap(screen->getButton(CustomizeDialog::BUTTON_OK));
    driver.step(20);
    EXPECT_EQ(VortScene::getTopmostVortScreen(), menu);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    EXPECT_TRUE(profile()->mReturnToMenuAfterSaving);
}

}  // namespace
}  // namespace wardrobetest
