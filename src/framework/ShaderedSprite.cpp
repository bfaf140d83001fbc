/*
 * Draws a blurred glow of a texture's bright areas in place of the texture itself. setUp loads
 * four shader programs and registers for the foreground event; draw then calls makeGlow, which
 * runs brightPass and two blur passes on the CPU between the two target images. The result stays
 * in mTargets[0] and is reused until the picture's pixel buffer changes or the app returns to the
 * foreground. If any program is missing, the plain sprite is drawn.
 */
#include "framework/ShaderedSprite.h"

#include <algorithm>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace {

constexpr const char* kForeground = "event_come_to_foreground";
// The weights add up to 1, so an evenly coloured area keeps its brightness through the blur.
constexpr float kBlurWeights[9] = {0.05f, 0.09f, 0.12f, 0.15f, 0.18f, 0.15f, 0.12f, 0.09f, 0.05f};

// Returns null when the file is missing or the program does not compile or link, which makes
// programsLoaded false.
engine::ShaderProgram* loadProgram(const char* file) {
    const std::optional<std::string> source = engine::FileUtils::getInstance()->getStringFromFile(file);
    if (!source) {
        engine::log("ShaderedSprite: %s not found", file);
        return nullptr;
    }
    engine::ShaderProgram* program =
        engine::ShaderProgram::createWithSources(engine::ShaderProgram::POSITION_TEXTURE_COLOR_VERT, *source);
    if (program->isCompileFailed() || !program->link()) {
        engine::log("ShaderedSprite: %s did not load: %s", file, program->getInfoLog().c_str());
        return nullptr;
    }
    // Has to follow a successful link, since uniform locations do not exist before it.
    program->updateUniforms();
    return program;
}

}  // namespace

ShaderedSprite* ShaderedSprite::create(engine::Texture2D* texture, engine::BlendMode blend) {
    auto* sprite = new ShaderedSprite();
    if (!sprite->setUp(texture, blend)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ShaderedSprite::setUp(engine::Texture2D* texture, engine::BlendMode blend) {
    if (!texture || !initWithTexture(texture)) return false;
    // At least 1, so the texel size below never divides by zero.
    const int w = std::max(1, texture->getPixelsWide());
    const int h = std::max(1, texture->getPixelsHigh());
    mTexelSize = engine::Vec2(1.f / static_cast<float>(w), 1.f / static_cast<float>(h));
    setBlendMode(blend);
    loadPrograms();
    mTargets[0] = engine::Image(w, h);
    mTargets[1] = engine::Image(w, h);
    // The callback holds a bare pointer to this sprite, so the destructor must remove the
    // observer. It reloads the programs and clears mGlowSource so that the next glow sets the
    // uniforms on the new ones.
    engine::NotificationCenter::getInstance()->addObserver(this, kForeground, [this](engine::Ref*) {
        loadPrograms();
        mGlowSource = nullptr;
    });
    return true;
}

ShaderedSprite::~ShaderedSprite() { engine::NotificationCenter::getInstance()->removeObserver(this, kForeground); }

void ShaderedSprite::loadPrograms() {
    mBrightPass = loadProgram(BRIGHT_PASS_FILE);
    mBlurVertical = loadProgram(BLUR_VERTICAL_FILE);
    mBlurHorizontal = loadProgram(BLUR_HORIZONTAL_FILE);
    mNormal = loadProgram(NORMAL_FILE);
}

bool ShaderedSprite::programsLoaded() const { return mBrightPass && mBlurVertical && mBlurHorizontal && mNormal; }

// The destination is replaced before the source is read, so the two must be different images; the
// same holds for blur.
void ShaderedSprite::brightPass(const engine::Image& src, engine::Image& dst) {
    dst = engine::Image(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const engine::Color4B t = src.pixel(x, y);
            const float bright = (0.299f * t.r + 0.587f * t.g + 0.114f * t.b) / 255.f;
            // Brightness up to one half gives 0, and above that it rises linearly to 1. A grey of
            // 204 has brightness 0.8 and keep 0.6, so it becomes 122; alpha is scaled the same
            // way, so dark areas turn transparent.
            const float keep = std::clamp((bright - 0.5f) * 2.f, 0.f, 1.f);
            auto scaled = [keep](uint8_t c) { return static_cast<uint8_t>(c * keep + 0.5f); };
            dst.setPixel(x, y, engine::Color4B(scaled(t.r), scaled(t.g), scaled(t.b), scaled(t.a)));
        }
}

// One direction per call: a horizontal pass followed by a vertical one gives a 9 by 9 blur for 18
// samples per pixel instead of 81.
void ShaderedSprite::blur(const engine::Image& src, engine::Image& dst, bool horizontal) {
    dst = engine::Image(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            float sum[4] = {0.f, 0.f, 0.f, 0.f};
            for (int i = -4; i <= 4; ++i) {
                // Samples beyond the edge are clamped to it.
                const int sx = horizontal ? std::clamp(x + i, 0, src.width() - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + i, 0, src.height() - 1);
                const engine::Color4B t = src.pixel(sx, sy);
                const float w = kBlurWeights[i + 4];
                sum[0] += t.r * w;
                sum[1] += t.g * w;
                sum[2] += t.b * w;
                sum[3] += t.a * w;
            }
            // Adding 0.5 rounds to nearest, and the clamp keeps a full 255 from passing the byte's
            // range.
            auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.f, 255.f)); };
            dst.setPixel(x, y, engine::Color4B(channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3])));
        }
}

// Needs the blur programs and a texture, which draw checks beforehand.
void ShaderedSprite::makeGlow() {
    const engine::Image& picture = mTexture->getImage();
    // The address of the pixel buffer is compared, not its content, so an unchanged picture costs
    // no new passes on later frames.
    if (mGlowSource == picture.pixels().data()) return;
    // A: bright pass; B: horizontal blur of A; A: vertical blur of B.
    brightPass(picture, mTargets[0]);
    mBlurHorizontal->setUniformLocationWith1f(mBlurHorizontal->getUniformLocation("blurSize"), mTexelSize.x);
    blur(mTargets[0], mTargets[1], true);
    mBlurVertical->setUniformLocationWith1f(mBlurVertical->getUniformLocation("blurSize"), mTexelSize.y);
    blur(mTargets[1], mTargets[0], false);
    // Recorded only after all passes are done, when mTargets[0] holds the finished glow.
    mGlowSource = picture.pixels().data();
}

void ShaderedSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (!isVisible()) return;
    if (!programsLoaded() || !mTexture || mTexture->getImage().empty()) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    makeGlow();
    mNormal->use();
    mNormal->setUniformsForBuiltins(nodeToWorld);
    const engine::Image& glow = mTargets[0];
    const engine::Color3B c = getDisplayedColor();
    // The whole glow image is the source and the content size the destination, so the glow fills
    // the same box as the sprite.
    const engine::Rect src(0.f, 0.f, static_cast<float>(glow.width()), static_cast<float>(glow.height()));
    renderer.drawImage(glow, src, getContentSize(), nodeToWorld, engine::Color4B(c.r, c.g, c.b, getDisplayedOpacity()),
                       mFlipX, mFlipY, mBlend);
}
