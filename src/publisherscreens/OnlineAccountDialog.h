// The in-game account dialog: a guest binds its account to WeChat or QQ
// (Facebook in the global layout). The edition's main menu opens it once per
// run when the stored account is a guest. The binding itself is
// GuestBinding's; at its end the dialog closes and the main menu is built
// again. The close button and the back key close it at any time; replies
// still due then act on the closed dialog, which its requests keep alive.
#pragma once

#include "framework/VortScreenBase.h"
#include "publisherscreens/GuestBinding.h"

class VortButton;

class OnlineAccountDialog : public VortScreenBase, public GuestBinding::Listener {
public:
    static constexpr int BUTTON_FACEBOOK = 1;
    static constexpr int BUTTON_WECHAT = 2;
    static constexpr int BUTTON_QQ = 3;
    static constexpr int BUTTON_CLOSE = 5;

    OnlineAccountDialog();

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override { closeScreen(); }
    void vortButtonPressed(int id) override;

    void guestBindingGiftPaid() override;
    void guestBindingUploaded(int code) override;
    void guestBindingChecked() override;

    GuestBinding& getBinding() { return mBinding; }
    VortButton* getButton(int id) const;

private:
    void rebuildMainMenu();

    GuestBinding mBinding;
    bool mGlobalLayout = false;
    VortButton* mFacebook = nullptr;
    VortButton* mWeChat = nullptr;
    VortButton* mQQ = nullptr;
    VortButton* mClose = nullptr;
};
