// The layout check of the screen tests: walks the node tree of a screen as
// it is drawn and reports what a player would see as broken.
//
// Use, once the screen stands as it should be looked at (built and stepped
// until its opening animations are over), in one line:
//
//     EXPECT_LAYOUT_CLEAN(dialog);                    // the dialog's own labels and buttons
//     EXPECT_LAYOUT_CLEAN(hud, options);              // with options (below)
//
// The root is the screen under test: only its labels and buttons are
// checked (a board drawn behind a dialog is not), but the whole scene it is
// in is drawn for the colour test. Findings, each with the texts involved:
//  - a label whose drawn text overlaps another label's (the outline copies
//    of an outlined label are part of it, not other labels);
//  - a label, or a button's picture, reaching outside the screen;
//  - a label whose middle lies on the picture it is placed on (its nearest
//    drawn ancestor: a panel, a button, a badge) and which runs out of it,
//    and a label running out of a panel the test names in `panels`;
//  - a named panel reaching outside the screen;
//  - a label whose wrapping breaks a word in its middle;
//  - a picture drawn as a placeholder box (it has no source), and a label
//    that shows a language key instead of its text;
//  - text whose colour is too close to what is drawn behind it: the scene is
//    drawn once more without the labels and each pixel under the letters is
//    compared with the text colour; too many close ones make the finding (an
//    outlined label is compared with its outline instead; the text of a
//    button that is switched off is dimmed on purpose and not compared).
//  - a label or a button with a picture drawn over a good part of it (a
//    figure over a name, a hat over the name above, hair over a button):
//    the scene is drawn with and without them, and where they would show
//    but nothing changes, something opaque lies on top.
// Labels and buttons on a slider's pages that lie wholly off the screen (the
// pages beside the one shown) are not on view and not checked.
// Sizes are measured on what is drawn: the letters' own pixels, and the
// opaque part of a picture, so transparent margins do not count.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace testsupport {

struct LayoutCheckOptions {
    // The screen in points (the tests' window).
    float width = 1280.f;
    float height = 720.f;
    // What is drawn for the colour test; the root's topmost ancestor when null.
    engine::Node* scene = nullptr;
    // Subtrees of the root left out (drawn, but neither checked nor counted).
    std::vector<const engine::Node*> skip;
    // Nodes that are panels: every label whose middle lies on one stays
    // inside it, and the panel itself stays on the screen.
    std::vector<const engine::Node*> panels;
    // Nodes that reach past the screen's edge by the screen's own layout
    // (a button hanging over the edge, a panel raised over the top).
    std::vector<const engine::Node*> allowOutside;
    // Nodes whose labels may meet other labels by the screen's own layout.
    std::vector<const engine::Node*> allowOverlap;
    // Least contrast ratio (WCAG luminance ratio, 1 to 21) of text against
    // what is behind it.
    float minContrast = 1.8f;
    // Share of a label's letter pixels that may lie on a colour closer than
    // that before the text counts as unreadable.
    float poorShare = 0.3f;
    bool checkContrast = true;
    // Nodes whose labels and buttons something may be drawn over by the
    // screen's own layout.
    std::vector<const engine::Node*> allowCovered;
    bool checkCovered = true;
    // Pixels of overlap that are not yet a finding (anti-aliased edges).
    float tolerance = 1.5f;
};

// What is wrong, one line each; empty when the layout is clean.
std::vector<std::string> layoutFindings(engine::Node* root, const LayoutCheckOptions& options = {});

// For EXPECT_TRUE: fails with every finding listed.
::testing::AssertionResult layoutIsClean(engine::Node* root, const LayoutCheckOptions& options = {});

}  // namespace testsupport

#define EXPECT_LAYOUT_CLEAN(...) EXPECT_TRUE(::testsupport::layoutIsClean(__VA_ARGS__))
