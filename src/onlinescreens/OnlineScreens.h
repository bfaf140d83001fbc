// What the screens that lead into an online match share: the one place
// where a found match puts its match screen, the network check, and a few
// small pieces of their looks (the turning loading indicator, outlined
// texts, greyed buttons).
//
// The match screen replaces the whole chain of screens by default
// (VortScene::replaceTopmostVortScreen). Several simulated devices in one
// process each keep their own chain, so tests install a placer that puts
// the match screen in place of the chain the asking screen belongs to.
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine
class GameScreen;
class VortButton;
class VortPhotonImpl;
class VortScreenBase;

namespace OnlineScreens {

using MatchScreenPlacer = std::function<void(VortScreenBase* from, GameScreen* screen)>;

// Puts the match screen in place of the chain of `from`.
void showMatchScreen(VortScreenBase* from, GameScreen* screen);
// Null restores the default (the whole chain is replaced).
void setMatchScreenPlacer(MatchScreenPlacer placer);

// The connection a screen works with: the given one, else the process-wide
// one.
VortPhotonImpl* connectionOrDefault(VortPhotonImpl* connection);

// Whether the host reports a network connection.
bool isNetworkAvailable();
// Whether the cloud the connections use can be reached: always for the
// in-process cloud and a server on a loopback address, else as the host
// reports the network.
bool isCloudReachable();
// Whether a server address ("host:port", "[v6]:port" or a bare host) is on
// this machine.
bool isLoopbackAddress(const std::string& address);
// The screen's parent replaces it, as its child, with the not-connected
// dialog (LogInDialog of kind 0); without a parent the dialog opens over
// the screen.
void replaceWithNotConnectedDialog(VortScreenBase* screen);

// "ui/loading_ind.png" turning 360 degrees a second, forever, from a
// random whole angle.
void spinForever(engine::Node* node);

// An outlined text in the default system font.
engine::Label* addStrokeText(engine::Node* parent, const std::string& text, int fontSize,
                             const engine::Color3B& colour, float outline, const engine::Vec2& pos,
                             const engine::Vec2& anchor, int z);
// Sets the text of an outlined label and of its outline copies, centred
// again on the label.
void setStrokeText(engine::Label* label, const std::string& text);

// A disabled button cannot be pressed; its look and every child of the
// look that takes a colour are tinted (128, 128, 128); enabling tints them
// white again.
void setButtonActive(VortButton* button, bool active);

// The grey of locked or unavailable things.
inline constexpr engine::Color3B STANDARD_GREY{166, 166, 166};

}  // namespace OnlineScreens
