// The dialog in which a player fixes the region of online play (the regions
// and their handling are online/Regions.h).
//
// By default the connection measures the ping of every region and connects
// to the best one; a region chosen here is stored under "tmp_region",
// becomes the connection's preselected region and is restored at the next
// start. The statics (the region handling's, under the dialog's names) also
// give the menus the text of their region button and set up the region
// handling when the mode menu is built and on the main menu's first frame.
//
// The dialog shows one toggle button per region with its averaged ping
// (colour by speed), a retry button that starts a new ping round, a close
// button, and a turning indicator while pings are measured. It looks at the
// client's ping state every 30th frame from the 60th on and rebuilds the
// buttons when a round has finished.
#pragma once

#include <string>
#include <vector>

#include "engine/Types.h"
#include "framework/VortScreenBase.h"
#include "online/Regions.h"

class VortButton;
class VortPhotonImpl;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ChooseRegionDialog : public VortScreenBase {
public:
    static constexpr const char* REGION_SAVENAME = Regions::REGION_SAVENAME;
    static constexpr int BUTTON_CLOSE = 999;
    static constexpr int BUTTON_RETRY = 1000;
    static constexpr int HOLDER_TAG = 87654;
    static constexpr int CAPTION_TAG = 998899;
    // Ping of a region that has no measurement.
    static constexpr int UNKNOWN_PING = 9999;

    // The stored choice, or an empty text when it is shorter than 2
    // characters.
    static std::string getCurrentlyPreselectedRegionOrEmpty();
    // Stores a non-empty code, makes it the connection's preselected region
    // and disconnects the connection, so that the next connection goes there.
    static void setPreselectedRegion(const std::string& code, VortPhotonImpl* connection = nullptr);
    // A stored region becomes the connection's preselected region; without
    // one, good completed pings choose the best region, and pings that never
    // completed start a ping round.
    static void initRegionHandling(VortPhotonImpl* connection = nullptr);
    // The region button's text: the localised name of the preselected (or
    // else the connected) region, its first blank a line break when twoLines
    // is set; "中国" in the China edition; two blanks when there is none.
    static std::string getCurrentRegionStringForUI(bool twoLines, VortPhotonImpl* connection = nullptr);

    // The ping text and its colour on a region button.
    static std::string getPingText(int ping, bool pinging);
    static engine::Color3B getPingColor(int ping, bool pinging);

    // Starts a ping round when the connection never completed one.
    explicit ChooseRegionDialog(VortPhotonImpl* connection = nullptr);

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;

    // Rebuilds the region buttons with the current pings.
    void refreshPingsToUI();
    // Highlights the button whose tag is `selected`.
    void updateBtns(int selected);

    const std::vector<VortButton*>& getRegionButtons() const { return mButtons; }
    // The ping text of region 1 to 4, or null.
    engine::Label* getPingLabel(int region) const;
    bool isShowingPingIndicator() const { return mIndicator != nullptr; }

private:
    bool isPinging() const;

    VortPhotonImpl* mConnection;
    engine::Node* mHolder = nullptr;
    std::vector<VortButton*> mButtons;
    std::vector<engine::Label*> mPingLabels;
    engine::Sprite* mIndicator = nullptr;
    int mLastPingState = -1;
    int mFrames = 0;
};
