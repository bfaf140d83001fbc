// The studio's promotional ads.
//
// The single ad (VortAds): one ad {picture, store address, id} received from
// the host, kept across runs in the key-value store ("tmp_currentAdId",
// "tmp_currentAdURL") and the picture file "currentAdImage.png" in the
// writable folder, and shown by VortAdsDialog. Its texture is cached under
// "fsdflds_" + id. A newer ad replaces it; so does an older one (after a log
// line); an empty ad (id 0) clears what is stored. An ad whose picture could
// not be decoded is held in memory without a picture and is not stored.
//
// The ad list (VortAds2Interface): several downloaded ads and the ordered
// list of those currently shown, kept as "currentAdsAll" / "currentAdsVisible"
// (ids in decimal, each followed by ";"), each ad's store address under
// "marketUrl" + id and its picture as "vortadImage" + id + ".png" (or shipped
// as the resource "vortads/" + id + ".jpg"). Its host class
// ("com/quillmoor/common/VortAds2") is never acquired in this edition, so
// its requests to the host do nothing; the data handling works whenever the
// host calls in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "framework/BaseClassAndroid.h"

namespace engine {
class Texture2D;
}

struct VortAd {
    std::unique_ptr<engine::Image> image;  // null or empty: no picture
    std::string url;
    int id = 0;  // 0 = no ad

    bool hasPicture() const { return image && !image->empty(); }
};

class VortAds : public BaseClassAndroid {
public:
    static constexpr const char* KEY_ID = "tmp_currentAdId";
    static constexpr const char* KEY_URL = "tmp_currentAdURL";
    static constexpr const char* PICTURE_FILE = "currentAdImage.png";

    // Creates the instance on first use (later calls ignore the argument) and
    // initialises it.
    static VortAds* getInstance(bool enabled);
    static bool hasInstance();
    // Test support: drops the instance (what is stored stays).
    static void destroyInstance();

    // The host's answer: a positive id with an address and picture bytes
    // becomes the ad; anything else clears the stored ad.
    static void serverResponseReceived(int id, const std::string* url, const uint8_t* bytes, int length);
    // The texture of the ad's picture, added to the cache under "fsdflds_" +
    // id; null for an ad without a picture.
    static engine::Texture2D* getTextureForVortAd(const VortAd& ad);
    // The key "tmp_vortAdId" + id + "Clicked".
    static std::string clickedKey(int id);

    ~VortAds() override;
    virtual VortAd* getAd() { return mAd.get(); }
    virtual void adInfoReceived(std::unique_ptr<VortAd> ad);
    // Marks the instance initialised; later calls change nothing.
    virtual void initIfNeeded();
    // Asks the host to speak the text ("speak"; never available).
    void speak(const std::string& text, int number);

    bool isEnabled() const { return mEnabled; }
    bool isInitialised() const { return mInitialised; }

private:
    explicit VortAds(bool enabled);
    void saveToDisk(const VortAd* ad);

    std::unique_ptr<VortAd> mAd;
    bool mInitialised = false;
    bool mEnabled;
};

struct VortAd2 {
    std::string url;
    int id = 0;
};

class VortAds2Interface : public BaseClassAndroid {
public:
    static constexpr const char* HOST_CLASS = "com/quillmoor/common/VortAds2";
    static constexpr const char* KEY_ALL = "currentAdsAll";
    static constexpr const char* KEY_VISIBLE = "currentAdsVisible";
    static constexpr size_t MAX_STORED_ALL = 127;
    static constexpr size_t MAX_STORED_VISIBLE = 128;

    // The process-wide list (a VortAds2InterfaceAndroid), created on first use.
    static VortAds2Interface* getVortAds2Interface();
    static bool hasInstance();
    // Test support: drops the list (what is stored stays).
    static void destroyInstance();
    static void staticPause();
    static void staticResume();

    ~VortAds2Interface() override = default;
    // The stored lists are read, then the host is asked for new ads.
    virtual void checkForNewVortAdsAndDownloadThem() {}
    virtual void openAdUrl(const std::string& url) {}

    // Appends the ad to the visible list unless it is visible with a picture
    // already; the lists are saved unless fromStoredList.
    void showAdWithId(int id, bool fromStoredList);
    void clearCurrentlyVisibleAdList() { mVisible.clear(); }
    bool doWeAlreadyHaveThisAd(int id) const;
    // Without a picture nothing happens; otherwise the ad joins the list of
    // all ads and its address and picture are stored.
    void adReceivedSuccessfully(int id, const std::string& url, const engine::Image* image);
    engine::Texture2D* getTextureForId(int id);
    bool adExists(int id) { return getTextureForId(id) != nullptr; }
    std::string getMarketUrlForId(int id) const;
    // The first visible ad when its picture exists, else null.
    VortAd2* getTheMostImportantVortAd();
    const std::vector<VortAd2*>& getVisibleAds() const { return mVisible; }
    const std::vector<std::unique_ptr<VortAd2>>& getAllAds() const { return mAll; }
    void loadSavedAdsData();
    void saveAdOrderToDisk();

protected:
    VortAds2Interface() = default;

private:
    VortAd2* find(int id) const;
    VortAd2* loadAdFromDisk(int id);

    std::vector<std::unique_ptr<VortAd2>> mAll;
    std::vector<VortAd2*> mVisible;
};

class VortAds2InterfaceAndroid : public VortAds2Interface {
public:
    VortAds2InterfaceAndroid();
    void checkForNewVortAdsAndDownloadThem() override;
    void openAdUrl(const std::string& url) override;
};
