// Searching extension strings by whole words, and naming an entry point's vendor.
#include "extension_words.h"

namespace oglw::plat {

bool HasWord(const char* list, std::string_view word) {
    if (!list) return false;
    std::string_view all(list);
    size_t at = 0;
    while ((at = all.find(word, at)) != std::string_view::npos) {
        const bool startOk = at == 0 || all[at - 1] == ' ';
        const size_t end = at + word.size();
        if (startOk && (end == all.size() || all[end] == ' ')) return true;
        at = end;
    }
    return false;
}

std::string_view VendorSuffix(std::string_view name) {
    static constexpr std::string_view kVendors[] = {"ARB",  "EXT",   "NV",  "ATI",  "AMD",   "SGIS",    "SGIX", "SGI",
                                                    "MESA", "APPLE", "IBM", "SUN",  "INTEL", "OES",     "KHR",  "HP",
                                                    "3DFX", "PGI",   "OML", "INGR", "WIN",   "GREMEDY", "NVX"};
    std::string_view best;
    for (std::string_view v : kVendors)
        if (name.ends_with(v) && v.size() > best.size()) best = v;
    return best;
}

}  // namespace oglw::plat
