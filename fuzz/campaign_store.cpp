// Stored campaign values of any size read back by the campaign store: each
// 5 bytes of input store one value (a key chosen by the first byte, a 32-bit
// value from the next four), then every reader and a few changes run.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "progress/SinglePlayerData.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {
const char* const KEYS[] = {
    "lastlevelcompleted", "240tj3owegml", "240tj3owegml2t0ujw", "tmp_rtrlclcur", "tmp_rtrlqqcur", "itkl18af",
    "agw510asd", "ohiwiohgpwj2", "30u9jeolmvas", "blstr10002", "checkGemsVideoPlayCount", "gemi_0_0", "gemi_5_4",
    "gemi_10_2", "gemi_20_1", "geme_0_gem", "geme_0_lvl", "geme_1_gem", "geme_1_lvl", "geme_4_gem", "geme_4_lvl",
};
constexpr size_t KEY_COUNT = sizeof(KEYS) / sizeof(KEYS[0]);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::setLogToStderr(false);
        // The store writes its file into a scratch folder, never $HOME.
        if (const char* dir = fuzz::makeScratchFolder()) setenv("ARENA_WRITABLE_PATH", dir, 1);
        return true;
    }();
    (void)ready;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (size_t i = 0; i < KEY_COUNT; ++i) store->deleteValueForKey(KEYS[i]);
    for (size_t at = 0; at + 5 <= size; at += 5) {
        int32_t value = 0;
        std::memcpy(&value, data + at + 1, 4);
        store->setIntegerForKey(KEYS[data[at] % KEY_COUNT], value);
    }
    SinglePlayerData* campaign = SinglePlayerData::getInstance();
    const int completed = campaign->getAmountOfLevelsCompleted();
    campaign->getAmountOfExtraHealthForPlayerInLevel(4, 0, completed + 1);
    campaign->getAmountOfExtraHealthForPlayerInLevel(6, 1, campaign->getAmountOfQuestLevelsCompleted(1) + 1);
    for (int attribute = 0; attribute < 14; ++attribute) campaign->getTotalValueForAttribute(attribute);
    for (int slot = 0; slot < 5; ++slot) SinglePlayerData::getSpriteForGem(campaign->getGemForSlot(slot));
    campaign->gemAmountsModified();
    campaign->modifyAmountOfGoldBars(size % 2 ? 2147483647 : -2147483647);
    campaign->setReloadLivesBought(2147483647);
    campaign->decreaseReloadLivesAmountByOne();
    campaign->modifyAmountOfGems({0, 0}, -2147483647);
    campaign->setGemForSlotAndDecreaseFromItems({1, 4}, 1);
    campaign->removeGemFromSlotAndIncreaseInItems({0, 0}, 0);
    campaign->isFreeGemRewardAvailableInShop();
    SinglePlayerData::destroyInstance();
    return 0;
}
