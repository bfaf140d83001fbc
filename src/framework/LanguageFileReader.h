// Reading the texts of a language file (res/languages/language-<code>.xml):
// a root element whose child elements each carry a key in their "name"
// attribute and the text as their content.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace languagefile {

struct Entry {
    std::string key;
    std::string text;
    bool hasText = true;  // false: the element holds no text (read as "")
};

// The form every file of the game is written in: an optional declaration,
// comments, and elements `<tag name="key">text</tag>` whose text is not
// blank and holds no markup, entity or carriage return (nor the file a zero
// byte). Returns false, leaving
// `out` as it was, for anything else; the general reader then reads it.
bool readPlainForm(std::string_view file, std::vector<Entry>& out);

// Any well-formed file, through an XML parser (whitespace kept, entities
// replaced). Child elements without a "name" attribute are passed over.
// Returns false with the parser's message in `error` when the file is not
// XML or has no root element.
bool readGeneralForm(std::string_view file, std::vector<Entry>& out, std::string& error);

// Either of the two: the plain form when it applies, else the general one.
bool read(std::string_view file, std::vector<Entry>& out, std::string& error);

}  // namespace languagefile
