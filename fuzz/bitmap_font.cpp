// A bitmap-font description (res/fonts/*.fnt), parsed and used by a label
// that lays out and draws a text of Latin and Chinese characters.
#include "engine/Font.h"
#include "engine/Label.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string dir = std::string(ARENA_SOURCE_DIR) + "/res/fonts";
    const engine::FontDescription description =
        engine::FontDescription::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.fnt", dir);
    engine::Font* font = description.font();
    font->measure(U"Bomb 炸弹 42");
    font->glyph(U'炸');
    const std::string path = fuzz::writeFile("fuzz.fnt", data, size);
    engine::FontDescription::clearCache();
    engine::RefPtr<engine::Label> label(engine::Label::createWithBMFont("Bomb 炸弹\n42", path, 200.f));
    label->getGlyphImage();
    engine::FontDescription::clearCache();
    fuzz::drainPool();
    return 0;
}
