// The frame-rate and tileset choices as the profile and the host see them.
#include "menus/TilesetAndFrameRate.h"
#include "tests/shops/ShopsFixture.h"

namespace shopstest {
namespace {

class SettingsChoicesTest : public ShopsTest {};

TEST_F(SettingsChoicesTest, EachFrameRateChoiceAsksTheHostForItsTargetAndIsStored) {
    // 7 is none of the three choices, so no button may be lit when the dialog opens.
    profile()->setProperty(PowerSavingDialog::PROPERTY_FRAME_RATE, 7, true);
    menu = openMenu();
    frames(5);
    // Counted after the menu has opened, so that calls made by the menu are not blamed on the
    // dialog.
    const size_t before = fakeHost->countCalls("setTargetFPS");
    auto* dialog = openDialog(new PowerSavingDialog());
    EXPECT_EQ(fakeHost->countCalls("setTargetFPS"), before);  // opening applies nothing
    for (int choice = 0; choice < 3; ++choice)
        EXPECT_FALSE(dialog->getChoiceButton(choice)->getToggleState()) << choice;
    // The profile stores the choice and the host gets the target: BUTTON_MEDIUM stores 1 and sends
    // 30.
    const struct {
        int id, choice, target;
    } cases[] = {{PowerSavingDialog::BUTTON_HIGH, 0, 1},
                 {PowerSavingDialog::BUTTON_MEDIUM, 1, 30},
                 {PowerSavingDialog::BUTTON_LOW, 2, 18}};
    for (const auto& c : cases) {
        dialog->vortButtonPressed(c.id);
        EXPECT_EQ(fakeHost->lastCallTo("setTargetFPS")->args, (std::vector<host::Value>{c.target})) << c.id;
        EXPECT_EQ(profile()->getProperty(PowerSavingDialog::PROPERTY_FRAME_RATE), c.choice);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->getChoiceButton(i)->getToggleState(), i == c.choice);
    }
    // A choice outside 0 to 2 falls back to the target of choice 0.
    EXPECT_EQ(PowerSavingDialog::targetForChoice(5), 1);
    // With the profile object gone, the next read has to come from storage; 2 is the choice of the
    // last case, BUTTON_LOW.
    PlayerData::destroyInstance();  // stored with a flush
    EXPECT_EQ(profile()->getProperty(PowerSavingDialog::PROPERTY_FRAME_RATE), 2);
    dialog->vortButtonPressed(PowerSavingDialog::BUTTON_OK);
    frames(30);
    EXPECT_EQ(menu->getChildScreen(), nullptr);
    dialog = openDialog(new PowerSavingDialog());
    EXPECT_TRUE(dialog->getChoiceButton(2)->getToggleState());
}

TEST_F(SettingsChoicesTest, TheTilesetChoiceSetsItsPropertyAndCancelChangesNothing) {
    // -1 has two uses: as an id it stands for the back key, as a stored value it means that the
    // property was left alone.
    const struct {
        int id;
        int stored;
    } cases[] = {{TilesetDialog::BUTTON_CLASSIC, 0}, {TilesetDialog::BUTTON_MODERN, 1},
                 {TilesetDialog::BUTTON_CANCEL, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Put back in each round, since a value left by the case before could otherwise pass for
        // this one's result.
        profile()->setProperty(38, -1, true);
        auto* dialog = openDialog(new TilesetDialog(false));
        if (c.id < 0) dialog->keyBackClicked();
        else dialog->vortButtonPressed(c.id);
        frames(30);
        EXPECT_EQ(menu->getChildScreen(), nullptr);
        EXPECT_EQ(profile()->getProperty(38), c.stored);
    }
}

}  // namespace
}  // namespace shopstest
