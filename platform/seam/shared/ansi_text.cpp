// ANSI (Latin-1) texts turned into UTF-8 for the display systems.
#include "ansi_text.h"

namespace oglw::plat {

std::string AnsiToUtf8(const char* text) {
    std::string out;
    if (!text) return out;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (*p < 0x80) {
            out += (char)*p;
        } else {
            out += (char)(0xC0 | (*p >> 6));
            out += (char)(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

}  // namespace oglw::plat
