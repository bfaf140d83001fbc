// The figures a screen shows (its skeleton characters, each with the costume
// pieces it carries) and where two of them are drawn over each other: each
// figure is drawn alone over the scene without figures, and a pixel it
// changes belongs to it; two figures overlap where both change the same
// pixels.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SkeletonNode.h"

namespace screenstest {

// The shown skeleton nodes under root (a figure's own children are its parts).
inline std::vector<engine::Node*> figuresUnder(engine::Node* root) {
    std::vector<engine::Node*> out;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (!n || !n->isVisible()) return;
        if (dynamic_cast<engine::SkeletonNode*>(n)) {
            out.push_back(n);
            return;
        }
        for (engine::Node* child : n->getChildren()) walk(child);
    };
    walk(root);
    return out;
}

// One line for each pair of figures drawn over each other on more than
// `tolerance` pixels (anti-aliased edges that touch are not an overlap).
inline std::vector<std::string> figureOverlaps(engine::Node* scene, const std::vector<engine::Node*>& figures,
                                               int tolerance = 40) {
    auto drawWith = [&](engine::Node* only) {
        for (engine::Node* f : figures) f->setVisible(f == only);
        engine::Renderer renderer(1280, 720);
        renderer.clear(engine::Color4B(0, 0, 0, 255));
        renderer.render(scene);
        return renderer.target();
    };
    const engine::Image none = drawWith(nullptr);
    std::vector<std::vector<bool>> masks;
    for (engine::Node* f : figures) {
        const engine::Image alone = drawWith(f);
        std::vector<bool> mask(static_cast<size_t>(none.width() * none.height()));
        for (int y = 0; y < none.height(); ++y)
            for (int x = 0; x < none.width(); ++x) {
                const engine::Color4B a = alone.pixel(x, y), b = none.pixel(x, y);
                mask[static_cast<size_t>(y * none.width() + x)] =
                    std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 48;
            }
        masks.push_back(std::move(mask));
    }
    for (engine::Node* f : figures) f->setVisible(true);
    std::vector<std::string> found;
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            int shared = 0;
            for (size_t p = 0; p < masks[i].size(); ++p) shared += masks[i][p] && masks[j][p];
            if (shared > tolerance) {
                char line[96];
                std::snprintf(line, sizeof line, "figures %zu and %zu are drawn over each other on %d pixels", i,
                              j, shared);
                found.emplace_back(line);
            }
        }
    return found;
}

}  // namespace screenstest
