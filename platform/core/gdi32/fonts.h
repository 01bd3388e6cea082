// GDI fonts as the rest of the layer sees them: which font file a font
// object stands for, and the code page its byte codes are read in.
//
// A face name is found the way Windows finds a substitute for a face it
// lacks: fontconfig's aliases map "Courier New" to its metric-compatible
// Liberation Mono, "MS Sans Serif" to a sans face, and an unknown name to
// the default face. The weight picks the family's nearest weight (700 its
// bold face).
#pragma once

#include <cstdint>
#include <string>

#include "objects.h"

namespace oglw::plat {

// A font file and the index of the face inside it (collections hold several).
struct FontFile {
    std::string path;  // empty when fontconfig knows no font at all
    int index = 0;
};

// The file behind a face name, GDI weight (0 = normal), italic flag and
// pitch-and-family byte. Answers are cached: fontconfig is asked once each.
FontFile ResolveFontFace(const std::string& face, int weight, bool italic = false, DWORD pitchAndFamily = 0);
// The same for a font object's own fields.
FontFile ResolveFontFile(const FontObject& font);
// A fontconfig pattern naming the resolved family, weight and slant (for
// example "Liberation Mono:weight=200:slant=0"), for drawing text through
// Xft; the caller appends its own ":pixelsize=N".
std::string ResolveFontPattern(const std::string& face, int weight, bool italic = false);

// The Unicode code point of a Windows-1252 byte; the five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
uint32_t AnsiCodePoint(uint8_t code);

}  // namespace oglw::plat
