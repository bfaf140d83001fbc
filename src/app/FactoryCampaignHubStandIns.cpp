// Stand-ins for the campaign's hub screens (world map, quest maps, gem
// inventory) that the level screens lead to: each is the main menu, marked
// with what was asked for, until the hub's own screens take their place.
#include <string>

#include "engine/Log.h"
#include "match/Factory.h"
#include "menus/MainMenu.h"

namespace {

class CampaignHubStandIn : public MainMenu {
public:
    enum Kind { WORLD_MAP, QUEST_MAP, INVENTORY };
    CampaignHubStandIn(Kind kind, int value) : MainMenu(""), mKind(kind), mValue(value) {}
    Kind mKind;
    int mValue;
};

const CampaignHubStandIn* standIn(const VortScreenBase* screen, CampaignHubStandIn::Kind kind) {
    const auto* s = dynamic_cast<const CampaignHubStandIn*>(screen);
    return s && s->mKind == kind ? s : nullptr;
}

}  // namespace

VortScreenBase* Factory::createWorldScreen() {
    engine::log("Factory: the world map is not built yet; the main menu stands in");
    return new CampaignHubStandIn(CampaignHubStandIn::WORLD_MAP, 0);
}

VortScreenBase* Factory::createQuestScreen(int questType) {
    engine::log("Factory: quest map %d is not built yet; the main menu stands in", questType);
    return new CampaignHubStandIn(CampaignHubStandIn::QUEST_MAP, questType);
}

VortScreenBase* Factory::createCampaignShop(int tutorialStage, bool) {
    engine::log("Factory: the gem inventory (tutorial %d) is not built yet; the main menu stands in", tutorialStage);
    return new CampaignHubStandIn(CampaignHubStandIn::INVENTORY, tutorialStage);
}

bool Factory::isWorldScreen(const VortScreenBase* screen) {
    return standIn(screen, CampaignHubStandIn::WORLD_MAP) != nullptr;
}

bool Factory::isQuestScreen(const VortScreenBase* screen, int* questType) {
    const CampaignHubStandIn* s = standIn(screen, CampaignHubStandIn::QUEST_MAP);
    if (s && questType) *questType = s->mValue;
    return s != nullptr;
}

bool Factory::isCampaignShop(const VortScreenBase* screen, int* tutorialStage) {
    const CampaignHubStandIn* s = standIn(screen, CampaignHubStandIn::INVENTORY);
    if (s && tutorialStage) *tutorialStage = s->mValue;
    return s != nullptr;
}
