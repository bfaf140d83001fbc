/*
 * Keeps the texts of the current language in a process-wide table and answers lookups, placeholder
 * replacement and per-language choices. A lookup goes through current(), which loads the stored
 * language when there is no table yet; the constructor registers the new object itself, then reads
 * its own file and those of the fallback languages. A language change writes the store first and
 * reloads from it afterwards. A replaced table moves to a retired list instead of being deleted,
 * which keeps references handed out earlier valid.
 */
#include "framework/Localization.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "framework/Helpers.h"
#include "framework/LanguageFileReader.h"

namespace LocalizationHelpers {
const char* const NAME_ATTRIBUTE = "name";
}  // namespace LocalizationHelpers

// State of one table. The constructor fills the language and the text maps, and after that only
// `missing` grows, so pointers to stored texts hold as long as the table does.
struct LocalizationVariables {
    Language language = LANGUAGE_CHINESE;
    std::map<std::string, std::string> strings;
    // The tables of the languages whose texts stand in for a key this
    // language's file lacks, in the order they are asked.
    std::vector<std::map<std::string, std::string>> fallbacks;
    // Keys asked for but missing: getStr hands out a reference, so the key it
    // shows in place of a text lives here, with the table.
    std::set<std::string> missing;
};

namespace {

// Paired by index with kValues, so both must change together, along with the loops that count to
// 10. The position is not the enum value: Spanish is index 4 (\"es\") but has the value 6.
const char* const kCodes[10] = {"en", "cn", "tw", "fr", "es", "it", "de", "pt", "fi", "ru"};
const Language kValues[10] = {LANGUAGE_ENGLISH, LANGUAGE_CHINESE, LANGUAGE_CHINESE_TRADITIONAL,
                              LANGUAGE_FRENCH,  LANGUAGE_SPANISH, LANGUAGE_ITALIAN,
                              LANGUAGE_GERMAN,  LANGUAGE_PORTUGUESE, LANGUAGE_FINNISH,
                              LANGUAGE_RUSSIAN};

// Renaming this key would make every language stored so far read as unset, and so as simplified
// Chinese.
const char* const kStoreKey = "localization_language";
const char* const kLineBreakMarker = "###NNN###";

struct Tables {
    Localization* current = nullptr;
    // Replaced tables, kept so that references into them stay valid.
    std::vector<std::unique_ptr<Localization>> retired;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Ownership passes from the raw pointer to a unique_ptr in the list. Without a current table
// nothing happens.
void retireCurrent() {
    Tables& t = tables();
    if (!t.current) return;
    t.retired.emplace_back(t.current);
    t.current = nullptr;
}

std::string languageFile(const std::string& code) { return "languages/language-" + code + ".xml"; }

// The languages whose texts stand in, key by key, for those a language's own
// file lacks (or all of them, when it has no file). Simplified Chinese is the
// last resort of every language; the languages written in the Latin font
// (every one but the two Chinese) ask English first, since the Chinese texts
// are not drawn in their font, and traditional Chinese asks simplified
// Chinese. Simplified Chinese has none.
std::vector<Language> fallbackLanguages(Language language) {
    std::vector<Language> chain;
    if (language != LANGUAGE_ENGLISH && language != LANGUAGE_CHINESE && language != LANGUAGE_CHINESE_TRADITIONAL)
        chain.push_back(LANGUAGE_ENGLISH);
    if (language != LANGUAGE_CHINESE) chain.push_back(LANGUAGE_CHINESE);
    return chain;
}

// The four cleaning steps of a text read from a language file. Most texts
// hold none of the characters the steps look for, and are kept as read.
std::string cleanText(std::string text) {
    // '#' is in the set because a text that already contains the marker must go through the steps
    // too; its marker also ends up as a line break.
    if (text.find_first_of("\\\n\t#") == std::string::npos) return text;
    // The written \\n hides behind the marker while real line breaks are dropped; converted
    // directly, it would be dropped with them. Example: `a\\nb`, a real line break and `c` become
    // `a###NNN###bc`, then `a`, a line break and `bc`.
    Helpers::replaceAllInPlace(text, "\\n", kLineBreakMarker);
    Helpers::removeCharsInPlace(text, "\n");
    Helpers::removeCharsInPlace(text, "\t");
    Helpers::replaceAllInPlace(text, kLineBreakMarker, "\n");
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Table object

Localization::Localization(Language language) : mVars(std::make_unique<LocalizationVariables>()) {
    // The table keeps the language it was asked for, whatever its file holds:
    // a language without a file of its own is still that language (its font,
    // its pictures), its texts coming from the fallbacks.
    mVars->language = language;
    // The old table must be retired before `current` is overwritten, or nothing would own it any
    // more.
    retireCurrent();
    tables().current = this;
    const std::string code = languageTypeToCode(language);
    // A failed read leaves `strings` empty and is no error for the table: find() then goes
    // straight to the fallbacks.
    const bool own = readLocalizationFileToMap(languageFile(code), mVars->strings);
    for (Language other : fallbackLanguages(language)) {
        std::map<std::string, std::string> texts;
        if (readLocalizationFileToMap(languageFile(languageTypeToCode(other)), texts))
            mVars->fallbacks.push_back(std::move(texts));
    }
    if (!own)
        engine::log("Localization: no texts of language %d (%s); each key comes from the fallback languages",
                    static_cast<int>(language), code.c_str());
}

// The first table holding the key wins. An empty text counts as found, so an element without text
// in the language's own file hides the fallback's text. The result points into a map and is not a
// copy.
const std::string* Localization::find(const std::string& key) const {
    auto it = mVars->strings.find(key);
    if (it != mVars->strings.end()) return &it->second;
    for (const auto& table : mVars->fallbacks) {
        auto found = table.find(key);
        if (found != table.end()) return &found->second;
    }
    return nullptr;
}

Localization::~Localization() {
    if (tables().current == this) tables().current = nullptr;
}

// Not null after loadIfNeeded(), since the constructor registers each table it builds; the lookups
// use the result unchecked.
Localization* Localization::current() {
    loadIfNeeded();
    return tables().current;
}

bool Localization::readLocalizationFileToMap(const std::string& path, std::map<std::string, std::string>& map) {
    auto content = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!content || content->empty()) {
        engine::log("can not read xml file");
        return false;
    }
    std::vector<languagefile::Entry> entries;
    std::string error;
    if (!languagefile::read(*content, entries, error)) {
        if (!error.empty()) engine::log("language file %s: %s", path.c_str(), error.c_str());
        engine::log("read root node error");
        return false;
    }
    for (languagefile::Entry& e : entries) {
        if (!e.hasText)
            ENGINE_ASSERT(false, (std::string("a string value in XML is NULL! Error in node: ") + e.key).c_str());
        // A key already in `map` keeps its entry and gets the new text below, so with \"A\" and
        // then \"B\" under one key, \"B\" stays. A key left from an earlier read into the same map
        // is reported as a duplicate too.
        auto [entry, fresh] = map.try_emplace(e.key);
        if (!fresh) ENGINE_ASSERT(false, (std::string("A String is twice in XML!") + e.key).c_str());
        entry->second = cleanText(std::move(e.text));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Lookup

const std::string& Localization::getStr(const std::string& key) {
    Localization* table = current();
    if (const std::string* text = table->find(key)) return *text;
    ENGINE_ASSERT(false, ("Could not find value from languagemap! key: " + key).c_str());
    // Asking again for the same missing key returns the element inserted the first time. Set
    // elements do not move on later inserts, so the reference stays good.
    return *table->mVars->missing.insert(key).first;
}

bool Localization::tryGetStr(const std::string& key, std::string& out) {
    const std::string* text = current()->find(key);
    if (!text) return false;
    out = *text;
    return true;
}

// Points into the table's own string, not a temporary, so it lives as long as the table.
const char* Localization::getC(const std::string& key) { return getStr(key).c_str(); }

std::string Localization::getStrReplaceFirst(const std::string& key, const std::string& placeholder,
                                             const std::string& value) {
    // Works on a copy; the table's text must stay as loaded for later lookups.
    std::string text = getStr(key);
    replaceFirstInPlace(text, placeholder, value);
    return text;
}

std::string Localization::getStrReplace(const std::string& key, const std::string& placeholder,
                                        const std::string& value) {
    return Helpers::replaceAllReturn(getStr(key), placeholder, value);
}

std::string Localization::getStrReplaceInt(const std::string& key, const std::string& placeholder, int number) {
    return getStrReplace(key, placeholder, intToString(number));
}

std::string Localization::getStrReplaceInt2(const std::string& key, const std::string& placeholder1, int number1,
                                            const std::string& placeholder2, int number2) {
    // The second replacement runs over the result of the first, so placeholder1 must not be part
    // of placeholder2. With \"%1\" and \"%12\", the first pass would already break up the \"%12\".
    std::string text = getStrReplace(key, placeholder1, intToString(number1));
    Helpers::replaceAllInPlace(text, placeholder2, intToString(number2));
    return text;
}

// ---------------------------------------------------------------------------
// Language

Language Localization::getLanguage() {
    // Asks for the table directly instead of through current(), which would load one.
    const Localization* t = tables().current;
    return t ? t->mVars->language : getLanguageFromDiskOrDefault();
}

Language Localization::getLanguageFromDiskOrDefault() {
    const std::string code = engine::UserDefault::getInstance()->getStringForKey(kStoreKey, "");
    for (int i = 0; i < 10; ++i)
        if (code == kCodes[i]) return kValues[i];
    if (!code.empty()) engine::log("Localization: the stored language \"%s\" is none of the game's", code.c_str());
    return LANGUAGE_CHINESE;
}

std::string Localization::getLanguageAsString() { return languageTypeToCode(getLanguage()); }

std::string Localization::languageTypeToCode(Language language) {
    for (int i = 0; i < 10; ++i)
        if (kValues[i] == language) return kCodes[i];
    return "en";
}

void Localization::setLanguage(Language language) {
    const std::string code = languageTypeToCode(language);
    engine::log("%s", code.c_str());
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Storing comes before the purge because the reload takes its language from the store; the
    // other way round it would load the old language again. With no table loaded, the next lookup
    // picks up the new value.
    store->setStringForKey(kStoreKey, code);
    store->flush();
    purgeExistingIfNeeded(language);
}

// `language` only decides whether to reload. The table that follows is that of the stored
// language, so store the new one before calling this.
void Localization::purgeExistingIfNeeded(Language language) {
    const Localization* t = tables().current;
    if (!t || t->mVars->language == language) return;
    retireCurrent();
    loadIfNeeded();
}

void Localization::loadIfNeeded() {
    if (tables().current) return;
    new Localization(getLanguageFromDiskOrDefault());  // registers itself as the current table
}

void Localization::purgeLocalizationFORDEBUG() { retireCurrent(); }

// Leaves the stored language alone, so after a purge the next lookup returns to the stored one.
void Localization::loadLanguageTable(Language language) {
    new Localization(language);  // retires the previous table and becomes current
}

void Localization::destroyAllTablesFORTESTS() {
    Tables& t = tables();
    // The destructor compares itself with `current` and clears it. Retired tables are not current,
    // so freeing them below leaves that pointer alone.
    delete t.current;
    t.current = nullptr;
    t.retired.clear();
}

// ---------------------------------------------------------------------------
// Per-language choices

int Localization::languageChoiceIndex(const char* assertText) {
    // The indexes must follow the argument order of font() and size(), which differs from the
    // enum's: Spanish 2, German 3, Italian 4. Traditional Chinese and Finnish have no case and
    // reach the default.
    switch (getLanguage()) {
        case LANGUAGE_ENGLISH:
        case LANGUAGE_CHINESE: return 0;
        case LANGUAGE_FRENCH: return 1;
        case LANGUAGE_SPANISH: return 2;
        case LANGUAGE_GERMAN: return 3;
        case LANGUAGE_ITALIAN: return 4;
        case LANGUAGE_PORTUGUESE: return 5;
        case LANGUAGE_RUSSIAN: return 6;
        default: ENGINE_ASSERT(false, assertText); return 0;
    }
}

std::string Localization::getImageNameWithLang(const std::string& name, Language language) {
    if (language == LANGUAGE_ENGLISH) return name;
    const std::string code = languageTypeToCode(language);
    // English has returned above, so \"en\" here can only be the answer for a value outside the
    // code table.
    if (code == "en") {
        ENGINE_ASSERT(false, "unknown language in Localization::getImageName, defaulted to english.");
        return name;
    }
    std::string up = code;
    std::string lo = code;
    // The unsigned char parameter matters: toupper and tolower are undefined for negative values
    // other than EOF.
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::transform(lo.begin(), lo.end(), lo.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string out = name;
    // For German, \"logo_EN.png\" becomes \"logo_DE.png\" and \"logo_en.jpg\" becomes
    // \"logo_de.jpg\". A name with none of the four endings, such as \"logo.png\", comes back
    // unchanged.
    Helpers::replaceAllInPlace(out, "_EN.png", "_" + up + ".png");
    Helpers::replaceAllInPlace(out, "_EN.jpg", "_" + up + ".jpg");
    Helpers::replaceAllInPlace(out, "_en.png", "_" + lo + ".png");
    Helpers::replaceAllInPlace(out, "_en.jpg", "_" + lo + ".jpg");
    return out;
}

std::string Localization::getImageName(const std::string& name) { return getImageNameWithLang(name, getLanguage()); }

// ---------------------------------------------------------------------------
// String conversions

void Localization::removeCharsInPlace(std::string& text, const std::string& part) {
    Helpers::removeCharsInPlace(text, part);
}

void Localization::removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2) {
    Helpers::removeCharsInPlace(text, part1, part2);
}

void Localization::removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2,
                                      const std::string& part3) {
    Helpers::removeCharsInPlace(text, part1, part2, part3);
}

void Localization::removeCharsInPlace(std::string& text, const std::vector<std::string>& parts) {
    Helpers::removeCharsInPlace(text, parts);
}

// The 1 limits the helper to a single replacement.
void Localization::replaceFirstInPlace(std::string& text, const std::string& from, const std::string& to) {
    Helpers::replaceAmountInPlace(text, from, to, 1);
}

void Localization::replaceAllInPlace(std::string& text, const std::string& from, const std::string& to) {
    Helpers::replaceAllInPlace(text, from, to);
}

std::string Localization::replaceAllReturn(const std::string& text, const std::string& from, const std::string& to) {
    return Helpers::replaceAllReturn(text, from, to);
}

std::string Localization::intToString(int number) { return Helpers::intToString(number); }

// The 2 is the number of decimals.
std::string Localization::floatToString(float number) { return Helpers::floatToString(number, 2); }

int Localization::stringToInteger(const std::string& text) { return Helpers::stringToInteger(text); }

std::vector<std::string> Localization::split(const std::string& text, char separator) {
    return Helpers::split(text, separator);
}

std::vector<std::string> Localization::split(const std::string& text, char separator,
                                             std::vector<std::string>& pieces) {
    return Helpers::split(text, separator, pieces);
}
