// A sprite drawn with the "bend" program: its picture sways over time (the
// water of the board's cells).
//
// The sprite keeps its own clock (seconds, 0 to below 120, wrapping) and
// passes it to the program's "timeTotal" uniform on every draw. The software
// renderer has no cheap equivalent of the sway, so the picture itself is
// drawn as an ordinary sprite; the program and its uniform are kept up to
// date as a GPU would need them. When the program did not load the sprite is
// an ordinary sprite throughout.
//
// After "event_come_to_foreground" (the graphics context was re-created and
// the programs reloaded) the sprite takes the registered program again.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/ShaderProgram.h"
#include "engine/Sprite.h"

class BendSprite : public engine::Sprite {
public:
    static constexpr float kTimeWrap = 120.f;

    static bool bendSpriteInited;
    static bool bendSpriteLoadSuccess;

    // Null when the texture is null. The flag is passed to initProgram.
    static BendSprite* create(engine::Texture2D* texture, bool flag);
    static BendSprite* create(const std::string& imageFile, bool flag);

    BendSprite();
    ~BendSprite() override;

    // Takes the program registered under "bend"; the flag has no effect.
    // False (and the standard program) when none is registered.
    virtual bool initProgram(bool flag);

    void update(float dt) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    float getTimeTotal() const { return mTimeTotal; }
    engine::ShaderProgram* getShaderProgram() const { return mProgram.get(); }
    // Whether draws go through the bend program.
    bool isShaded() const;

private:
    bool setUp(engine::Texture2D* texture, bool flag);

    int mTimeTotalLocation = -1;
    float mTimeTotal = 0.f;
    engine::RefPtr<engine::ShaderProgram> mProgram;
};
