// Localised texts. This is the lookup and number formatting that the profile
// and the catalogue use; the language tables themselves are loaded by the
// full localisation service.
#pragma once

#include <string>

class Localization {
public:
    // The translated text of a key; a key without translation yields the key
    // itself.
    static std::string getStr(const std::string& key);
    // The number in decimal ("%d").
    static std::string intToString(int number);
};
