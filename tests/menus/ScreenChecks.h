// What every screen picture of the menus' tests must hold: no picture drawn
// as a placeholder box, no text shown as its raw language key or with a
// character its font lacks, no text over another text, out of the window or
// out of the panel it belongs to.
//
// Use: `screenchecks::Report r = screenchecks::check(screen, texts, panel);`
// on the screen to check (its own dialogs are left out: check them on
// their own)
// then `EXPECT_TRUE(r.ok()) << r.text();`. `texts` are the language tables
// whose keys count as raw keys (empty: none); `panel` (may be null) is the
// picture every text of the screen's content must lie inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Utf8.h"
#include "framework/VortButton.h"
#include "framework/VortScreenBase.h"

namespace screenchecks {

struct Box {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    float area() const { return std::max(0.f, x1 - x0) * std::max(0.f, y1 - y0); }
};

// The window rectangle a node's content covers (its rotated corners' box).
inline Box worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    const engine::Vec2 corners[4] = {node->convertToWorldSpace(engine::Vec2(0.f, 0.f)),
                                     node->convertToWorldSpace(engine::Vec2(s.width, 0.f)),
                                     node->convertToWorldSpace(engine::Vec2(0.f, s.height)),
                                     node->convertToWorldSpace(engine::Vec2(s.width, s.height))};
    Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const engine::Vec2& c : corners) {
        b.x0 = std::min(b.x0, c.x);
        b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x);
        b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

inline float overlap(const Box& a, const Box& b) {
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)}.area();
}

// A node's content as its four window corners (a rotated text stays a
// rotated rectangle).
struct Quad {
    engine::Vec2 p[4];
};

inline Quad worldQuad(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return Quad{{node->convertToWorldSpace(engine::Vec2(0.f, 0.f)), node->convertToWorldSpace(engine::Vec2(s.width, 0.f)),
                 node->convertToWorldSpace(engine::Vec2(s.width, s.height)),
                 node->convertToWorldSpace(engine::Vec2(0.f, s.height))}};
}

// Whether two convex quads overlap by more than `margin` points along every
// axis of their edges (separating axes).
inline bool quadsOverlap(const Quad& a, const Quad& b, float margin) {
    for (const Quad* q : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const engine::Vec2 e = q->p[(i + 1) % 4] - q->p[i];
            const float len = std::sqrt(e.x * e.x + e.y * e.y);
            if (len < 1e-3f) continue;
            const engine::Vec2 axis(-e.y / len, e.x / len);
            float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
            for (const engine::Vec2& v : a.p) {
                const float d = v.x * axis.x + v.y * axis.y;
                a0 = std::min(a0, d);
                a1 = std::max(a1, d);
            }
            for (const engine::Vec2& v : b.p) {
                const float d = v.x * axis.x + v.y * axis.y;
                b0 = std::min(b0, d);
                b1 = std::max(b1, d);
            }
            if (std::min(a1, b1) - std::max(a0, b0) <= margin) return false;
        }
    return true;
}

struct Report {
    std::vector<std::string> problems;
    int labels = 0;
    int pictures = 0;
    bool ok() const { return problems.empty(); }
    std::string text() const {
        std::string out;
        for (const std::string& p : problems) out += "\n  " + p;
        return out;
    }
};

// A language table: key -> text.
using Table = std::map<std::string, std::string>;

class Checker {
public:
    Checker(const std::vector<const Table*>& texts, const engine::Node* panel, float width, float height)
        : mTexts(texts), mPanel(panel), mWidth(width), mHeight(height) {}

    Report run(engine::Node* root) {
        mRoot = root;
        visit(root, false);
        for (size_t i = 0; i < mLabels.size(); ++i)
            for (size_t j = i + 1; j < mLabels.size(); ++j)
                if (quadsOverlap(mLabels[i].quad, mLabels[j].quad, 2.f))
                    mReport.problems.push_back("\"" + mLabels[i].text + "\" overlaps \"" + mLabels[j].text + "\"");
        return mReport;
    }

private:
    struct Seen {
        std::string text;
        Quad quad;
    };

    static bool shownAt(const engine::Node* node) {
        if (!node->isVisible()) return false;
        const bool drawsItself = dynamic_cast<const engine::Sprite*>(node) || dynamic_cast<const engine::Label*>(node);
        return !drawsItself || node->getDisplayedOpacity() > 0;
    }

    void visit(engine::Node* node, bool insideLabel) {
        if (!node || !shownAt(node)) return;
        // A dialog on this screen is a screen of its own, checked on its own.
        if (node != mRoot && dynamic_cast<VortScreenBase*>(node)) return;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            ++mReport.pictures;
            if (sprite->getTexture() && sprite->getTexture()->isPlaceholder())
                mReport.problems.push_back("placeholder picture " + sprite->getTexture()->getPath());
        }
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) {
            if (particles->getTexture() && particles->getTexture()->isPlaceholder())
                mReport.problems.push_back("placeholder particles " + particles->getTexture()->getPath());
        }
        auto* label = dynamic_cast<engine::Label*>(node);
        if (label && !insideLabel) checkLabel(label);
        for (engine::Node* child : node->getChildren()) visit(child, insideLabel || label);
    }

    void checkLabel(engine::Label* label) {
        const std::string& text = label->getString();
        bool blank = true;
        for (char c : text)
            if (c != ' ' && c != '\n') blank = false;
        if (blank) return;
        ++mReport.labels;
        for (const Table* table : mTexts) {
            auto it = table->find(text);
            if (it != table->end() && it->second != text) mReport.problems.push_back("raw key \"" + text + "\"");
        }
        std::string lacking;
        for (char32_t cp : engine::utf8::decode(text))
            if (cp != U'\n' && cp != U' ' && label->getFont()->glyph(cp).missing)
                lacking += engine::utf8::encode(std::u32string(1, cp));
        if (!lacking.empty()) mReport.problems.push_back("\"" + text + "\" lacks glyphs for \"" + lacking + "\"");
        const Box b = worldBox(label);
        constexpr float slack = 2.f;
        if (b.x0 < -slack || b.y0 < -slack || b.x1 > mWidth + slack || b.y1 > mHeight + slack)
            mReport.problems.push_back("\"" + text + "\" runs out of the window");
        if (mPanel) {
            const Box p = worldBox(mPanel);
            if (b.x0 < p.x0 - slack || b.y0 < p.y0 - slack || b.x1 > p.x1 + slack || b.y1 > p.y1 + slack)
                mReport.problems.push_back("\"" + text + "\" runs out of its panel");
        }
        mLabels.push_back({text, worldQuad(label)});
    }

    std::vector<const Table*> mTexts;
    const engine::Node* mRoot = nullptr;
    const engine::Node* mPanel;
    float mWidth;
    float mHeight;
    std::vector<Seen> mLabels;
    Report mReport;
};

// The checks on the tree under `root`.
inline Report check(engine::Node* root, const std::vector<const Table*>& texts, const engine::Node* panel,
                    float width = 1280.f, float height = 720.f) {
    return Checker(texts, panel, width, height).run(root);
}

}  // namespace screenchecks
