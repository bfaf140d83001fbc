// A sprite drawn as a glow: its picture goes through a bright pass, a
// horizontal and a vertical blur, and the result is drawn with the sprite's
// blend mode.
//
// The four programs come from "misc/frag_bright_pass.csh",
// "misc/frag_blur_hor.csh", "misc/frag_blur_vert.csh" (uniform "blurSize":
// one texel, 1 / width and 1 / height) and "misc/frag_normal.csh". The
// software renderer does what the programs do on the CPU, in two pictures of
// the texture's size used in turn (the render targets of the passes); the
// glow is made again when the texture changes. When a program does not
// load, the sprite draws as an ordinary sprite. After
// "event_come_to_foreground" the programs are loaded again.
#pragma once

#include <string>

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/ShaderProgram.h"
#include "engine/Sprite.h"

class ShaderedSprite : public engine::Sprite {
public:
    static constexpr const char* BRIGHT_PASS_FILE = "misc/frag_bright_pass.csh";
    static constexpr const char* BLUR_VERTICAL_FILE = "misc/frag_blur_vert.csh";
    static constexpr const char* BLUR_HORIZONTAL_FILE = "misc/frag_blur_hor.csh";
    static constexpr const char* NORMAL_FILE = "misc/frag_normal.csh";

    // Null without a texture.
    static ShaderedSprite* create(engine::Texture2D* texture, engine::BlendMode blend);
    ~ShaderedSprite() override;

    bool programsLoaded() const;
    // The glow as the last draw made it (transparent before the first draw).
    const engine::Image& getGlow() const { return mTargets[0]; }
    const engine::Vec2& getTexelSize() const { return mTexelSize; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    // The passes on one picture (what the programs compute).
    static void brightPass(const engine::Image& src, engine::Image& dst);
    static void blur(const engine::Image& src, engine::Image& dst, bool horizontal);

private:
    ShaderedSprite() = default;
    bool setUp(engine::Texture2D* texture, engine::BlendMode blend);
    void loadPrograms();
    void makeGlow();

    engine::Vec2 mTexelSize;
    engine::RefPtr<engine::ShaderProgram> mBrightPass;
    engine::RefPtr<engine::ShaderProgram> mBlurVertical;
    engine::RefPtr<engine::ShaderProgram> mBlurHorizontal;
    engine::RefPtr<engine::ShaderProgram> mNormal;
    engine::Image mTargets[2];
    const void* mGlowSource = nullptr;
};
