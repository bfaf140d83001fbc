// The overlay that waits for a lost online connection to join the room it
// was playing in again. Every tenth frame, while no join is pending, it asks
// the load-balancing client to join that room by name; once the client is in
// a game room it closes and the toast "Reconnected!" shows on the screen
// below. A join that went out but never arrived is given up after
// JOIN_TIMEOUT_FRAMES frames and asked again.
//
// The back key opens the pause dialog on it (offline it also pauses the
// match).
#pragma once

#include <memory>

#include "framework/VortScreenBase.h"

namespace engine {
class Label;
}
class MultiplayController;

class ReconnectingToGameDialog : public VortScreenBase {
public:
    static constexpr int JOIN_EVERY_FRAMES = 10;
    static constexpr int LOG_EVERY_FRAMES = 120;
    static constexpr int JOIN_TIMEOUT_FRAMES = 600;
    static constexpr float TOAST_SECONDS = 2.f;

    explicit ReconnectingToGameDialog(MultiplayController* controller);
    ~ReconnectingToGameDialog() override;

    void init_OverrideThis() override;
    void update_OverrideThis(float dt) override;
    void keyBackClicked_OverrideThis() override;

    bool isJoinRequested() const;
    engine::Label* getLabel() const;

    // The frame counter is process-wide; tests start it again.
    static void resetFrameCounterForTests();

private:
    struct Record;
    std::unique_ptr<Record> mRecord;
};
