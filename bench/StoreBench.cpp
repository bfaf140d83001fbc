// The key-value store's costs on a store the size of a fresh profile after
// its first login (about 500 keys): its text made for a flush, against the
// rapidjson writer it used to be made with; a flush of a clean store; and the
// joystick setting the match reads for each character in each frame, against
// a plain read from the store.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "bench/ScratchStore.h"
#include "engine/UserDefault.h"
#include "wardrobe/PlayerData.h"

namespace {

engine::UserDefault* profileSizedStore() {
    benchsupport::useScratchStore();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->clear();
    const char* prefixes[] = {"ac", "bb", "bt", "g", "h", "ha", "he", "t", "PD"};
    for (const char* prefix : prefixes)
        for (int i = 0; i < 56; ++i) store->setBoolForKey(prefix + std::to_string(i), i % 3 == 0);
    store->setStringForKey("playerName", "Player42");
    store->setStringForKey("publisherPendingUploads", std::string(300, 'x'));
    return store;
}

void BM_StoreText(benchmark::State& state) {
    engine::UserDefault* store = profileSizedStore();
    for (auto _ : state) benchmark::DoNotOptimize(store->serialise());
}
BENCHMARK(BM_StoreText);

// The anchor: the same text through rapidjson's writer.
void BM_StoreTextRapidjson(benchmark::State& state) {
    engine::UserDefault* store = profileSizedStore();
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        for (const auto& [k, v] : store->values()) {
            writer.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
            writer.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
        }
        writer.EndObject();
        std::string text(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StoreTextRapidjson);

void BM_StoreCleanFlush(benchmark::State& state) {
    engine::UserDefault* store = profileSizedStore();
    store->flush();
    for (auto _ : state) benchmark::DoNotOptimize(store->flush());
}
BENCHMARK(BM_StoreCleanFlush);

void BM_JoystickSetting(benchmark::State& state) {
    profileSizedStore();
    PlayerData* profile = PlayerData::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(profile->getUseDefaultJoystick());
}
BENCHMARK(BM_JoystickSetting);

// The anchor: the setting read from the store each time.
void BM_JoystickSettingFromTheStore(benchmark::State& state) {
    engine::UserDefault* store = profileSizedStore();
    for (auto _ : state) benchmark::DoNotOptimize(store->getBoolForKey("tmpirhtj", true));
}
BENCHMARK(BM_JoystickSettingFromTheStore);

}  // namespace
