// The daily sign-in calendar: a month of up to 31 days drawn from the
// server's sign-in state (the reply text the holder OmbrasignedMsg keeps),
// seven days a row; the days signed are grey with a tick, today green with
// a tick, the later days plain. The sign button asks the server to sign
// today; the server decides the day, and the calendar pays that day's
// reward: milestone days give gems, costume items, reload lives or gold
// bars, the other days 100 coins.
//
// A text that cannot draw a calendar (the sync has not answered) closes the
// calendar on its first frame, before it shows anything.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "framework/VortScreenBase.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class VortButton;

// The pictures of one calendar day.
struct OmbrasignedIconData {
    std::string icon;
    std::string count;
    bool showIcon = true;
    bool showCount = false;
};

class Ombrasigned : public VortScreenBase {
public:
    static constexpr int BUTTON_SIGN = 1;
    static constexpr int BUTTON_CLOSE = 2;
    static constexpr int BUTTON_VIDEO = 3;
    static constexpr const char* SIGN_PATH = "api/updateSignData.php";
    static constexpr const char* VIDEO_PATH = "api/updateVideoPlayerCount.php";

    // The nodes drawn for one day.
    struct DayNodes {
        engine::Sprite* tick = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Sprite* countPlate = nullptr;
        engine::Sprite* grey = nullptr;
        engine::Sprite* pink = nullptr;
        engine::Sprite* green = nullptr;
        engine::Sprite* videoMark = nullptr;
        engine::Label* dayLabel = nullptr;
    };

    // The server's picture switches of days 3, 7 and 28 (kept by the holder).
    static int& date3;
    static int& date7;
    static int& date28;
    // One record per drawn day of the open calendar; emptied by each build.
    static std::vector<DayNodes> m_OmbrasignedDataManager;

    Ombrasigned();
    explicit Ombrasigned(const std::string& signedMsg);
    ~Ombrasigned() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }

    // "count" and "total" of the kept text's "data"; false without "data".
    bool getServerDateInfo(int& count, int& total);
    // Redraws the day states for `count` days signed.
    void resetData(int count, int total);
    // Pays the reward of a day (1 to 31).
    void getSignedReward(int day, bool fromVideo);

    void sendUpdateSignData();
    void ResUpdateSignDataCallBack(const engine::HttpResponse* reply);
    void sendUpdateVideoData();
    void ResUpdateVideoDataCallBack(const engine::HttpResponse* reply);
    void videoGetRewardCallBack(float result);

    // The day records the calendar was built with (index 0 is day 1).
    const std::vector<OmbrasignedIconData>& getDayRecords() const { return mDays; }
    int getCount() const { return mCount; }
    int getTotal() const { return mTotal; }
    VortButton* getSignButton() const { return mSign; }
    VortButton* getVideoButton() const { return mVideo; }
    engine::Sprite* getCalendarPicture() const { return mCalendar; }

private:
    void applyData(int count, int total, bool signVisible);

    std::vector<OmbrasignedIconData> mDays;
    std::string mSignedMsg;
    int mCount = 5;
    int mTotal = 30;
    int mVideoWatched = -1;
    bool mCloseOnFirstFrame = false;
    bool mSignInFlight = false;
    engine::Node* mContainer = nullptr;
    engine::Sprite* mCalendar = nullptr;
    VortButton* mSign = nullptr;
    VortButton* mVideo = nullptr;
    engine::Label* mVideoTips = nullptr;
};
