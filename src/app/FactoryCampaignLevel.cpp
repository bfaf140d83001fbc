// The factory's forms for the campaign level screens: the pause, death and
// results dialogs, the restart copy of a match screen, and the wiring that
// lets the single-player rules open the results.
#include "app/FactoryCampaignLevel.h"

#include "campaign/SingleplayController.h"
#include "campaignscreens/PauseDialogCampaign.h"
#include "campaignscreens/PlayerDiedDialog.h"
#include "campaignscreens/SingleplayGameOverDialog.h"
#include "engine/Log.h"
#include "match/Factory.h"
#include "matchscreen/GameScreen.h"
#include "publisherscreens/OmbraBoostViews.h"

VortScreenBase* Factory::createPauseDialogCampaign(GameScreenInterface* screen) {
    return new PauseDialogCampaign(screen);
}

VortScreenBase* Factory::createPlayerDiedDialog(GameScreenInterface* screen) { return new PlayerDiedDialog(screen); }

VortScreenBase* Factory::createSingleplayGameOverDialog(GameModel* model) {
    return new SingleplayGameOverDialog(model);
}

VortScreenBase* Factory::createGameScreenCopy(GameScreenInterface* screen, int tileType) {
    auto* match = dynamic_cast<GameScreen*>(screen);
    if (!match) {
        engine::log("Factory: only a match screen is copied for a restart");
        return nullptr;
    }
    return GameScreen::copyGameScreen(match, tileType);
}

VortScreenBase* Factory::createChallengeWelfareView(GameScreenInterface* screen) {
    return new OmbraChallengeWelfareView(screen);
}

bool Factory::isSingleplayGameOverDialog(const VortScreenBase* screen) {
    return dynamic_cast<const SingleplayGameOverDialog*>(screen) != nullptr;
}

namespace app {

void installCampaignLevelHooks() {
    SingleplayController::setResultsScreenMaker([](GameModel* model) { return Factory::createSingleplayGameOverDialog(model); });
}

}  // namespace app
