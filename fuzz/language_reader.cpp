// A language file's bytes, read by the plain-form reader and by the general
// XML reader: whenever the plain form takes a file, both must read the same
// keys and texts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/LanguageFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::vector<languagefile::Entry> plain, general;
    std::string error;
    if (!languagefile::readPlainForm(file, plain)) return 0;
    if (!languagefile::readGeneralForm(file, general, error) || plain.size() != general.size()) std::abort();
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i].key != general[i].key || plain[i].text != general[i].text || plain[i].hasText != general[i].hasText)
            std::abort();
    return 0;
}
