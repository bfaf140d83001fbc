// The HUD of every match that is not a campaign, challenge or quest level:
// online matches, training against bots and the tutorial. On top of the
// base HUD it shows one panel per player down the left edge (head, name,
// rank, flag, connection quality, team or territory marks, a star on the
// room master's panel, a grave once dead), the match clock with its
// last-30-seconds hurry-up, and the kill messages.
//
// Panels follow the match's player list: a panel is built when its player
// appears, rebuilt on the next frame when the online controller reports new
// data for the player, and removed when the player leaves the list. Names
// from other devices are shown cut (see GameUI::capReceivedName).
#pragma once

#include <memory>
#include <vector>

#include "matchscreen/GameUI.h"

struct MpPlayer;

class GameUIMultiplayer : public GameUI {
public:
    // Connection thresholds (ms): up to GOOD_LATENCY - 1 great, up to
    // POOR_LATENCY - 1 good, from POOR_LATENCY poor. A remote player silent
    // for more than SILENCE_MS counts SILENCE_PENALTY_MS more.
    static constexpr int GOOD_LATENCY = 250;
    static constexpr int POOR_LATENCY = 500;
    static constexpr int SILENCE_MS = 500;
    static constexpr int SILENCE_PENALTY_MS = 150;

    struct PlayerUI {
        int playerId = 0;
        engine::RefPtr<engine::Node> panel;
        engine::RefPtr<engine::Label> name;
        engine::RefPtr<engine::Sprite> connection[3];  // great, good, poor
        engine::RefPtr<engine::Node> head;
        engine::RefPtr<engine::Sprite> rank;
        engine::RefPtr<engine::Sprite> flag;
        engine::RefPtr<engine::Sprite> teamMark;
        engine::RefPtr<engine::Label> territory;
        engine::RefPtr<engine::Sprite> masterStar;
        engine::RefPtr<engine::Label> observerText;  // in the name's place
        bool needsRefresh = false;
        bool seen = false;
        bool observerLook = false;
        bool grave = false;
        // What the panel was last fitted and placed from, and the scale and
        // position that gave: while both still hold, placing again would
        // give the same.
        struct Placed {
            engine::Vec2 position;
            engine::Size box;
            engine::Size hudSize;
            engine::Size hudScale;
            engine::Size panelSize;
            engine::Vec2 scale;
            engine::Vec2 at;
            bool operator==(const Placed&) const = default;
        };
        bool placedValid = false;
        Placed placed;
    };

    // Where panel `index` of `count` goes: position (fractions of the HUD)
    // and the size box it is fitted into.
    struct PanelPlacement {
        engine::Vec2 position;
        engine::Size box;
    };
    static PanelPlacement panelPlacementFor(int index, int count, bool tallWindow, bool hasMap, int mapWidth);
    // The clock's text for the seconds left: "0:00" below 0, "1:30" from 90.
    static std::string clockText(float secondsLeft);
    // The connection picture (0 great, 1 good, 2 poor) of a latency.
    static int connectionQualityFor(int latencyMs);

    explicit GameUIMultiplayer(GameLayerImpl* board = nullptr);
    ~GameUIMultiplayer() override;

    void init_ui() override;
    void update(float dt) override;
    void playerDied(int victimId, int killerId, bool showMessage) override;
    void resetPlayerIcon(int playerId) override;
    void newNameReceivedForPlayer(int playerId, const std::string& name) override;
    void newFlagReceivedForPlayer(int playerId, int flag) override;
    // The clock label and the hurry-up.
    virtual void updatePlayingTimeLabelsAndTexts();

    // --- read by tests ----------------------------------------------------------
    const PlayerUI* getPlayerUI(int playerId) const;
    size_t getPlayerUICount() const { return mPlayers.size(); }
    // The latency behind the connection picture of the last evaluation, -1
    // before any.
    int getShownLatency(int playerId) const;

protected:
    void updatePlayerIcons();
    void updatePlayerIcon(PlayerUI& ui, MpPlayer* player);
    void updateUIScalesAndPositions();
    void showConnection(PlayerUI& ui, int latencyMs);

    // --- what the panels ask of the online connection ---------------------------
    // The synced server time online (MultiplayController::getSyncedServerTimeMS),
    // else the match time; in ms.
    virtual int getNowMs() const;
    // This device's round-trip time to the game server
    // (MultiplayController::getOurPing); 0 without a controller.
    virtual int getOurPing() const;
    // The room master's actor number from the connection behind the
    // controller (getMPSender()->getMastersID()); -1 (no mark) without one.
    virtual int getMastersId() const;

private:
    PlayerUI* findPlayerUI(int playerId);
    void applyObserverLook(PlayerUI& ui);
    void markMaster();

    std::vector<std::unique_ptr<PlayerUI>> mPlayers;
    std::vector<std::pair<int, int>> mShownLatencies;
    bool mClockThrobStarted = false;
};
