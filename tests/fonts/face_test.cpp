// Which font file a GDI face name finds, how a font's height sizes its face,
// and what CreateFontA records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fonts.h"
#include "fonts_face.h"
#include <oglw/headless/headless.h>

using namespace oglw::plat;

namespace {

// Tests compare only the last path component, so the expected names hold wherever the fonts are
// installed.
std::string FileName(const FontFile& file) {
    return std::filesystem::path(file.path).filename().string();
}

// This struct hides the function template oglw::plat::Lookup inside this namespace, so the
// CreateFont test has to spell out the qualified name to reach the template.
struct Lookup {
    const char* face;
    int weight;
    const char* file;
};

TEST(FontResolution, WindowsFacesFindTheirSubstitutes) {
    const Lookup rows[] = {
        {"Courier New", FW_NORMAL, "LiberationMono-Regular.ttf"},
        {"Courier New", FW_DONTCARE, "LiberationMono-Regular.ttf"},
        {"Courier New", FW_BOLD, "LiberationMono-Bold.ttf"},
        {"Times New Roman", FW_NORMAL, "LiberationSerif-Regular.ttf"},
        {"Arial", FW_BOLD, "LiberationSans-Bold.ttf"},
    };
    for (const Lookup& row : rows) EXPECT_EQ(FileName(ResolveFontFace(row.face, row.weight)), row.file) << row.face;
}

TEST(FontResolution, SansAndUnknownFacesFallBack) {
    // The file found for an empty name is the reference for the fallback. Comparing paths with it
    // avoids naming a particular font file here.
    const FontFile fallback = ResolveFontFace("", FW_NORMAL);
    ASSERT_FALSE(fallback.path.empty());
    EXPECT_EQ(ResolveFontFace("No Such Face 1234", FW_NORMAL).path, fallback.path);

    FontObject sans;
    sans.face = "MS Sans Serif";
    sans.height = -13;
    FT_Face face = FontFace(sans);
    ASSERT_NE(face, nullptr);
    EXPECT_NE(std::string(face->family_name).find("Sans"), std::string::npos) << face->family_name;
    EXPECT_FALSE(FT_IS_FIXED_WIDTH(face)) << face->family_name;

    // An unknown face of fixed pitch still gets a fixed-pitch face.
    FontObject fixed;
    // This is the same unknown name that fell back above. Only the pitch asked for can steer the
    // choice, so the test goes through FontFace, which sees the whole font object.
    fixed.face = "No Such Face 1234";
    fixed.height = -13;
    fixed.pitchAndFamily = FIXED_PITCH | FF_MODERN;
    face = FontFace(fixed);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(face)) << face->family_name;
}

TEST(FontResolution, PatternNamesResolvedFamilyAndWeight) {
    // The pattern carries its own weight scale, not GDI's: FW_BOLD (700) comes out as 200 and
    // FW_NORMAL (400) as 80. Passing true as the third argument turns slant=0 into slant=100.
    EXPECT_EQ(ResolveFontPattern("Courier New", FW_BOLD), "Liberation Mono:weight=200:slant=0");
    EXPECT_EQ(ResolveFontPattern("Courier New", FW_NORMAL, true), "Liberation Mono:weight=80:slant=100");
}

TEST(FontFace, HeightSignChoosesEmOrCell) {
    struct Row {
        int height;
        bool em;  // the height names the em, not the cell
    };
    // A negative height gives the em in pixels and a positive one the whole cell, so -32 must
    // yield a 32-pixel em, while 40 must yield a 40-pixel cell with a smaller em.
    for (Row row : {Row{-32, true}, Row{-13, true}, Row{40, false}, Row{16, false}}) {
        FontObject font;
        font.face = "Courier New";
        font.height = row.height;
        FT_Face face = FontFace(font);
        ASSERT_NE(face, nullptr);
        // FreeType's y_scale is a 16.16 factor from font units to 1/64 pixels, hence the two
        // divisions. For a face of 2048 units per em at 32 pixels, y_scale is 65536, which gives
        // 1/64 pixel per unit and an em of 32.
        const double yScale = face->size->metrics.y_scale / 65536.0 / 64.0;  // pixels per font unit
        const double em = face->units_per_EM * yScale, cell = CellUnits(face) * yScale;
        if (row.em) {
            EXPECT_EQ(int(face->size->metrics.y_ppem), -row.height);
            EXPECT_GT(cell, em);
        } else {
            EXPECT_NEAR(cell, row.height, 0.5) << row.height;
            EXPECT_LT(em, row.height);
        }
    }
}

TEST(FontCodes, Windows1252HighHalf) {
    const std::pair<uint8_t, uint32_t> rows[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
        {0x92, 0x2019}, {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    // The code is printed as an int because a uint8_t would stream as a character. Codes 0x80 to
    // 0x9F are where the page departs from Latin-1; the unassigned 0x81 maps to itself.
    for (auto [code, point] : rows) EXPECT_EQ(AnsiCodePoint(code), point) << int(code);
}

TEST(CreateFont, RecordsEveryArgumentAndCanFail) {
    // Width, escapement and orientation get different values, so arguments stored in each other's
    // fields would show.
    HFONT font = CreateFontA(-32, 5, 6, 7, FW_BOLD, 1, 1, 1, SYMBOL_CHARSET, OUT_OUTLINE_PRECIS, 2, ANTIALIASED_QUALITY,
                             FIXED_PITCH | FF_MODERN, "Courier New");
    ASSERT_NE(font, nullptr);
    const FontObject* object = oglw::plat::Lookup<FontObject>(font);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->face, "Courier New");
    EXPECT_EQ(object->height, -32);
    EXPECT_EQ(object->width, 5);
    EXPECT_EQ(object->escapement, 6);
    EXPECT_EQ(object->orientation, 7);
    EXPECT_EQ(object->weight, FW_BOLD);
    EXPECT_EQ(object->italic + object->underline + object->strikeOut, 3u);
    EXPECT_EQ(object->charSet, DWORD{SYMBOL_CHARSET});
    EXPECT_EQ(object->outPrecision, DWORD{OUT_OUTLINE_PRECIS});
    EXPECT_EQ(object->clipPrecision, 2u);
    EXPECT_EQ(object->quality, DWORD{ANTIALIASED_QUALITY});
    EXPECT_EQ(object->pitchAndFamily, DWORD{FIXED_PITCH | FF_MODERN});
    EXPECT_TRUE(DeleteObject(font));

    // GDI keeps 31 characters of a face name; a null name is the default face.
    const std::string longName(40, 'x');
    font = CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
    ASSERT_NE(font, nullptr);
    // Of the 40 characters passed, 31 remain because GDI's 32-character face field includes the
    // terminating zero.
    EXPECT_EQ(oglw::plat::Lookup<FontObject>(font)->face, longName.substr(0, 31));
    EXPECT_TRUE(DeleteObject(font));
    font = CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(font, nullptr);
    // Null is recorded as the empty name, the one whose file serves as the fallback in the
    // resolution test.
    EXPECT_EQ(oglw::plat::Lookup<FontObject>(font)->face, "");
    EXPECT_TRUE(DeleteObject(font));

    // This test has no fixture to clear faults, so it does so itself: before arming, to start from
    // a clean script, and afterwards, so that no fault reaches a later test.
    oglw::headless::ClearFaults();
    oglw::headless::FailNthCall("CreateFontA", 1);
    EXPECT_EQ(CreateFontA(-32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New"), nullptr);
    oglw::headless::ClearFaults();
}

}  // namespace
