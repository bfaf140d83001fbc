/*
 * Maps region codes to display names and decides which region the connection uses. A stored choice
 * comes first, then the client's best ping; a choice made here is saved, handed to VortPhotonImpl
 * and followed by a disconnect. The button text may also save the connected region, but without
 * disconnecting. Functions that take a connection fall back to the process-wide one when given
 * null.
 */
#include "online/Regions.h"

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Localization.h"
#include "online/VortPhotonImpl.h"

const char* const REGION_NAMES[REGION_COUNT + 1] = {"", "eu", "usw", "sa", "asia"};
const char* const REGIONS_IN_UI[REGION_COUNT + 1] = {"", "europe", "northamerica", "southamerica", "asia"};

namespace {

VortPhotonImpl* connectionOrDefault(VortPhotonImpl* connection) {
    return connection ? connection : VortPhotonImpl::getInstance();
}

ExitGames::LoadBalancing::Client* clientOf(VortPhotonImpl* connection) {
    return connection ? connection->getLoadBalancingClient() : nullptr;
}

}  // namespace

int getRegionIndex(const std::string& code) {
    // Starts at 1 because index 0 holds the empty name; its number is the result for an unknown
    // code.
    for (int i = 1; i <= REGION_COUNT; ++i)
        if (code == REGION_NAMES[i]) return i;
    return 0;
}

bool isValidRegion(const std::string& code) { return getRegionIndex(code) != 0; }

std::string getUINameForRegion(const std::string& code) {
    const int index = getRegionIndex(code);
    return index == 0 ? std::string() : Localization::getStr(REGIONS_IN_UI[index]);
}

namespace Regions {

std::string twoLineName(std::string name) {
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) name[blank] = '\n';
    return name;
}

std::string getCurrentlyPreselectedRegionOrEmpty() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(REGION_SAVENAME, "");
    return stored.size() < 2 ? std::string() : stored;
}

void setPreselectedRegion(const std::string& code, VortPhotonImpl* connection) {
    // An empty code is ignored, so a stored choice cannot be cleared through this function.
    if (code.empty()) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(REGION_SAVENAME, code);
    store->flush();
    VortPhotonImpl::setPreselectedRegion(code);
    engine::log("ChooseRegionDialog::setPreselectedRegion: %s", code.c_str());
    connectionOrDefault(connection)->disconnect();
}

void initRegionHandling(VortPhotonImpl* connection) {
    VortPhotonImpl* c = connectionOrDefault(connection);
    const std::string stored = getCurrentlyPreselectedRegionOrEmpty();
    if (!stored.empty()) {
        VortPhotonImpl::setPreselectedRegion(stored);
        return;
    }
    if (c->isPingsReceivedAtLeastOnce()) {
        ExitGames::LoadBalancing::Client* client = clientOf(c);
        const std::string best = client->getRegionWithBestPing().UTF8Representation();
        // Saving the best region means the next call takes the stored branch above. If the pings
        // do not qualify, nothing is stored and no new round starts here.
        if (client->getPingState() == 3 && !best.empty()) setPreselectedRegion(best, c);
        return;
    }
    c->initPingQueryRegions();
}

std::string getCurrentRegionStringForUI(bool twoLines, VortPhotonImpl* connection) {
    if (VortPhotonImpl::getIsChinaVersion()) return "中国";
    // A preselected region is used as it is; the connected region and the ping state are looked at
    // only without one.
    std::string region = VortPhotonImpl::getPreselectedRegion();
    if (region.empty()) {
        VortPhotonImpl* c = connectionOrDefault(connection);
        ExitGames::LoadBalancing::Client* client = clientOf(c);
        region = client->getConnectedRegion().UTF8Representation();
        const int pingState = client->getPingState();
        if (pingState == 3 && isValidRegion(region)) {
            // Writes the store directly instead of calling setPreselectedRegion, which would drop
            // the connection just to draw a button. The preselected region stays empty until
            // initRegionHandling reads the stored code.
            engine::UserDefault* store = engine::UserDefault::getInstance();
            store->setStringForKey(REGION_SAVENAME, region);
            store->flush();
        } else if (pingState == 2) {
            engine::log("getCurrentRegionStringForUI - CompleteButFluctuating - retryPingAll!");
            client->retryPingAll();
        }
    }
    std::string text = getUINameForRegion(region);
    if (twoLines) text = twoLineName(text);
    // An unknown region has no name and shows as two blanks. This comes after the split, since
    // twoLineName would turn the first of those blanks into a line break.
    return text.empty() ? "  " : text;
}

}  // namespace Regions
