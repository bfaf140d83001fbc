/*
 * Builds labels and text buttons whose number is polled from a callback, and keeps them current
 * through endless actions run on the nodes themselves. A create function asks for the value once,
 * builds the node with that text, then moves the callback, layout, key and shown value into a
 * record owned by the action. From then on each step compares a fresh value with the recorded one
 * and touches the node only on a difference. The callback therefore runs every frame and must stay
 * callable for as long as the action runs.
 */
#include "framework/VortLabel.h"

#include "engine/Log.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "framework/VortButton.h"

std::string VortLabel::textFor(const std::string& templateKey, int value) {
    std::string text = Localization::getStr(templateKey);
    const std::string number = Localization::intToString(value);
    // The search resumes after the inserted number, so replaced text is not scanned again. With 7,
    // "%d of %d" becomes "7 of %d", the search goes on from index 1, and the result is "7 of 7".
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + number.size()))
        text.replace(at, 2, number);
    return text;
}

engine::Label* VortLabel::createUpdateableLabel(engine::Node* parent, const VortLayout& layout, int z,
                                                ValueFunction valueFunction, const std::string& templateKey,
                                                engine::TextHAlignment alignment, const engine::Vec2& ownAnchor) {
    if (!valueFunction) {
        ENGINE_ASSERT(false, "VortLabel::createUpdateableLabel: no value function");
        return nullptr;
    }
    const int value = valueFunction();
    engine::Label* label = VUU::addLabel(parent, textFor(templateKey, value), layout.position, layout.anchor,
                                         layout.size, z, layout.equalMargins, alignment, ownAnchor);
    // Without a label there is no node to run the updater, so the callback is dropped and the
    // caller gets null.
    if (!label) return nullptr;
    auto record = std::make_unique<VortUpdater::UpdaterRecord<engine::Label>>();
    record->target = label;
    record->layout = layout;
    record->templateKey = templateKey;
    // The value already on screen is recorded, so the first step rewrites nothing unless the
    // number has changed since.
    record->lastValue = value;
    record->valueFunction = std::move(valueFunction);
    label->runAction(engine::make<VortUpdater::VortLabelUpdater>(std::move(record)));
    return label;
}

VortButton* VortLabel::createUpdateableLabelButton(engine::Node* parent, const VortLayout& layout, int z,
                                                   ValueFunction valueFunction, const std::string& templateKey,
                                                   IVortButtonListener* listener, int id,
                                                   engine::TextHAlignment alignment, const engine::Vec2& ownAnchor) {
    if (!valueFunction) {
        ENGINE_ASSERT(false, "VortLabel::createUpdateableLabelButton: no value function");
        return nullptr;
    }
    const int value = valueFunction();
    VortButton* button = VUU::addTextButton(parent, textFor(templateKey, value), layout, z, listener, id, alignment,
                                            ownAnchor, FONTSIZE::SIZE_UNCHANGED);
    if (!button) return nullptr;
    auto record = std::make_unique<VortUpdater::UpdaterRecord<VortButton>>();
    record->target = button;
    record->layout = layout;
    record->templateKey = templateKey;
    record->lastValue = value;
    record->valueFunction = std::move(valueFunction);
    VUU::relayoutButton(button, layout);
    button->runAction(engine::make<VortUpdater::VortButtonUpdater>(std::move(record)));
    return button;
}

namespace VortUpdater {

// --- label ---------------------------------------------------------------------

VortLabelUpdater::VortLabelUpdater(std::unique_ptr<UpdaterRecord<engine::Label>> record)
    : mRecord(std::move(record)) {}

void VortLabelUpdater::startWithTarget(engine::Node* target) {
    ENGINE_ASSERT(mRecord != nullptr, "VortLabelUpdater: no record");
    // Steps write to the record's target, not to the node the action runs on, so both must be the
    // same node.
    ENGINE_ASSERT(!mRecord || mRecord->target == target, "VortLabelUpdater: run on another node than its label");
    engine::ActionInterval::startWithTarget(target);
}

void VortLabelUpdater::step(float) {
    if (!mRecord || !mRecord->target || !mRecord->valueFunction) return;
    const int value = mRecord->valueFunction();
    // Setting the text and laying it out again is skipped while the number stands still.
    if (value == mRecord->lastValue) return;
    mRecord->lastValue = value;
    mRecord->target->setString(VortLabel::textFor(mRecord->templateKey, value));
    VUU::relayoutChild(mRecord->target, mRecord->layout);
}

// The record has a single owner and cannot be shared with a copy, so this asserts and yields null.
VortLabelUpdater* VortLabelUpdater::clone() const {
    ENGINE_ASSERT(false, "??");
    return nullptr;
}

VortLabelUpdater* VortLabelUpdater::reverse() const {
    ENGINE_ASSERT(false, "??");
    return nullptr;
}

// --- button ----------------------------------------------------------------------

VortButtonUpdater::VortButtonUpdater(std::unique_ptr<UpdaterRecord<VortButton>> record)
    : mRecord(std::move(record)) {}

void VortButtonUpdater::startWithTarget(engine::Node* target) {
    ENGINE_ASSERT(mRecord != nullptr, "VortButtonUpdater: no record");
    ENGINE_ASSERT(!mRecord || mRecord->target == target, "VortButtonUpdater: run on another node than its button");
    engine::ActionInterval::startWithTarget(target);
}

void VortButtonUpdater::step(float) {
    if (!mRecord || !mRecord->target || !mRecord->valueFunction) return;
    const int value = mRecord->valueFunction();
    if (value == mRecord->lastValue) return;
    mRecord->lastValue = value;
    VortButton* button = mRecord->target;
    engine::Label* label = button->getLabelFromBGnode();
    if (label) label->setString(VortLabel::textFor(mRecord->templateKey, value));
    // The button is laid out before its label because the label is fitted into the button's look.
    // With SIZE_UNCHANGED, a 200 x 50 look at scale 1 gives the text a 180 x 40 box; otherwise the
    // chosen font size is applied again.
    VUU::relayoutButton(button, mRecord->layout);
    if (!label) return;
    if (button->getTextSize() == FONTSIZE::SIZE_UNCHANGED)
        VUU::relayoutChild(label, LAYOUT_DEFAULT);
    else
        VUU::setTextSize(label, button->getTextSize());
}

VortButtonUpdater* VortButtonUpdater::clone() const {
    ENGINE_ASSERT(false, "??");
    return nullptr;
}

VortButtonUpdater* VortButtonUpdater::reverse() const {
    ENGINE_ASSERT(false, "??");
    return nullptr;
}

}  // namespace VortUpdater
