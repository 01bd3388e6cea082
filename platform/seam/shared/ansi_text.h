// The layer's texts are ANSI (Latin-1, as the classic Western code page
// holds them); display systems take UTF-8.
#pragma once

#include <string>

namespace oglw::plat {

std::string AnsiToUtf8(const char* text);

}  // namespace oglw::plat
