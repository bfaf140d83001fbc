/*
 * Gives the online screens shared helpers for opening a match, checking the connection and styling
 * widgets. A match screen goes through one process-wide placer function, or replaces the topmost
 * chain when none is set. The reachability check picks the server address from the settings and
 * asks the host about the network only if that address is not on this machine. The widget helpers
 * keep no state of their own and work directly on the nodes passed in.
 */
#include "onlinescreens/OnlineScreens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "commonscreens/LogInDialog.h"
#include "commonscreens/OmbraTools.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "framework/GooglePlayServiceAndroid.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScene.h"
#include "framework/VortScreenBase.h"
#include "match/Factory.h"
#include "match/GameScreenInterface.h"
#include "online/PhotonSettings.h"
#include "online/VortPhotonImpl.h"
#include "realtime/Transport.h"

namespace OnlineScreens {

namespace {

// The static local is created on first use, so the placer can be set or read at any point of
// start-up. It starts empty, which selects the default placement.
MatchScreenPlacer& placer() {
    static MatchScreenPlacer p;
    return p;
}

const engine::Color3B kDisabledTint(128, 128, 128);

// Colours the look node and its direct children only; deeper descendants keep their colour.
void tintLook(VortButton* button, const engine::Color3B& colour) {
    engine::Node* look = button->getBgNode();
    if (!look) return;
    VUU::setColorToNodeIfNodeRGBA(look, colour);
    for (engine::Node* child : look->getChildren()) VUU::setColorToNodeIfNodeRGBA(child, colour);
}

}  // namespace

void showMatchScreen(VortScreenBase* from, GameScreen* screen) {
    if (!screen) return;
    // An empty std::function tests false. Only a placer uses `from`; the default placement ignores
    // it.
    if (placer()) placer()(from, screen);
    else VortScene::replaceTopmostVortScreen(Factory::asScreen(screen), true);
}

void setMatchScreenPlacer(MatchScreenPlacer p) { placer() = std::move(p); }

VortPhotonImpl* connectionOrDefault(VortPhotonImpl* connection) {
    return connection ? connection : VortPhotonImpl::getInstance();
}

bool isNetworkAvailable() { return GooglePlayServiceAndroid::getInstance()->isNetworkAvailable(); }

bool isLoopbackAddress(const std::string& address) {
    std::string host = address;
    // Brackets set an IPv6 host apart from its port: "[::1]:5055" has its closing bracket at index
    // 4, so three characters from index 1 give "::1".
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        host = close == std::string::npos ? host.substr(1) : host.substr(1, close - 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host.resize(host.find(':'));
    }
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool isCloudReachable() {
    // The in-process cloud and a server on this machine need no network.
    if (realtime::transportKindFromSettings() == realtime::TransportKind::InProcess) return true;
    const PhotonSettings& settings = PhotonSettings::configured();
    // The China version takes precedence over the setting for the Vort server; the global name
    // server is used when neither applies.
    const std::string& address = VortPhotonImpl::getIsChinaVersion()      ? settings.nameServerChina
                                 : VortPhotonImpl::isConnectToVortServer() ? settings.vortMasterServer
                                                                           : settings.nameServerGlobal;
    if (isLoopbackAddress(address)) return true;
    return isNetworkAvailable();
}

void replaceWithNotConnectedDialog(VortScreenBase* screen) {
    if (!screen) return;
    if (VortScreenBase* parent = screen->getParentScreen()) parent->replaceChildScreen(new LogInDialog(0));
    else screen->addChildScreen(new LogInDialog(0));
}

void spinForever(engine::Node* node) {
    if (!node) return;
    node->setRotation(static_cast<float>(lrand48() % 360));
    // Each turn ends at the angle where it began, so the repeats join without a jump.
    node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
}

// fontSize carries a FONTSIZE::FontSizeEnum value as a plain int and is cast unchecked, so callers
// must pass a value of that enum.
engine::Label* addStrokeText(engine::Node* parent, const std::string& text, int fontSize,
                             const engine::Color3B& colour, float outline, const engine::Vec2& pos,
                             const engine::Vec2& anchor, int z) {
    return OmbraTools::textAddStroke(parent, text, VUU::getDefaultTTFFont(),
                                     static_cast<FONTSIZE::FontSizeEnum>(fontSize), colour, outline,
                                     VortTextLayout(pos, anchor, static_cast<FONTSIZE::FontSizeEnum>(fontSize)), false,
                                     z);
}

void setStrokeText(engine::Label* label, const std::string& text) {
    if (!label) return;
    // The old size has to be read before the text changes, because the shift is half of the
    // growth. If the label grows from 100 to 140 wide, its centre moves from 50 to 70 and a copy
    // at x 52 moves to 72, still 2 off centre.
    const engine::Size before = label->getContentSize();
    label->setString(text);
    const engine::Size after = label->getContentSize();
    // Each outline copy keeps its offset from the label's centre.
    const engine::Vec2 shift((after.width - before.width) / 2.f, (after.height - before.height) / 2.f);
    for (engine::Node* child : label->getChildren()) {
        auto* copy = dynamic_cast<engine::Label*>(child);
        // Children that are not labels are left alone, but every direct child label counts as an
        // outline copy and receives the text.
        if (!copy) continue;
        copy->setString(text);
        copy->setPosition(copy->getPosition() + shift);
    }
}

void setButtonActive(VortButton* button, bool active) {
    if (!button) return;
    button->setEnabled(active);
    // Enabling sets plain white rather than an earlier colour, so a custom tint on the look is
    // lost after the first call.
    tintLook(button, active ? engine::Color3B::white() : kDisabledTint);
}

}  // namespace OnlineScreens
