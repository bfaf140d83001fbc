/*
 * Builds a name entry window under a given parent and returns plain pointers to the parts a caller
 * has to reach later. Presses go to the caller's listener under the ids it passed in; the panel
 * handles none itself. The setters change texts and the OK state afterwards, and they accept parts
 * that could not be created.
 */
#include "publisherscreens/NamePanel.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

using engine::Size;
using engine::Vec2;

namespace {
constexpr float kFieldWidth = 600.f;
}

NamePanel NamePanel::build(engine::Node* parent, int z, IVortButtonListener* listener, int okId, int fieldId,
                           int closeId, float fieldHeightPoints) {
    NamePanel p;
    p.page = VUU::addNode_FillParent(parent, z);
    if (engine::Sprite* veil = VUU::addSpriteStreched(p.page, "common/graybackground.png", LAYOUT_CENTER, LAYOUT_CENTER,
                                                      LAYOUT_FULL_SIZE, 0)) {
        veil->setOpacity(150);
        veil->setColor(engine::Color3B(50, 50, 50));
    }
    engine::Node* window =
        VUU::addSpriteStreched(p.page, "bg/pause_background.png", LAYOUT_CENTER, LAYOUT_CENTER, Size(0.7f, 0.65f), 5);
    // If the window picture cannot be created, the page itself takes its place and the controls
    // still appear.
    if (!window) window = p.page;
    VUU::addLabel(window, Localization::getStr("selectname"), Vec2(0.5f, 0.9f), Vec2(0.5f, 1.f), Size(0.8f, 0.12f), 10);
    p.ok = VUU::addVortButton(window, "onlineaccount/accountbtn2.png", nullptr, listener, okId, Vec2(0.5f, 0.3f),
                              LAYOUT_CENTER, Size(0.3f, 0.2f), 10);
    if (p.ok)
        p.ok->addButtonIconTextToCenter(Localization::getStr("ok").c_str(), FONTSIZE::SIZE_10, LAYOUT_CENTER, 0.7f,
                                        0.6f);
    p.tip = VUU::addLabel(window, Localization::getStr("selectnametips"), Vec2(0.5f, 0.15f), LAYOUT_CENTER,
                          Size(0.85f, 0.08f), 10);
    if (engine::Sprite* field = engine::Sprite::create("onlineaccount/editboxbg.png")) {
        window->addChild(field, 10);
        field->setPosition(window->getContentSize().width * 0.5f, window->getContentSize().height * 0.58f);
        const float sx = VUU::getScaleFactorTotalX(window);
        const float sy = VUU::getScaleFactorTotalY(window);
        const Size picture = field->getContentSize();
        // Dividing by the window's total scale cancels it, so the field keeps its size in points
        // whatever the window's scale. A picture 300 wide in a window scaled by 2 gets 600 / 300 /
        // 2 = 1. Zero sizes or scales would divide by zero, so the picture is then left unscaled.
        if (picture.width > 0 && picture.height > 0 && sx > 0 && sy > 0)
            field->setScale(kFieldWidth / picture.width / sx, fieldHeightPoints / picture.height / sy);
        p.name = VUU::addLabel(field, Localization::getStr("selectnametips"), LAYOUT_CENTER, LAYOUT_CENTER,
                               Size(0.9f, 0.7f), 5);
        if (p.name) p.name->setColor(engine::Color3B(43, 34, 51));
        p.field = VUU::addVortButton(field, "onlineaccount/editboxbg.png", nullptr, listener, fieldId, LAYOUT_CENTER,
                                     LAYOUT_CENTER, LAYOUT_FULL_SIZE, 20);
        if (p.field) p.field->setOpacityForSprites(0);
    }
    // Id 0 is a valid close id; for a negative one p.close stays null.
    if (closeId >= 0)
        p.close = VUU::addVortButton(window, "ui/close_button.png", nullptr, listener, closeId, Vec2(0.97f, 0.95f),
                                     LAYOUT_CENTER, Size(0.1f, 0.14f), 20);
    p.page->setVisible(false);
    return p;
}

// Empty text brings the prompt back. The label is fitted after every change, as a new text has a
// new width.
void NamePanel::setName(const std::string& text) {
    if (!name) return;
    name->setString(text.empty() ? Localization::getStr("selectnametips") : text);
    VUU::makeSureChildFitsInsideParent(name, 0.9f, 0.7f);
}

// Takes a localization key, unlike setName, which takes the text itself. An empty key clears the
// line without a lookup.
void NamePanel::setTipKey(const std::string& key) {
    if (!tip) return;
    tip->setString(key.empty() ? std::string() : Localization::getStr(key));
    VUU::makeSureChildFitsInsideParent(tip, 0.85f, 0.08f);
}

// Gives the translated text on display, not the key passed to setTipKey.
std::string NamePanel::tipText() const { return tip ? tip->getString() : std::string(); }

void NamePanel::setOkEnabled(bool enabled) {
    if (!ok) return;
    ok->setEnabled(enabled);
    ok->setOpacityForSprites(enabled ? 255 : 150);
}
