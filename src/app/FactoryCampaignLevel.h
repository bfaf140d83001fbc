// The composition root's wiring of the campaign level screens.
#pragma once

namespace app {

// The single-player rules open their results through the factory.
void installCampaignLevelHooks();

}  // namespace app
