/*
 * Turns the XML of a language file into key and text entries by one of two routes. A strict
 * scanner walks the file with a cursor and gives up at the first thing outside its narrow form;
 * tinyxml2 then parses the whole file from the start. The scanner collects into a list of its own
 * and hands it over only on full success, so the second route never adds to half a result.
 */
#include "framework/LanguageFileReader.h"

#include <tinyxml2.h>

#include <cctype>

namespace languagefile {

namespace {

// Carriage return is left out, so a file with CRLF line ends between its tags fails the scanner
// and goes to tinyxml2.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A cursor over the file; every step either advances past what it expects
// or reports that the file is not in the plain form.
struct Cursor {
    std::string_view s;
    size_t at = 0;

    bool done() const { return at >= s.size(); }
    // `at` never passes the end of `s`, which compare() needs: it throws for a start beyond the
    // size. At the end itself a non-empty `p` simply does not match.
    bool startsWith(std::string_view p) const { return s.compare(at, p.size(), p) == 0; }
    void skipSpace() {
        while (!done() && isSpace(s[at])) ++at;
    }
    // Spaces, comments and (before anything else) declarations.
    bool skipMisc(bool declarations) {
        // Each round eats one comment or declaration. An unclosed one fails; anything else ends
        // the loop with the cursor left on it.
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                const size_t end = s.find("-->", at + 4);
                if (end == std::string_view::npos) return false;
                at = end + 3;
                // Past a comment, `<?` is no longer skipped, and the caller's next check refuses
                // it.
                declarations = false;
            } else if (declarations && startsWith("<?")) {
                const size_t end = s.find("?>", at + 2);
                if (end == std::string_view::npos) return false;
                at = end + 2;
            } else {
                return true;
            }
        }
    }
    bool name(std::string_view& out) {
        if (done() || !isNameStart(s[at])) return false;
        const size_t start = at;
        while (!done() && isNameChar(s[at])) ++at;
        out = s.substr(start, at - start);
        return true;
    }
    bool expect(std::string_view p) {
        if (!startsWith(p)) return false;
        at += p.size();
        return true;
    }
    // Text up to the next '<' or `stop`, holding none of the characters the
    // general reader would change or read as markup.
    bool plainUntil(char stop, std::string_view& out) {
        const size_t start = at;
        while (!done() && s[at] != stop && s[at] != '<') {
            if (s[at] == '&' || s[at] == '\r') return false;
            ++at;
        }
        // The stop character stays unread, for the caller to expect. A '<' inside a quoted key
        // fails here.
        if (done() || s[at] != stop) return false;
        out = s.substr(start, at - start);
        return true;
    }
};

// Spaces alone before a tag are not read as text.
bool blank(std::string_view text) {
    for (char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch))) return false;
    return true;
}

bool readChild(Cursor& c, std::vector<Entry>& entries) {
    std::string_view tag, key, text, closing;
    if (!c.expect("<") || !c.name(tag)) return false;
    if (c.done() || !isSpace(c.s[c.at])) return false;
    c.skipSpace();
    // `name` must be the first and only attribute, with no spaces around its `=`.
    if (!c.expect("name=\"") || !c.plainUntil('"', key) || !c.expect("\"")) return false;
    // Empty or blank text is refused, leaving tinyxml2 to decide whether the element has text;
    // entries made here can therefore set hasText to true.
    if (!c.expect(">") || !c.plainUntil('<', text) || blank(text)) return false;
    if (!c.expect("</") || !c.name(closing) || closing != tag || !c.expect(">")) return false;
    entries.push_back(Entry{std::string(key), std::string(text), true});
    return true;
}

}  // namespace

bool readPlainForm(std::string_view file, std::vector<Entry>& out) {
    // The general reader stops at a zero byte.
    if (file.find('\0') != std::string_view::npos) return false;
    Cursor c{file};
    std::string_view root, closing;
    if (!c.skipMisc(true) || !c.expect("<") || !c.name(root) || !c.expect(">")) return false;
    std::vector<Entry> entries;
    for (;;) {
        if (!c.skipMisc(false)) return false;
        if (c.startsWith("</")) break;
        if (!readChild(c, entries)) return false;
    }
    if (!c.expect("</") || !c.name(closing) || closing != root || !c.expect(">")) return false;
    if (!c.skipMisc(false) || !c.done()) return false;
    out.insert(out.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return true;
}

bool readGeneralForm(std::string_view file, std::vector<Entry>& out, std::string& error) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.Parse(file.data(), file.size());
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (doc.Error() || !root) {
        error = doc.Error() ? doc.ErrorStr() : "";
        return false;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("name");
        if (!key) continue;
        const char* text = e->GetText();
        // The key and text pointers belong to `doc`, so they are copied into strings before it is
        // destroyed on return.
        out.push_back(Entry{key, text ? text : "", text != nullptr});
    }
    return true;
}

bool read(std::string_view file, std::vector<Entry>& out, std::string& error) {
    return readPlainForm(file, out) || readGeneralForm(file, out, error);
}

}  // namespace languagefile
