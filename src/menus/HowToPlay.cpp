/*
 * Builds all three help pages at once, then pages through them by switching visibility. The title,
 * arrows and pages hang on the parents given to init, not on this node, which serves as the
 * arrows' listener and so must live as long as they can be pressed. An arrow press goes through
 * vortButtonPressed to showPage, the one place that changes the current page, the visible node and
 * the title together. init has to run first, as it creates everything showPage works on.
 */
#include "menus/HowToPlay.h"

#include <string>

#include "engine/Sprite.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"
#include "framework/VortScreenBase.h"

using engine::Size;
using engine::Vec2;

namespace {

// Row heights shared by two pages, 0.09 apart: final for the power-ups, only starting values for
// the tips, which stackTips moves.
const float kRows[5] = {0.66f, 0.57f, 0.48f, 0.39f, 0.30f};

// Every language other than the two named gets the cn picture, so a path is always returned.
std::string instructionsPicture() {
    switch (Localization::getLanguage()) {
        case LANGUAGE_ENGLISH: return "bg/tutoriaalirerer_en.png";
        case LANGUAGE_CHINESE_TRADITIONAL: return "bg/tutoriaalirerer_tw.png";
        default: return "bg/new_tutoriaalirerer_cn.png";
    }
}

// Each tip under the one before; when the five run past the board's foot,
// all of them shrink alike until they fit.
void stackTips(engine::Label* const (&tips)[5], engine::Node* board) {
    // Each tip is placed from the one before, so a single missing label leaves all of them at
    // their starting rows.
    for (engine::Label* tip : tips)
        if (!tip) return;
    // Must run from the top down. The anchor height of 1.1 lies a tenth of a tip's height above
    // its top, which leaves that much gap under the tip before.
    auto stack = [&tips] {
        for (int i = 1; i < 5; ++i)
            VUU::relayoutSibling(tips[i - 1], tips[i], VortLayoutSibling(Vec2(0.f, 0.f), Vec2(0.f, 1.1f)));
    };
    stack();
    if (!board) return;
    // The lowest allowed edge, 4 percent of the board's height above its bottom. Board and tips
    // share a parent, so their bounding boxes can be compared directly.
    const float foot = board->getBoundingBox().getMinY() + board->getBoundingBox().size.height * 0.04f;
    const float top = tips[0]->getBoundingBox().getMaxY();
    const float bottom = tips[4]->getBoundingBox().getMinY();
    // The second test also keeps the division below from a zero or negative height.
    if (bottom >= foot || top - bottom <= 0.f) return;
    // With top 500, bottom 80 and foot 100, k = 400 / 420, about 0.95. The gaps are fractions of
    // tip height, so they shrink by the same factor.
    const float k = (top - foot) / (top - bottom);
    for (engine::Label* tip : tips) {
        tip->setScale(tip->getScaleX() * k, tip->getScaleY() * k);
    }
    // The first keeps its top; the others follow it.
    tips[0]->setPositionY(tips[0]->getPositionY() + (top - tips[0]->getBoundingBox().getMaxY()));
    stack();
}

}  // namespace

HowToPlay::HowToPlay() = default;

HowToPlay* HowToPlay::create() {
    auto* help = new HowToPlay();
    help->autorelease();
    return help;
}

void HowToPlay::init(engine::Node* titleParent, engine::Node* pageParent, bool shifted) {
    // Without both parents nothing is built, and the title, pages and arrows stay null.
    if (!titleParent || !pageParent) return;
    const float y0 = shifted ? -0.05f : 0.f;
    // Kept as a member because showPage fits the title again for each new text.
    mTitleLayout = VortLayout(Vec2(0.5f, 0.77f + y0), LAYOUT_CENTER, Size(1.f, 0.07f));
    mTitle = VUU::addLabel(titleParent, Localization::getStr("howtoplay1"), mTitleLayout.position, mTitleLayout.anchor,
                           mTitleLayout.size, 10);
    for (engine::Node*& page : mPages) page = VUU::addNode(pageParent, Vec2(0.5f, 0.5f + y0), LAYOUT_CENTER, Size(0.95f, 0.95f), 1);

    // Page 1: the illustrated controls.
    VUU::addSprite(mPages[0], "bg/tutoriaalirerer_back2.png", Vec2(0.5f, 0.48f), LAYOUT_CENTER, Size(0.846f, 0.485f));
    VUU::addSprite(mPages[0], instructionsPicture(), Vec2(0.5f, 0.48f), Vec2(0.49f, 0.5f), Size(1.f, 0.5f), 1);

    // The arrows.
    const struct {
        int id;
        const char* picture;
        float x;
        int z;
        // Points at the member that receives the arrow, so one loop fills both mPrevious and
        // mNext; a failed arrow leaves its member null.
        VortButton** keep;
    } arrows[2] = {{BUTTON_PREVIOUS, "ui/button_left.png", 0.08f, 10, &mPrevious},
                   {BUTTON_NEXT, "ui/button_right.png", 0.92f, 11, &mNext}};
    for (const auto& a : arrows) {
        VortButton* arrow = VUU::addVortButton(titleParent, "ui/button_EmptyShop.png", nullptr, this, a.id,
                                               Vec2(a.x, 0.46f + y0), LAYOUT_CENTER, Size(0.07f, 1.f), a.z);
        if (!arrow) continue;
        arrow->addButtonIconToCenter(a.picture, Size(0.8f, 0.8f), LAYOUT_CENTER, 1);
        arrow->setMogaScale(Size(1.1f, 1.1f));
        *a.keep = arrow;
    }

    // Page 2: the tips, each under the one before so that a tip of two lines
    // pushes the next ones down, kept on their board.
    engine::Sprite* board = VUU::addSpriteStreched(mPages[1], "bg/bg_tutorial.jpg", Vec2(0.5f, 0.48f), LAYOUT_CENTER,
                                                   Size(0.65f, 0.48f));
    engine::Label* tips[5] = {};
    for (int i = 0; i < 5; ++i)
        tips[i] = VUU::addLabelMultiLine(mPages[1], Localization::getStr("tips" + std::to_string(i + 1)),
                                         Vec2(0.22f, kRows[i]), Vec2(0.f, 0.5f), Size(0.5f, 0.05f), 2, false,
                                         engine::TextHAlignment::LEFT);
    stackTips(tips, board);

    // Page 3: the power-ups.
    VUU::addSpriteStreched(mPages[2], "bg/bg_tutorial.jpg", Vec2(0.5f, 0.48f), LAYOUT_CENTER, Size(0.65f, 0.48f));
    const struct {
        const char* picture;
        const char* key;
    } items[5] = {{"levels/items/bombpower.png", "itempower"}, {"levels/items/bombamount.png", "itembombs"},
                  {"levels/items/speedup.png", "itemspeed"},   {"levels/items/lifevest.png", "itemshield"},
                  {"levels/items/curse.png", "itemcurse"}};
    // Rows stay at fixed heights here, so each text remains level with its picture.
    for (int i = 0; i < 5; ++i) {
        VUU::addSprite(mPages[2], items[i].picture, Vec2(0.25f, kRows[i]), LAYOUT_CENTER, Size(1.f, 0.08f), 2);
        VUU::addLabelMultiLine(mPages[2], Localization::getStr(items[i].key), Vec2(0.3f, kRows[i]), Vec2(0.f, 0.5f),
                               Size(0.45f, 0.05f), 2, false, engine::TextHAlignment::LEFT);
    }
    // Comes last: until this call all three pages are visible on top of each other.
    showPage(0);
}

// Expects 0 to PAGES - 1; the index is not clamped, and any other value would hide every page.
void HowToPlay::showPage(int index) {
    mPage = index;
    for (int i = 0; i < PAGES; ++i)
        if (mPages[i]) mPages[i]->setVisible(i == index);
    if (!mTitle) return;
    mTitle->setString(Localization::getStr("howtoplay" + std::to_string(index + 1)));
    // The new text can have another width, so the label is fitted again after the string is set.
    VUU::relayoutChild(mTitle, mTitleLayout);
}

void HowToPlay::vortButtonPressed(int id) {
    // Going forward, page 2 gives 3 % 3 = 0. Going back, page 0 is handled apart because -1 % 3 is
    // -1 in C++.
    if (id == BUTTON_NEXT) showPage((mPage + 1) % PAGES);
    else if (id == BUTTON_PREVIOUS) showPage(mPage == 0 ? PAGES - 1 : mPage - 1);
}

bool HowToPlay::vortButtonPressable(int id) {
    // The search starts from the title, which hangs in the tree the help was built on; this node
    // is used only when there is no title. With no screen found, presses are allowed.
    VortScreenBase* screen = VUU::getVortScreenBaseFromParentsOrNull(mTitle ? static_cast<engine::Node*>(mTitle) : this);
    return !screen || screen->vortButtonPressable(id);
}
