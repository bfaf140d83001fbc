// The promotional dialog of the single ad: the ad's picture, a title that
// announces a free game (odd ad ids) or a new one (even ids), and yes / no.
//
// Yes (the picture or the yes button, id 801) opens the ad's store address
// and remembers that the ad was followed; no (id 802, the no button or the
// red cross) only closes. Ads with an id of 100000 or more only close. Every
// press and the back key close the dialog. Only store addresses (https, http
// or market links of at most MAX_URL_LENGTH bytes) are handed to the host;
// any other text received as an address is logged and not opened.
//
// Open it only while VortAds holds an ad.
#pragma once

#include <string>

#include "framework/VortScreenBase.h"

class VortAdsDialog : public VortScreenBase {
public:
    static constexpr int BUTTON_YES = 801;
    static constexpr int BUTTON_NO = 802;
    static constexpr int MAX_AD_ID = 100000;
    static constexpr size_t MAX_URL_LENGTH = 2048;

    VortAdsDialog(const std::string& background, bool smallButtons, bool raisedLayout, bool redCross);

    void init_OverrideThis() override;
    void vortButtonPressed_OverrideThis(int id) override;
    void keyBackClicked_OverrideThis() override;

    // Whether the host may be asked to open the address.
    static bool isOpenableStoreAddress(const std::string& url);

private:
    std::string mBackground;
    bool mSmallButtons;
    bool mRaisedLayout;
    bool mRedCross;
};
