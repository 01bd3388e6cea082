// Boxes made from an in-memory DLGTEMPLATE: the header, its variable parts
// (menu, class, title, and the font when DS_SETFONT is set) and the items.
//
// The layout: the 18-byte header; three variable parts of 16-bit words,
// each either 0 (none), 0xFFFF and an ordinal, or a NUL-terminated UTF-16
// string; with DS_SETFONT the point size and the face name; then each item,
// on a 4-byte boundary: an 18-byte DLGITEMTEMPLATE, its class and title
// parts, and a word giving the size of its creation data.
#include <cstring>
#include <string>

#include "controls.h"
#include "dialog.h"
#include "trace.h"

namespace oglw::plat {
namespace {

class TemplateReader {
public:
    explicit TemplateReader(const void* start) : base_(static_cast<const uint8_t*>(start)) {}

    template <class T>
    T Read() {
        T value;
        std::memcpy(&value, base_ + offset_, sizeof(T));
        offset_ += sizeof(T);
        return value;
    }
    void AlignTo(size_t boundary) { offset_ = (offset_ + boundary - 1) / boundary * boundary; }
    void Skip(size_t bytes) { offset_ += bytes; }

    // A variable part: the string it names (non-Latin-1 characters become
    // '?', the layer's texts are single bytes), or its ordinal.
    struct Part {
        std::string text;
        int ordinal = -1;
    };
    Part ReadPart() {
        Part part;
        WORD first = Read<WORD>();
        if (first == 0xFFFF) {
            part.ordinal = Read<WORD>();
            return part;
        }
        for (WORD c = first; c != 0; c = Read<WORD>()) part.text.push_back(c < 0x100 ? (char)c : '?');
        return part;
    }

private:
    const uint8_t* base_;
    size_t offset_ = 0;
};

// The predefined classes by their template ordinals.
std::string ClassOfOrdinal(int ordinal) {
    switch (ordinal) {
        case 0x80:
            return "BUTTON";
        case 0x82:
            return "STATIC";
        case 0x85:
            return "COMBOBOX";
        default:
            return std::string();
    }
}

int DialogToPixels(int units, int base, int divisor) {
    // Rounded to the nearest pixel, as Windows' MulDiv does.
    long long scaled = (long long)units * base;
    return (int)((scaled >= 0 ? scaled + divisor / 2 : scaled - divisor / 2) / divisor);
}

// Makes the box of a DLGTEMPLATE with the items it lists, hidden, without
// calling the procedure. Null when it cannot be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner, DLGPROC procedure,
                              LPARAM initParam) {
    TemplateReader reader(dialogTemplate);
    DLGTEMPLATE header = reader.Read<DLGTEMPLATE>();
    reader.ReadPart();  // the menu: boxes of this layer have none
    reader.ReadPart();  // the class: always the predefined dialog class
    std::string title = reader.ReadPart().text;

    HFONT font = nullptr;
    int baseX = SystemFontMetrics().averageWidth, baseY = SystemFontMetrics().cellHeight;
    if (header.style & DS_SETFONT) {
        int points = reader.Read<WORD>();
        std::string face = reader.ReadPart().text;
        int em = DialogToPixels(points, 96, 72);
        font = CreateFontA(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
        FontMetrics metrics = MeasureFont(face, em, FW_NORMAL);
        baseX = metrics.averageWidth > 0 ? metrics.averageWidth : baseX;
        baseY = metrics.cellHeight > 0 ? metrics.cellHeight : baseY;
    }

    BoxSetup setup;
    setup.owner = owner;
    setup.title = title.c_str();
    setup.style = header.style;
    setup.exStyle = header.dwExtendedStyle;
    setup.clientWidth = DialogToPixels(header.cx, baseX, 4);
    setup.clientHeight = DialogToPixels(header.cy, baseY, 8);
    setup.centred = (header.style & DS_CENTER) != 0;
    if (!setup.centred) {
        // Dialog units count from the owner's client area, or from the
        // screen for DS_ABSALIGN and for a box without an owner.
        POINT origin{0, 0};
        WindowObject* ownerObject = FindWindowObject(owner);
        if (ownerObject != nullptr && !(header.style & DS_ABSALIGN)) {
            RECT client = ClientRectOnScreen(*ownerObject);
            origin = POINT{client.left, client.top};
        }
        setup.x = origin.x + DialogToPixels(header.x, baseX, 4);
        setup.y = origin.y + DialogToPixels(header.y, baseY, 8);
    }
    setup.font = font;
    setup.procedure = procedure;
    setup.initParam = initParam;
    setup.instance = instance;
    HWND box = CreateBox(setup);
    if (box == nullptr) return nullptr;

    for (WORD i = 0; i < header.cdit; ++i) {
        reader.AlignTo(4);
        DLGITEMTEMPLATE item = reader.Read<DLGITEMTEMPLATE>();
        TemplateReader::Part itemClass = reader.ReadPart();
        TemplateReader::Part itemTitle = reader.ReadPart();
        reader.Skip(reader.Read<WORD>());
        std::string className = itemClass.ordinal >= 0 ? ClassOfOrdinal(itemClass.ordinal) : itemClass.text;
        HWND control = CreateWindowExA(
            item.dwExtendedStyle, className.c_str(), itemTitle.text.c_str(), item.style | WS_CHILD,
            DialogToPixels(item.x, baseX, 4), DialogToPixels(item.y, baseY, 8), DialogToPixels(item.cx, baseX, 4),
            DialogToPixels(item.cy, baseY, 8), box, (HMENU)(UINT_PTR)item.id, instance, nullptr);
        // Without DS_NOFAILCREATE a box whose control cannot be made fails.
        if (control == nullptr && !(header.style & DS_NOFAILCREATE)) {
            DestroyWindow(box);
            return nullptr;
        }
        if (control != nullptr && font != nullptr) SendMessageToWindow(control, WM_SETFONT, (WPARAM)font, 0);
    }
    return box;
}

}  // namespace


}  // namespace oglw::plat

using namespace oglw::plat;

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                       DLGPROC dialogProc, LPARAM initParam) {
    if (EnterCall("DialogBoxIndirectParamA")) return -1;
    if (dialogTemplate == nullptr || ScriptSaysUnavailable()) return -1;
    HWND box = CreateDialogFromTemplate(instance, dialogTemplate, owner, dialogProc, initParam);
    if (box == nullptr) return -1;
    return RunModalBox(box);
}
