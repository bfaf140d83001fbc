/*
 * Builds a window of 0.9 of the screen with a title, a vertical list and a close button. The three
 * texts are labels of fixed height stacked in one tall container, which is the list's single item,
 * so they scroll as one page.
 */
#include "publisherscreens/AgreementDialog.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortSliderVertical.h"

using engine::Size;
using engine::Vec2;

namespace {
// Arial, or for the Chinese texts the system font the language's texts use
// (Arial has no Chinese characters).
std::string fontName() {
    const Language language = Localization::getLanguage();
    if (language == LANGUAGE_CHINESE || language == LANGUAGE_CHINESE_TRADITIONAL) return VUU::getDefaultTTFFont();
    return AgreementDialog::FONT;
}
}  // namespace

AgreementDialog::AgreementDialog() { setContentLayerPosAndSize(LAYOUT_CENTER, LAYOUT_FULL_SIZE); }

void AgreementDialog::init_OverrideThis() {
    engine::Node* layer = getContentLayer();
    const Size screen = layer->getContentSize();
    // The list is placed on the layer, not on the window, so the window's size and lower left
    // corner are worked out here in the layer's points.
    mWindowSize = Size(screen.width * 0.9f, screen.height * 0.9f);
    const Vec2 origin((screen.width - mWindowSize.width) * 0.5f, (screen.height - mWindowSize.height) * 0.5f);
    engine::Sprite* window =
        VUU::addSpriteStreched(layer, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.9f, 0.9f), 0);
    // Without the background sprite the layer becomes the parent, so the title and the close
    // button still have a place.
    engine::Node* panel = window ? static_cast<engine::Node*>(window) : layer;
    VUU::addLabel(panel, Localization::getStr("agreement"), Vec2(0.5f, 0.97f), Vec2(0.5f, 1.f), Size(0.5f, 0.1f), 10);
    // The list: 0.9 x 0.7 of the window at (0.05, 0.1) of it, in points.
    const float width = mWindowSize.width * 0.9f;
    // On a layer 1000 points wide the window is 900 wide from x 50, and the list 810 wide from x
    // 95, which leaves 95 on the right as well.
    mList = VortSliderVertical::create(origin.x + mWindowSize.width * 0.05f, origin.y + mWindowSize.height * 0.1f,
                                       width, mWindowSize.height * 0.7f, 0.f, nullptr, 0, SLIDER_DIRECTION::VERTICAL);
    layer->addChild(mList, 10);
    // The list places its items by their centres.
    engine::Node* container = engine::Node::create();
    container->setAnchorPoint(LAYOUT_CENTER);
    container->setContentSize(Size(width, CONTAINER_HEIGHT));
    struct Text {
        const char* key;
        float height;
        float y;
    };
    // With the anchor at the lower left corner, y is a text's bottom edge. From the top down the
    // texts cover 10700 to 6700, 6700 to 2700 and 2700 to 0, inside the container's 10800. A
    // change to one height means moving the texts above it and adjusting CONTAINER_HEIGHT.
    for (const Text& t : {Text{"agreementcontent1", 4000.f, 6700.f}, Text{"agreementcontent2", 4000.f, 2700.f},
                          Text{"agreementcontent3", 2700.f, 0.f}}) {
        engine::Label* label = engine::Label::createWithSystemFont(Localization::getStr(t.key), fontName(), TEXT_SIZE);
        label->setDimensions(width, t.height);
        label->setAlignment(engine::TextHAlignment::LEFT);
        label->setAnchorPoint(Vec2(0.f, 0.f));
        label->setPosition(0.f, t.y);
        container->addChild(label);
    }
    mList->addListNode(container);
    mList->moveToIndex(0, false);
    if (VortButton* close = VUU::addVortButton(panel, "ui/close_button_red.png", nullptr, this, BUTTON_CLOSE,
                                               Vec2(0.97f, 0.95f), LAYOUT_CENTER, Size(0.07f, 0.11f), 20))
        setActiveMogaButton(close, false);
}
