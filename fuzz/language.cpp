// A language file (res/languages/language-<code>.xml), loaded as the game
// loads its table, then looked up and filled in.
#include "framework/Localization.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    // Built once per process, so later inputs reuse the folder and only rewrite the file in it.
    static const std::string dir = [] {
        const std::string d = engine::FileUtils::getInstance()->getWritablePath() + "language/";
        std::filesystem::create_directories(d + "languages");
        return d;
    }();
    // The stream is a temporary that closes at the semicolon, so the bytes are on disk before the
    // load below; trunc drops the tail of a longer earlier input.
    std::ofstream(dir + "languages/language-cn.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto* files = engine::FileUtils::getInstance();
    const std::vector<std::string> before = files->getSearchPaths();
    files->setSearchPaths({dir});
    Localization::destroyAllTablesFORTESTS();
    Localization::loadLanguageTable(LANGUAGE_CHINESE);
    Localization::getStr("ok");
    Localization::getStrReplaceInt2("scorefactor", "%s", 3, "%d", 4);
    Localization::getStrReplace("winner", "%s", "Player1");
    // The file utilities are shared by the whole process, so the paths are put back for the next
    // input.
    files->setSearchPaths(before);
    return 0;
}
