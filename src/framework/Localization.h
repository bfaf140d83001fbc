// Localised texts.
//
// Every visible text is a key. The class keeps one process-wide table of the
// current language, read from "languages/language-<code>.xml" on the first
// lookup, and offers placeholder replacement, a per-language choice among
// values (font sizes), localised picture names and a few string conversions.
//
// The language a user picks is stored (its code) under
// "localization_language"; the table that loads is that language's, and
// simplified Chinese while none is stored (or the stored code is none of the
// table's). Storing another language replaces the loaded table at once.
//
// A table is of the language it was loaded for, also when that language has
// no file. A key its file lacks comes from the fallback languages, key by
// key: English and then simplified Chinese for the languages drawn in the
// Latin font, simplified Chinese for English and traditional Chinese; a key
// no table holds shows as itself.
//
// Lifetime: a table that is replaced (language change, debug purge) is kept,
// not deleted, until the process ends, so a reference from getStr or a
// pointer from getC stays valid however long a screen holds it.
//
// Language file: the first element of the document (any tag) holds one child
// element per text (any tag) with the key in its "name" attribute and the
// text as its content:
//
//   <resources>
//     <string name="ok">OK</string>
//     <string name="welcome">Hello %s,\nwelcome back!</string>
//   </resources>
//
// Entities are decoded. In a text the two characters backslash and 'n' are a
// line break, while the file's own line breaks and tabs are dropped (spaces
// stay). A key given twice keeps its last text (reported); an element without
// "name" is skipped; an element without text stores an empty text (reported).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// The language values of the engine's language enumeration that the game
// uses.
enum Language : int {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_CHINESE = 1,
    LANGUAGE_CHINESE_TRADITIONAL = 2,
    LANGUAGE_FRENCH = 3,
    LANGUAGE_ITALIAN = 4,
    LANGUAGE_GERMAN = 5,
    LANGUAGE_SPANISH = 6,
    LANGUAGE_RUSSIAN = 7,
    LANGUAGE_PORTUGUESE = 11,
    LANGUAGE_FINNISH = 15,
};

namespace LocalizationHelpers {
// The attribute that carries a key in a language file.
extern const char* const NAME_ATTRIBUTE;
}  // namespace LocalizationHelpers

struct LocalizationVariables;

class Localization {
public:
    virtual ~Localization();

    // --- Lookup (each loads the table first when none is loaded) ---
    // The text of the key; a missing key asserts and yields the key itself.
    static const std::string& getStr(const std::string& key);
    // True and the text in `out` when the key exists; false, `out` untouched
    // and no assertion when it does not.
    static bool tryGetStr(const std::string& key, std::string& out);
    static const char* getC(const std::string& key);
    static std::string getStrReplaceFirst(const std::string& key, const std::string& placeholder,
                                          const std::string& value);
    static std::string getStrReplace(const std::string& key, const std::string& placeholder,
                                     const std::string& value);
    static std::string getStrReplaceInt(const std::string& key, const std::string& placeholder, int number);
    static std::string getStrReplaceInt2(const std::string& key, const std::string& placeholder1, int number1,
                                         const std::string& placeholder2, int number2);

    // --- Language ---
    // The language of the loaded table, else getLanguageFromDiskOrDefault();
    // never loads.
    static Language getLanguage();
    // The language to load: the stored one, else simplified Chinese.
    static Language getLanguageFromDiskOrDefault();
    static std::string getLanguageAsString();
    // The two-letter code of a language; "en" for a value outside the table.
    static std::string languageTypeToCode(Language language);
    // Stores the code under "localization_language", flushes, then loads
    // that language's table when the loaded table is of another language.
    static void setLanguage(Language language);
    static void purgeExistingIfNeeded(Language language);
    static void loadIfNeeded();
    // Drops the current table; the next lookup loads again.
    static void purgeLocalizationFORDEBUG();
    // Replaces the current table by one loaded for `language`. Test and tool
    // support: the game loads through loadIfNeeded.
    static void loadLanguageTable(Language language);
    // Test support: frees every table, current and replaced ones (references
    // handed out before are invalid afterwards).
    static void destroyAllTablesFORTESTS();

    // Reads a language file (resolved through the resource search paths) into
    // `map`, replacing values already there. False when the file cannot be
    // read or has no root element.
    static bool readLocalizationFileToMap(const std::string& path, std::map<std::string, std::string>& map);

    // --- Per-language choices ---
    // One of seven values by the current language: English and simplified
    // Chinese the first, then French, Spanish, German, Italian, Portuguese,
    // Russian. Any other language asserts and takes the first.
    template <class T>
    static T font(T english, T french, T spanish, T german, T italian, T portuguese, T russian) {
        return pick(languageChoiceIndex("unknown language in Localization::font"), english, french, spanish, german,
                    italian, portuguese, russian);
    }
    static float size(float english, float french, float spanish, float german, float italian, float portuguese,
                      float russian) {
        return pick(languageChoiceIndex("unknown language in Localization::size"), english, french, spanish, german,
                    italian, portuguese, russian);
    }

    // Picture names: "_EN.png"/"_EN.jpg" take the upper-case code,
    // "_en.png"/"_en.jpg" the lower-case code; English names stay as they are.
    static std::string getImageNameWithLang(const std::string& name, Language language);
    static std::string getImageName(const std::string& name);

    // --- String conversions (as the Helpers functions) ---
    static void removeCharsInPlace(std::string& text, const std::string& part);
    static void removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2);
    static void removeCharsInPlace(std::string& text, const std::string& part1, const std::string& part2,
                                   const std::string& part3);
    static void removeCharsInPlace(std::string& text, const std::vector<std::string>& parts);
    static void replaceFirstInPlace(std::string& text, const std::string& from, const std::string& to);
    static void replaceAllInPlace(std::string& text, const std::string& from, const std::string& to);
    static std::string replaceAllReturn(const std::string& text, const std::string& from, const std::string& to);
    static std::string intToString(int number);
    // "%.2f".
    static std::string floatToString(float number);
    static int stringToInteger(const std::string& text);
    static std::vector<std::string> split(const std::string& text, char separator);
    static std::vector<std::string> split(const std::string& text, char separator, std::vector<std::string>& pieces);

private:
    explicit Localization(Language language);
    static Localization* current();
    // The text of the key in this language or its fallbacks; null when none
    // has it.
    const std::string* find(const std::string& key) const;
    // 0 to 6 for the seven-way choices.
    static int languageChoiceIndex(const char* assertText);
    template <class T>
    static T pick(int index, T a, T b, T c, T d, T e, T f, T g) {
        const T values[7] = {a, b, c, d, e, f, g};
        return values[index];
    }

    std::unique_ptr<LocalizationVariables> mVars;
};
