/*
 * Draws a sprite with its picture recoloured towards a target colour, the recolouring being done
 * on the CPU in a private copy. Creation loads the program on first use and registers for the
 * foreground notification, after which the program is taken again and the copy given up. Setting
 * the target just stores it; the work is put off until a draw finds that the copy no longer
 * matches its sources. Without the special program, drawing falls back to the ordinary sprite
 * path.
 */
#include "framework/ColouredSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "framework/VortShaders.h"

bool ColouredSprite::colouredSpriteInited = false;
bool ColouredSprite::colouredSpriteLoadSuccess = false;

namespace {
constexpr const char* kForeground = "event_come_to_foreground";
}

ColouredSprite* ColouredSprite::create(engine::Texture2D* texture, const engine::Color3B& colourTo, bool flag) {
    // The flag is set before the outcome is known, so a failed load is not tried again by the next
    // create; later sprites then use the standard program.
    if (!colouredSpriteInited) {
        colouredSpriteInited = true;
        colouredSpriteLoadSuccess = VortShaders::initColouredShader();
    }
    auto* sprite = new ColouredSprite();
    if (!sprite->setUp(texture, colourTo, flag)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ColouredSprite* ColouredSprite::create(const std::string& imageFile, const engine::Color3B& colourTo, bool flag) {
    return create(engine::TextureCache::getInstance()->addImage(imageFile), colourTo, flag);
}

ColouredSprite::ColouredSprite() = default;

// The observer added in setUp holds a bare pointer to this sprite, so it has to go before the
// sprite does.
ColouredSprite::~ColouredSprite() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

bool ColouredSprite::setUp(engine::Texture2D* texture, const engine::Color3B& colourTo, bool flag) {
    if (!initWithTexture(texture)) return false;
    scheduleUpdate();
    mColourTo = colourTo;
    takeProgram(flag);
    // Registered last, after the texture was accepted, so a sprite refused for its texture leaves
    // no observer behind.
    engine::NotificationCenter::getInstance()->addObserver(this, kForeground, [this, flag](engine::Ref*) {
        takeProgram(flag);
        // Reloaded pixels may land at the old address, where the pointer comparison in
        // recolouredPicture would take them for unchanged.
        mRecolouredValid = false;
    });
    return true;
}

void ColouredSprite::takeProgram(bool flag) {
    if (colouredSpriteLoadSuccess) {
        initProgram(flag);
    } else {
        mProgram = engine::ShaderCache::getInstance()->getProgram(
            engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        mColourToLocation = -1;
    }
}

bool ColouredSprite::initProgram(bool) {
    engine::ShaderCache* cache = engine::ShaderCache::getInstance();
    engine::ShaderProgram* program = cache->getProgram(VortShaders::kColourFromToKey);
    if (!program) {
        // Holding the standard program is also how isShaded learns that there is nothing to
        // recolour with.
        mProgram = cache->getProgram(engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        mColourToLocation = -1;
        return false;
    }
    mProgram = program;
    mColourToLocation = program->getUniformLocation("colourTo");
    return true;
}

void ColouredSprite::setColor(const engine::Color3B& colour) { mColourTo = colour; }

void ColouredSprite::update(float) {}

bool ColouredSprite::isShaded() const {
    return colouredSpriteLoadSuccess && mProgram && mProgram->isLinked() &&
           mProgram != engine::ShaderCache::getInstance()->getProgram(
                           engine::ShaderProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
}

// Example with target 200: a texel of grey 63750 (a quarter) gives (200 * 63750 * 2 + 127500) /
// 255000 = 100, half the target. White gives 200 + 55 = 255. Adding 127500, half the divisor,
// rounds to the nearest value instead of down.
engine::Color4B ColouredSprite::recolour(engine::Color4B texel, const engine::Color3B& to) {
    // Brightness 0..255000 (weights in thousandths).
    const int grey = 299 * texel.r + 587 * texel.g + 114 * texel.b;
    auto channel = [grey](int target) {
        int v;
        if (grey < 127500) {
            // target * grey / 127.5 / 255 * 255
            v = static_cast<int>((static_cast<int64_t>(target) * grey * 2 + 127500) / 255000);
        } else {
            // target + (255 - target) * (grey - 127.5) / 127.5
            v = target + static_cast<int>((static_cast<int64_t>(255 - target) * (grey - 127500) * 2 + 127500) / 255000);
        }
        return static_cast<uint8_t>(std::clamp(v, 0, 255));
    };
    return engine::Color4B(channel(to.r), channel(to.g), channel(to.b), texel.a);
}

const engine::Image& ColouredSprite::recolouredPicture() {
    const engine::Image& src = mTexture->getImage();
    // The target is compared by value here, so setColor needs no invalidation of its own, and
    // setting the same colour again costs no rebuild.
    if (mRecolouredValid && mRecolouredTexture == mTexture && mRecolouredPixels == src.pixels().data() &&
        mRecolouredRect == mRect && mRecolouredTo == mColourTo)
        return mRecoloured;
    // Sizes are rounded, with a minimum of one pixel: a width of 40.4 gives 40, and 0.3 gives 1.
    const int w = std::max(1, static_cast<int>(std::lround(mRect.size.width)));
    const int h = std::max(1, static_cast<int>(std::lround(mRect.size.height)));
    const int x0 = static_cast<int>(std::floor(mRect.getMinX()));
    const int y0 = static_cast<int>(std::floor(mRect.getMinY()));
    mRecoloured = engine::Image(w, h);
    for (int y = 0; y < h; ++y) {
        // Rows and columns outside the picture repeat its edge texels. The clamp needs a picture
        // of at least one pixel, which draw checks before coming here.
        const int sy = std::clamp(y0 + y, 0, src.height() - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x0 + x, 0, src.width() - 1);
            mRecoloured.setPixel(x, y, recolour(src.pixel(sx, sy), mColourTo));
        }
    }
    mRecolouredValid = true;
    mRecolouredTexture = mTexture;
    mRecolouredPixels = src.pixels().data();
    mRecolouredRect = mRect;
    mRecolouredTo = mColourTo;
    return mRecoloured;
}

void ColouredSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    if (!isShaded() || !mTexture || mTexture->getImage().empty()) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    // Written as negated comparisons so that a NaN size is turned away as well as zero and
    // negative ones.
    if (!(mRect.size.width > 0.f) || !(mRect.size.height > 0.f)) return;
    mProgram->use();
    mProgram->setUniformsForBuiltins(nodeToWorld);
    // Looked up on every draw, so a location from before a program reload is not used.
    mColourToLocation = mProgram->getUniformLocation("colourTo");
    mProgram->setUniformLocationWith3f(mColourToLocation, mColourTo.r, mColourTo.g, mColourTo.b);

    const engine::Image& picture = recolouredPicture();
    const engine::Color3B c = getDisplayedColor();
    const engine::Color4B tint(c.r, c.g, c.b, getDisplayedOpacity());
    // The copy holds just the sprite's rectangle, so its source starts at 0,0 and not at mRect's
    // origin. Tint, opacity and flips are left to the renderer; changing them does not remake the
    // copy.
    const engine::Rect src(0.f, 0.f, static_cast<float>(picture.width()), static_cast<float>(picture.height()));
    renderer.drawImage(picture, src, mRect.size, nodeToWorld, tint, mFlipX, mFlipY, mBlend);
}
