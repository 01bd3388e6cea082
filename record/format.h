// The recording file: what a recorded run learned from outside, call for
// call, in a byte layout that is the same on every build (little-endian,
// fixed-width fields, no padding). docs/recording.md describes it field by
// field. The writer streams records as the run makes them; the reader takes
// a whole file, checks every byte of it, and decodes it into a list of calls
// the replay walks, or says in one line what is wrong with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace oglw::record {

inline constexpr uint8_t kMagic[8] = {'O', 'G', 'L', 'W', 'R', 'U', 'N', 0x1A};
// The format written; the reader also takes the first one, whose header
// does not name the renderer.
inline constexpr uint16_t kFormatVersion = 2;
inline constexpr uint16_t kFirstFormatVersion = 1;
inline constexpr size_t kMaxBackendName = 32;
inline constexpr size_t kMaxFileName = 1024;
inline constexpr size_t kKeyCount = 256;
// A file larger than this is not a recording this build will load.
inline constexpr size_t kMaxRecordingBytes = size_t{1} << 30;

// What decides the pixels a frame comes out with, besides what the program
// draws: the GL driver and the drawable's bits (with the recording build's
// pointer width, in the header beside it: a 32-bit build of a driver rounds
// otherwise than its 64-bit build). Empty strings and zero bits: not known
// (the run drew no frame, or the file is of the first format).
struct Renderer {
    std::string vendor, name, version;  // GL_VENDOR, GL_RENDERER, GL_VERSION
    uint8_t redBits = 0, greenBits = 0, blueBits = 0, depthBits = 0, samples = 0;
    bool operator==(const Renderer&) const = default;
};
inline constexpr size_t kMaxRendererText = 255;

// What a recording says about the run that made it.
struct Header {
    uint16_t formatVersion = kFormatVersion;
    uint16_t versionMajor = 0, versionMinor = 0, versionPatch = 0;  // the framework's
    uint8_t system = 0;       // kSystemLinux or kSystemWindows: the build that recorded
    uint8_t pointerBits = 0;  // 32 or 64
    std::string backend;      // "x11", "wayland", "headless", "windows", "wine"
    uint32_t screenWidth = 0, screenHeight = 0;
    uint32_t hashEvery = 0;  // a frame hash every this many frames; 0: as often as costs 1 %
    Renderer renderer;       // format 2 on
};
inline constexpr uint8_t kSystemLinux = 1;
inline constexpr uint8_t kSystemWindows = 2;

// The kinds of record, each a byte followed by its fixed fields.
enum class Kind : uint8_t {
    Options = 1,         // i32 dialog result, u8 full screen, u8 vsync, u8 multisample, u8 scaled, u32 samples
    BoxAnswer = 2,       // i32 a message box's answer
    Message = 3,         // u32 message, u32 wParam, i32 lParam: delivered to the main window's procedure
    PeekNone = 4,        // PeekMessageA found nothing
    Peek = 5,            // u32 message, u8 target: PeekMessageA took a message
    Marker = 6,          // u8 call: a window call during which messages may arrive
    Frequency = 7,       // i64 counts per second
    Counter = 8,         // i64 counter
    CounterStep = 9,     // i32 counter minus the previous counter
    KeysSame = 10,       // the keyboard read as the previous read
    Keys = 11,           // u16 n, n x (u8 key, u8 state): the keys that changed, in rising order
    MouseSame = 12,      // the mouse read as the previous read
    Mouse = 13,          // i32 x, i32 y, i32 z, 4 x u8 buttons
    ReadFailed = 14,     // u8 device: the read failed (the program clears its state)
    DisplayChange = 15,  // i32 ChangeDisplaySettingsA's answer
    Metric = 16,         // i32 index, i32 value: GetSystemMetrics
    File = 17,           // u16 n, n bytes of name, u8 found, u32 size, u64 hash of the contents
    Frame = 18,          // a frame was drawn
    FrameHash = 19,      // u64: a frame was drawn, and its pixels hash to this
    Devices = 20,        // u32: what OpenInputDevices answered
    End = 21,            // i32 exit code, u64 checksum of every byte before the checksum
};
inline constexpr uint8_t kLastKind = uint8_t(Kind::End);

// Peek's targets.
enum : uint8_t { kTargetThread = 0, kTargetMainWindow = 1, kTargetOtherWindow = 2 };
// The window calls a Marker stands for.
enum class Call : uint8_t {
    Dispatch = 1,
    Wait = 2,
    Made = 3,        // CreateWindowExA
    Destroyed = 4,   // DestroyWindow
    Shown = 5,       // ShowWindow
    Placed = 6,      // SetWindowPos
    Moved = 7,       // MoveWindow
    Foreground = 8,  // SetForegroundWindow
};
inline constexpr uint8_t kLastCall = uint8_t(Call::Foreground);
// The devices of ReadFailed.
enum : uint8_t { kDeviceKeyboard = 0, kDeviceMouse = 1 };

// One decoded record. Fields unused by a kind stay zero.
struct Record {
    Kind kind{};
    uint32_t offset = 0;  // where it starts in the file
    int64_t a = 0, b = 0, c = 0;
    uint8_t bytes[4] = {};  // the mouse's buttons; Options' three flags
    uint64_t hash = 0;
    uint32_t first = 0, count = 0;  // Keys: the changes in Recording::keyChanges; File: its name in names
};

struct KeyChange {
    uint8_t key, state;
};

struct Recording {
    Header header;
    std::vector<Record> records;  // the last is End
    std::vector<KeyChange> keyChanges;
    std::vector<std::string> names;
};

// The 64-bit FNV-1a hash, carried on from `hash` (start with kFnvStart).
inline constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = kFnvStart);

// Decodes a whole file. On refusal returns 0 with `error` set to one line
// saying what is wrong and where; nothing read past `size`.
int32_t ParseRecording(const uint8_t* data, size_t size, Recording* out, std::string* error);

// Reads `path` whole (at most kMaxRecordingBytes) and decodes it.
int32_t LoadRecording(const char* path, Recording* out, std::string* error);

// Writes a recording to a file as the run goes: records are gathered in a
// block written out whenever it fills, and at the end.
class Writer {
public:
    Writer() = default;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();
    // Creates `path` (an old file is replaced) and writes the header. Its
    // renderer is known only once the first frame is drawn: the header's
    // renderer fields are written then (SetRenderer), in front of the records
    // that came before, which are held until then.
    int32_t Open(const char* path, const Header& header, std::string* error);
    // Fills in the header's renderer; past the first block written out, or
    // called again, it does nothing (the header then says "not known").
    void SetRenderer(const Renderer& renderer);
    bool IsOpen() const { return file_ != nullptr; }

    void Byte(uint8_t value);
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    void U64(uint64_t value);
    void I64(int64_t value) { U64(uint64_t(value)); }
    void Bytes(const void* data, size_t size);

    // Writes End with the exit code and the checksum, and closes the file.
    int32_t Finish(int32_t exitCode, std::string* error);
    // Closes without an end: what was written stays, a reader calls it truncated.
    void Abandon();
    uint64_t BytesWritten() const { return written_ + block_.size(); }

private:
    int32_t Flush();
    void PutRenderer(const Renderer& renderer);
    FILE* file_ = nullptr;
    bool rendererPending_ = false;
    size_t rendererAt_ = 0;  // where in the first block the renderer's fields go
    std::vector<uint8_t> block_;
    uint64_t checksum_ = kFnvStart;
    uint64_t written_ = 0;
    bool failed_ = false;
};

// Says in a few words what a record is: "keyboard read", "PeekMessageA", ...
std::string Describe(const Recording& recording, const Record& record);

}  // namespace oglw::record
