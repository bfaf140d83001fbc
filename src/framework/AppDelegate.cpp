#include "framework/AppDelegate.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // The scene's own shutdown notice joins here once the scene exists.
    engine::log("AppDelegate: application destroyed");
}

bool AppDelegate::applicationDidFinishLaunching() {
    paused = false;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::getInstance();

    director->setMaxFrameDelta(kMaxFrameDelta);
    startServices();

    director->setOpenGLView(view);
    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    startPlatformBridges();

    engine::FileUtils::getInstance()->addSearchPath(kSearchPath);

    engine::Scene* scene = createStartScene();
    director->setDepthTest(false);
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    if (paused) {
        engine::log("AppDelegate: already paused");
        return;
    }
    engine::log("AppDelegate: entering the background");
    engine::Director::getInstance()->stopAnimation();
    pauseGame();
    paused = true;
    afterPause();
}

void AppDelegate::applicationWillEnterForeground() {
    if (!paused) return;
    engine::log("AppDelegate: returning to the foreground");
    engine::Director::getInstance()->startAnimation();
    resumeGame();
    paused = false;
    afterResume();
}

engine::Scene* AppDelegate::createStartScene() { return demo::createScene(); }

namespace demo {

namespace {

// Takes the back key so that a desktop run can be ended from the keyboard.
class DemoLayer : public engine::Layer {
public:
    void keyBackClicked() override { engine::Director::getInstance()->end(); }
};

}  // namespace

engine::Scene* createScene() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Scene* scene = engine::Scene::create();

    auto* layer = engine::make<DemoLayer>();
    layer->setKeypadEnabled(true);
    scene->addChild(layer);

    auto* background = engine::LayerColor::create(engine::Color4B(24, 28, 40, 255));
    layer->addChild(background, -1);

    engine::Sprite* picture = engine::Sprite::create(kPicture);
    picture->setPosition(win.width * 0.5f, win.height * 0.4f);
    picture->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.8f, 1.1f), engine::ScaleTo::create(0.8f, 1.f))));
    layer->addChild(picture, 0, kPictureTag);

    engine::Label* title = engine::Label::createWithBMFont(kTitle, kFont);
    title->setPosition(win.width * 0.5f, win.height * 0.65f);
    layer->addChild(title, 1, kLabelTag);
    return scene;
}

}  // namespace demo
