// Labels and text buttons that show a number and follow it: the text is a
// localisation key whose translation holds "%d", and every frame the number
// is asked again; when it changed, the text is rewritten and laid out again
// with the layout it was made with.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "framework/VortLayout.h"

class IVortButtonListener;
class VortButton;

class VortLabel {
public:
    using ValueFunction = std::function<int()>;

    static engine::Label* createUpdateableLabel(engine::Node* parent, const VortLayout& layout, int z,
                                                ValueFunction valueFunction, const std::string& templateKey,
                                                engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                                                const engine::Vec2& ownAnchor = LAYOUT_CENTER);
    static VortButton* createUpdateableLabelButton(engine::Node* parent, const VortLayout& layout, int z,
                                                   ValueFunction valueFunction, const std::string& templateKey,
                                                   IVortButtonListener* listener, int id,
                                                   engine::TextHAlignment alignment = engine::TextHAlignment::CENTER,
                                                   const engine::Vec2& ownAnchor = LAYOUT_CENTER);

    // The translation of `templateKey` with every "%d" replaced by `value`.
    static std::string textFor(const std::string& templateKey, int value);
};

namespace VortUpdater {

// What an updater follows: its target, the layout it was made with, the
// template key, the number shown and where the number comes from.
template <class Target>
struct UpdaterRecord {
    Target* target = nullptr;
    VortLayout layout;
    std::string templateKey;
    int lastValue = 0;
    VortLabel::ValueFunction valueFunction;
};

// Engine actions that never finish; they stop when their target is removed
// with clean-up. They cannot be copied or reversed.
class VortLabelUpdater : public engine::ActionInterval {
public:
    explicit VortLabelUpdater(std::unique_ptr<UpdaterRecord<engine::Label>> record);
    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float t) override {}
    VortLabelUpdater* clone() const override;
    VortLabelUpdater* reverse() const override;

private:
    std::unique_ptr<UpdaterRecord<engine::Label>> mRecord;
};

class VortButtonUpdater : public engine::ActionInterval {
public:
    explicit VortButtonUpdater(std::unique_ptr<UpdaterRecord<VortButton>> record);
    bool isDone() const override { return false; }
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float t) override {}
    VortButtonUpdater* clone() const override;
    VortButtonUpdater* reverse() const override;

private:
    std::unique_ptr<UpdaterRecord<VortButton>> mRecord;
};

}  // namespace VortUpdater
