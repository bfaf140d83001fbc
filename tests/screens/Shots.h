// What every screenshot test of this folder does with a screen once it
// stands: the game's text sizes and the fonts of the language (as the
// game's start sets them), the picture saved beside the test program
// (screens/<name>-<language>.png) for a person to look at, and the layout
// check on the screen's own nodes (or, for screens of other areas whose
// findings are left to their owners, the findings printed).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "framework/AppDelegate.h"
#include "framework/Localization.h"
#include "framework/VUU.h"
#include "tests/support/LayoutCheck.h"

namespace screenstest {

// The folder beside the test program where its pictures go.
inline std::string outputFolder(const std::string& name = "screens") {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::filesystem::path dir = n > 0 ? std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path()
                                      : std::filesystem::temp_directory_path();
    dir /= name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline const char* languageName(Language language) { return language == LANGUAGE_ENGLISH ? "en" : "cn"; }

// The texts, text sizes and fonts of a language, as the game's start leaves them.
inline void useLanguage(Language language) {
    Localization::loadLanguageTable(language);
    VUU::initVUU();
    startup::setFontsForLanguage(language);
}

// Draws the scene at 1280 x 720 and saves it as <name>-<language>.png.
inline engine::Image draw(engine::Node* scene, const std::string& name) {
    engine::Renderer renderer(1280, 720);
    renderer.clear(engine::Color4B(0, 0, 0, 255));
    renderer.render(scene);
    const std::string path =
        outputFolder() + "/" + name + "-" + languageName(Localization::getLanguage()) + ".png";
    EXPECT_TRUE(renderer.target().saveToFile(path)) << path;
    return renderer.target();
}

// Draws and saves the scene and checks the layout of `root`.
inline engine::Image shoot(engine::Node* scene, engine::Node* root, const std::string& name,
                           testsupport::LayoutCheckOptions options = {}) {
    engine::Image picture = draw(scene, name);
    options.scene = scene;
    EXPECT_TRUE(testsupport::layoutIsClean(root, options)) << name;
    return picture;
}

// The same for a screen whose findings are its owner's to mend: every
// finding is printed (and recorded with the test's result as "layout"),
// without failing the test.
inline void shootAndReport(engine::Node* scene, engine::Node* root, const std::string& name,
                           testsupport::LayoutCheckOptions options = {}) {
    draw(scene, name);
    options.scene = scene;
    std::string all;
    for (const std::string& finding : testsupport::layoutFindings(root, options)) {
        std::printf("[layout] %s: %s\n", name.c_str(), finding.c_str());
        all += finding + "\n";
    }
    if (!all.empty()) ::testing::Test::RecordProperty("layout", all);
}

}  // namespace screenstest
