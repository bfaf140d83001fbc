/*
 * Keeps promotional ads in memory, in the key-value store and in picture files, so that they
 * survive a restart. The single ad enters through serverResponseReceived, which builds it and
 * passes it to adInfoReceived; that replaces the held ad and calls saveToDisk, and the next run's
 * constructor reads the same keys and file back. The list works on ids: mAll owns the entries,
 * mVisible points into it in display order, and saveAdOrderToDisk writes both as id strings for
 * loadSavedAdsData to read. Pictures become textures through the shared texture cache, under keys
 * built from the ad's id.
 */
#include "framework/VortAds.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "framework/FileHelper.h"

namespace {

// Owning pointer: the first getInstance call fills it and destroyInstance deletes it and sets it
// back to null, so a later getInstance starts afresh from what is stored.
VortAds* gAds = nullptr;
using ListInstance = BridgeInstance<VortAds2Interface, VortAds2InterfaceAndroid>;

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Each piece before a ";" once, in order, at most `limit` distinct pieces;
// text after the last ";" is ignored.
std::vector<std::string> distinctPieces(const std::string& text, size_t limit) {
    std::vector<std::string> pieces;
    std::set<std::string> seen;
    size_t start = 0;
    for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        std::string piece = text.substr(start, end - start);
        start = end + 1;
        // Duplicates are dropped before the limit is checked, so they use up no room: "5;9;5;7"
        // gives 5 and 9, the second 5 being a repeat and the 7 having no ";" after it. An empty
        // piece counts as a piece here and is refused later by parseId.
        if (!seen.insert(piece).second) continue;
        if (pieces.size() >= limit) continue;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// A decimal id, or nothing for a piece that is not one.
bool parseId(const std::string& piece, int& id) {
    // At most ten characters reach stoll, so its value fits a long long and the call cannot throw
    // for range. "9999999999" passes this test and is refused by the int32 check below; a lone "-"
    // is refused before the digit loop. On refusal id is left untouched.
    if (piece.empty() || piece.size() > 10) return false;
    size_t i = piece[0] == '-' ? 1 : 0;
    if (i == piece.size()) return false;
    for (size_t k = i; k < piece.size(); ++k)
        if (piece[k] < '0' || piece[k] > '9') return false;
    const long long value = std::stoll(piece);
    if (value < INT32_MIN || value > INT32_MAX) return false;
    id = static_cast<int>(value);
    return true;
}

// Writes the form distinctPieces reads: {3, 12} becomes "3;12;". The last ";" is needed, because a
// final id without one would be dropped on the next load.
std::string idList(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += std::to_string(id) + ";";
    return text;
}

}  // namespace

// --- the single ad ----------------------------------------------------------------------------

VortAds* VortAds::getInstance(bool enabled) {
    if (!gAds) gAds = new VortAds(enabled);
    gAds->initIfNeeded();
    return gAds;
}

bool VortAds::hasInstance() { return gAds != nullptr; }

void VortAds::destroyInstance() {
    delete gAds;
    gAds = nullptr;
}

std::string VortAds::clickedKey(int id) { return "tmp_vortAdId" + std::to_string(id) + "Clicked"; }

// Restores the ad saved by an earlier run. An id of 0 or less means nothing is stored, and a
// missing picture file also leaves mAd null, so getAd answers null in both cases. A disabled
// instance does not read the store at all.
VortAds::VortAds(bool enabled) : mEnabled(enabled) {
    if (!enabled) return;
    const int id = store()->getIntegerForKey(KEY_ID, 0);
    if (id <= 0) return;
    const std::string url = store()->getStringForKey(KEY_URL, "");
    std::unique_ptr<engine::Image> picture = FileHelper::readImage(PICTURE_FILE, false);
    if (!picture) {
        engine::log("VortAds: the picture of stored ad %d is missing; no ad", id);
        return;
    }
    mAd = std::make_unique<VortAd>();
    mAd->image = std::move(picture);
    mAd->url = url;
    mAd->id = id;
    getTextureForVortAd(*mAd);
}

VortAds::~VortAds() = default;

void VortAds::initIfNeeded() {
    if (mInitialised) return;
    mInitialised = true;
    engine::log("VortAds: initialised (ads %s)", mEnabled ? "enabled" : "disabled");
}

engine::Texture2D* VortAds::getTextureForVortAd(const VortAd& ad) {
    if (!ad.hasPicture()) return nullptr;
    return engine::TextureCache::getInstance()->addImage(*ad.image, "fsdflds_" + std::to_string(ad.id));
}

// The new ad wins whatever its id: with ad 7 held and ad 5 arriving, the line is logged and 5
// still takes over. A null ad or one with id 0 leaves mAd null, and saveToDisk then receives null
// and clears the stored keys. The previous ad is destroyed here, so a pointer obtained earlier
// from getAd must not be used afterwards.
void VortAds::adInfoReceived(std::unique_ptr<VortAd> ad) {
    if (!mEnabled) ENGINE_ASSERT(false, "VortAds:: Vortads not enabled but using it!");
    const int newId = ad ? ad->id : 0;
    if (mAd && mAd->id >= newId) engine::log("VortAds:: We already have a newer image than on server!");
    mAd.reset();
    if (ad && ad->id != 0) mAd = std::move(ad);
    saveToDisk(mAd.get());
}

void VortAds::saveToDisk(const VortAd* ad) {
    engine::UserDefault* s = store();
    if (ad && ad->id != 0) {
        if (ad->url.empty() || !ad->hasPicture()) {
            engine::log("VortAds:: AdImage or url is null/empty but ID is not!");
            if (!ad->hasPicture()) ENGINE_ASSERT(false, "VortAds:: AdImage or url is null/empty but ID is not!");
            return;
        }
        // The picture is written before the keys. If that write fails, the method returns with the
        // stored id and address unchanged, so a new id is not recorded for a picture that could
        // not be saved.
        if (!FileHelper::saveImage(PICTURE_FILE, *ad->image)) return;
        s->setIntegerForKey(KEY_ID, ad->id);
        s->setStringForKey(KEY_URL, ad->url);
        s->flush();
        getTextureForVortAd(*ad);
        return;
    }
    // An id of 0 is what the constructor reads as no ad. The picture file itself stays in place
    // and is ignored from then on.
    s->setIntegerForKey(KEY_ID, 0);
    s->setStringForKey(KEY_URL, "");
    s->flush();
}

void VortAds::serverResponseReceived(int id, const std::string* url, const uint8_t* bytes, int length) {
    // Starts as an empty ad with id 0. If the answer fails the test below, this empty ad is what
    // gets passed on, and that is how the stored ad is cleared.
    auto ad = std::make_unique<VortAd>();
    if (id > 0 && url && bytes && length > 0) {
        engine::log("VortAds:: ADS RECEIVED!!!");
        ad->image = std::make_unique<engine::Image>();
        if (ad->image->initWithData(bytes, static_cast<size_t>(length))) {
            engine::log("VortAds:: image success!");
        } else {
            engine::log("VortAds:: image failed.");
            *ad->image = engine::Image();
        }
        ad->url = *url;
        ad->id = id;
    } else if (id != 0) {
        ENGINE_ASSERT(false, "imageData is NULL, but adId is non-zero!");
    }
    // Creates an enabled instance if none exists yet, so an answer may arrive before any other use
    // of VortAds. An existing instance keeps the enabled flag it was created with.
    getInstance(true)->adInfoReceived(std::move(ad));
}

void VortAds::speak(const std::string& text, int number) {
    // The signature names a String and an int returning void; the arguments must keep that order,
    // and the cast gives the number the 32-bit width of a Java int.
    callVoid("speak", "(Ljava/lang/String;I)V", {text, static_cast<int32_t>(number)});
}

// --- the ad list ------------------------------------------------------------------------------

VortAds2Interface* VortAds2Interface::getVortAds2Interface() { return ListInstance::get(); }
bool VortAds2Interface::hasInstance() { return ListInstance::exists(); }
void VortAds2Interface::destroyInstance() { ListInstance::destroy(); }
void VortAds2Interface::staticPause() { ListInstance::pause(); }
void VortAds2Interface::staticResume() { ListInstance::resume(); }

// Linear search; the result stays owned by mAll. Entries sit behind unique_ptr, so when the vector
// grows their addresses do not change and the pointers in mVisible stay valid. Code that removes
// an entry from mAll would have to take it out of mVisible first.
VortAd2* VortAds2Interface::find(int id) const {
    for (const auto& ad : mAll)
        if (ad->id == id) return ad.get();
    return nullptr;
}

bool VortAds2Interface::doWeAlreadyHaveThisAd(int id) const { return find(id) != nullptr; }

// Adds an entry that carries just the id and reads nothing itself. The address stays empty in the
// entry; getMarketUrlForId reads it from the store and getTextureForId finds the picture when
// asked.
VortAd2* VortAds2Interface::loadAdFromDisk(int id) {
    mAll.push_back(std::make_unique<VortAd2>(VortAd2{std::string(), id}));
    return mAll.back().get();
}

void VortAds2Interface::showAdWithId(int id, bool fromStoredList) {
    engine::log("VortAds2Interface : showAdWithId: %d", id);
    const bool visible = std::any_of(mVisible.begin(), mVisible.end(), [id](const VortAd2* a) { return a->id == id; });
    if (visible && adExists(id)) return;
    VortAd2* ad = find(id);
    if (!ad) ad = loadAdFromDisk(id);
    mVisible.push_back(ad);
    // While the stored list is being replayed, saving is held back; otherwise each step would
    // overwrite the stored order with a half-restored one.
    if (!fromStoredList) saveAdOrderToDisk();
}

void VortAds2Interface::adReceivedSuccessfully(int id, const std::string& url, const engine::Image* image) {
    if (!image || image->empty()) {
        engine::log("VortAds2Interface : adReceivecSuccessfully WITHOUT IMAGE; %d, %s", id, url.c_str());
        return;
    }
    engine::log("VortAds2Interface : adReceivedSuccessfully: %d, %s, %d x %d", id, url.c_str(), image->width(),
                image->height());
    // A known ad keeps its entry and its place and gets a new address, so pointers in mVisible
    // remain good. The id lists are not written here: a new id reaches the stored list with the
    // next saveAdOrderToDisk.
    if (VortAd2* known = find(id)) known->url = url;
    else mAll.push_back(std::make_unique<VortAd2>(VortAd2{url, id}));
    store()->setStringForKey("marketUrl" + std::to_string(id), url);
    store()->flush();
    FileHelper::saveImage("vortadImage" + std::to_string(id) + ".png", *image);
    // A picture cached from an earlier file is replaced by the new one.
    engine::TextureCache::getInstance()->removeTextureForKey("__ad_tex_no_" + std::to_string(id));
}

// Looks in three places in turn: a shipped picture, the texture cache, then the downloaded file. A
// shipped picture therefore wins over a downloaded one with the same id. Since adExists calls
// this, asking whether an ad exists can read a file and fill the cache.
engine::Texture2D* VortAds2Interface::getTextureForId(int id) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const std::string shipped = "vortads/" + std::to_string(id) + ".jpg";
    if (engine::FileUtils::getInstance()->isFileExist(shipped)) return cache->addImage(shipped);
    const std::string key = "__ad_tex_no_" + std::to_string(id);
    if (engine::Texture2D* cached = cache->getTextureForKey(key)) return cached;
    const std::string file = "vortadImage" + std::to_string(id) + ".png";
    std::unique_ptr<engine::Image> picture = FileHelper::readImage(file, false);
    if (!picture) {
        engine::log("Error loading file: %s", file.c_str());
        return nullptr;
    }
    return cache->addImage(*picture, key);
}

std::string VortAds2Interface::getMarketUrlForId(int id) const {
    return store()->getStringForKey("marketUrl" + std::to_string(id), "");
}

// Looks at the first visible entry alone: if its picture is missing the answer is null, even when
// a later entry has one.
VortAd2* VortAds2Interface::getTheMostImportantVortAd() {
    if (mVisible.empty() || !adExists(mVisible.front()->id)) return nullptr;
    return mVisible.front();
}

// The list of all ads is restored before the visible one, so showAdWithId finds the existing
// entries and keeps their stored order. A stored "5;x;9;" yields entries 5 and 9, with x logged
// and skipped. Ids already in mAll are not added again.
void VortAds2Interface::loadSavedAdsData() {
    engine::log("VortAds2Interface - loading saved data...!");
    const std::string all = store()->getStringForKey(KEY_ALL, "");
    engine::log("loaded ad list: %s", all.c_str());
    engine::log("Parsed list ids: ");
    const std::vector<std::string> pieces = distinctPieces(all, MAX_STORED_ALL);
    for (size_t i = 0; i < pieces.size(); ++i) {
        engine::log("%d id = %s", static_cast<int>(i), pieces[i].c_str());
        int id = 0;
        if (!parseId(pieces[i], id)) {
            engine::log("VortAds2Interface: stored ad id \"%s\" is not a number; skipped", pieces[i].c_str());
            continue;
        }
        if (!find(id)) mAll.push_back(std::make_unique<VortAd2>(VortAd2{std::string(), id}));
    }
    const std::string visible = store()->getStringForKey(KEY_VISIBLE, "");
    engine::log("visible ad list: %s", visible.c_str());
    for (const std::string& piece : distinctPieces(visible, MAX_STORED_VISIBLE)) {
        int id = 0;
        if (parseId(piece, id)) showAdWithId(id, true);
        else engine::log("VortAds2Interface: stored ad id \"%s\" is not a number; skipped", piece.c_str());
    }
}

// Writes ids in memory order, which the loader reproduces; the first visible id is the one
// getTheMostImportantVortAd will look at after a restart.
void VortAds2Interface::saveAdOrderToDisk() {
    std::vector<int> all;
    std::vector<int> visible;
    for (const auto& ad : mAll) all.push_back(ad->id);
    for (const VortAd2* ad : mVisible) visible.push_back(ad->id);
    store()->setStringForKey(KEY_ALL, idList(all));
    store()->setStringForKey(KEY_VISIBLE, idList(visible));
    store()->flush();
}

VortAds2InterfaceAndroid::VortAds2InterfaceAndroid() { initAndroidClass(HOST_CLASS); }

void VortAds2InterfaceAndroid::checkForNewVortAdsAndDownloadThem() {
    loadSavedAdsData();
    callVoid("refreshAndDownloadNewAds", "()V");
}

void VortAds2InterfaceAndroid::openAdUrl(const std::string& url) {
    engine::log("Opening url %s", url.c_str());
    callVoid("openUrl", "(Ljava/lang/String;)V", {url});
}
