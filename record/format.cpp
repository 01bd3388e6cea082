// The recording file's writer and its bounds-checked reader.
#include <oglw/record/format.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace oglw::record {

// The start value lets a hash be continued: hashing A and then B with A's result gives the hash of
// A and B together. Writer::Flush relies on this to cover the file block by block. With size 0 the
// start value comes back unchanged.
uint64_t Fnv1a(const void* data, size_t size, uint64_t hash) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The byte goes in before the multiplication, as FNV-1a defines it. The other order would
        // give different sums, and existing recordings would no longer match.
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

namespace {

// A cursor over the file that never reads past its end: a read that would
// answers false and takes nothing.
class Cursor {
public:
    // Only points into the caller's bytes, which must outlive the cursor.
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t at() const { return at_; }
    bool Take(void* out, size_t n) {
        // Compared with what is left instead of adding n to at_, so a huge n cannot wrap around;
        // at_ never exceeds size_, so the subtraction cannot either.
        if (n > size_ - at_) return false;
        std::memcpy(out, data_ + at_, n);
        at_ += n;
        return true;
    }
    bool U8(uint8_t* v) { return Take(v, 1); }
    // Numbers are put together low byte first, whatever the machine's own order: the bytes 34 12
    // give 0x1234.
    bool U16(uint16_t* v) {
        uint8_t b[2];
        if (!Take(b, 2)) return false;
        *v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t* v) {
        uint8_t b[4];
        if (!Take(b, 4)) return false;
        *v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    // Widened through int32_t to keep the sign, as Record's number fields are 64 bits wide: four
    // bytes of FF give -1, not 4294967295.
    bool I32(int64_t* v) {
        uint32_t u;
        if (!U32(&u)) return false;
        *v = int32_t(u);
        return true;
    }
    bool U64(uint64_t* v) {
        // The low half comes first, matching Writer::U64.
        uint32_t lo, hi;
        if (!U32(&lo) || !U32(&hi)) return false;
        *v = uint64_t(hi) << 32 | lo;
        return true;
    }
    bool I64(int64_t* v) {
        uint64_t u;
        if (!U64(&u)) return false;
        *v = int64_t(u);
        return true;
    }
    bool atEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::string At(size_t offset) {
    return " at byte " + std::to_string(offset);
}

// Returning false with the error still empty means the bytes ran out; ParseWhole turns that into
// its truncated message. A check that refuses a value has to set the error itself.
bool ParseHeader(Cursor& in, Header* h, std::string* error) {
    uint8_t magic[sizeof kMagic];
    // A file too short to hold the magic gets the same answer as one with other first bytes, not
    // the truncated message.
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        *error = "not a recording of a run (its first bytes are not a recording's)";
        return false;
    }
    if (!in.U16(&h->formatVersion)) return false;
    if (h->formatVersion < kFirstFormatVersion || h->formatVersion > kFormatVersion) {
        *error = "recording format " + std::to_string(h->formatVersion) + ", this build reads formats " +
                 std::to_string(kFirstFormatVersion) + " to " + std::to_string(kFormatVersion);
        return false;
    }
    uint8_t nameLength = 0;
    if (!in.U16(&h->versionMajor) || !in.U16(&h->versionMinor) || !in.U16(&h->versionPatch) || !in.U8(&h->system) ||
        !in.U8(&h->pointerBits) || !in.U8(&nameLength))
        return false;
    if (h->system != kSystemLinux && h->system != kSystemWindows) {
        *error = "malformed header: unknown system " + std::to_string(h->system);
        return false;
    }
    if (h->pointerBits != 32 && h->pointerBits != 64) {
        *error = "malformed header: " + std::to_string(h->pointerBits) + "-bit build";
        return false;
    }
    // Checked before the resize and the read, so the name is neither empty nor longer than the
    // writer makes it.
    if (nameLength == 0 || nameLength > kMaxBackendName) {
        *error = "malformed header: a backend name of " + std::to_string(nameLength) + " bytes";
        return false;
    }
    h->backend.resize(nameLength);
    if (!in.Take(h->backend.data(), nameLength)) return false;
    for (char c : h->backend) {
        // Only lower-case letters and digits pass, so a name such as gl3 is accepted and GL-3 is
        // not.
        if ((c < 'a' || c > 'z') && (c < '0' || c > '9')) {
            *error = "malformed header: the backend name is not a name";
            return false;
        }
    }
    if (!in.U32(&h->screenWidth) || !in.U32(&h->screenHeight) || !in.U32(&h->hashEvery)) return false;
    // Format 1 has no renderer fields and its records start here; the renderer keeps its default
    // values.
    if (h->formatVersion < 2) return true;
    Renderer& r = h->renderer;
    for (std::string* text : {&r.vendor, &r.name, &r.version}) {
        uint8_t n = 0;
        if (!in.U8(&n)) return false;
        // A length of 0 is valid: the writer stores empty texts when the renderer is not known.
        text->resize(n);
        if (!in.Take(text->data(), n)) return false;
        for (unsigned char c : *text) {
            if (c < 0x20 || c > 0x7E) {
                *error = "malformed header: the renderer's name holds a byte that is not printable";
                return false;
            }
        }
    }
    return in.U8(&r.redBits) && in.U8(&r.greenBits) && in.U8(&r.blueBits) && in.U8(&r.depthBits) &&
           in.U8(&r.samples);
}

// One record's fields after its kind byte; false with `error` set when a
// field holds what no writer writes (a short read leaves `error` alone).
bool ParseFields(Cursor& in, Recording* out, Record* r, std::string* error) {
    // Describe looks at the fields read so far, so those it uses for this kind must be set before
    // bad is called.
    auto bad = [&](const std::string& why) {
        *error = "malformed " + Describe(*out, *r) + " record" + At(r->offset) + ": " + why;
        return false;
    };
    uint32_t u = 0;
    uint16_t n = 0;
    switch (r->kind) {
        case Kind::Options:
            // The result goes to a, the four flags to bytes and the sample count to b, the places
            // from which DoorOptionsDialog takes them.
            if (!in.I32(&r->a) || !in.Take(r->bytes, 4) || !in.U32(&u)) return false;
            r->b = u;
            for (int i = 0; i < 4; ++i)
                if (r->bytes[i] > 1) return bad("a flag that is neither 0 nor 1");
            return true;
        case Kind::BoxAnswer:
        case Kind::DisplayChange:
            return in.I32(&r->a);
        case Kind::Message: {
            uint32_t wParam = 0;
            // The message and wParam pass through unsigned variables and stay non-negative in the
            // 64-bit fields. lParam is read with its sign.
            if (!in.U32(&u) || !in.U32(&wParam) || !in.I32(&r->c)) return false;
            r->a = u;
            r->b = wParam;
            return true;
        }
        case Kind::PeekNone:
        case Kind::KeysSame:
        case Kind::MouseSame:
        case Kind::Frame:
            return true;
        case Kind::Peek:
            if (!in.U32(&u) || !in.U8(&r->bytes[0])) return false;
            r->a = u;
            if (r->bytes[0] > kTargetOtherWindow) return bad("an unknown target");
            return true;
        case Kind::Marker:
            if (!in.U8(&r->bytes[0])) return false;
            // Calls are numbered from 1, so a zero byte is refused along with numbers past the
            // last call.
            if (r->bytes[0] == 0 || r->bytes[0] > kLastCall) return bad("an unknown window call");
            return true;
        case Kind::Frequency:
            if (!in.I64(&r->a)) return false;
            // Pace divides by this value in a replay.
            if (r->a <= 0) return bad("a frequency that is not positive");
            return true;
        case Kind::Counter:
        case Kind::CounterStep:
            return r->kind == Kind::Counter ? in.I64(&r->a) : in.I32(&r->a);
        case Kind::Keys: {
            if (!in.U16(&n)) return false;
            if (n == 0 || n > kKeyCount) return bad(std::to_string(n) + " changed keys");
            // The record keeps a start and a count instead of the changes themselves, which are
            // appended to the list shared by the whole recording.
            r->first = uint32_t(out->keyChanges.size());
            r->count = n;
            int previous = -1;
            for (uint16_t i = 0; i < n; ++i) {
                KeyChange change{};
                if (!in.U8(&change.key) || !in.U8(&change.state)) return false;
                // Strictly rising order also rules out a key given twice: 3, 7, 7 is refused at
                // the second 7. Starting from -1 lets key 0 come first.
                if (int(change.key) <= previous) return bad("the keys are not in rising order");
                previous = change.key;
                out->keyChanges.push_back(change);
            }
            return true;
        }
        case Kind::Mouse:
            return in.I32(&r->a) && in.I32(&r->b) && in.I32(&r->c) && in.Take(r->bytes, 4);
        case Kind::ReadFailed:
            if (!in.U8(&r->bytes[0])) return false;
            if (r->bytes[0] > kDeviceMouse) return bad("an unknown device");
            return true;
        case Kind::Metric:
            return in.I32(&r->a) && in.I32(&r->b);
        case Kind::File: {
            r->first = UINT32_MAX;  // no name yet: Describe names none
            if (!in.U16(&n)) return false;
            if (n == 0 || n > kMaxFileName) return bad("a name of " + std::to_string(n) + " bytes");
            std::string name(n, '\0');
            if (!in.Take(name.data(), n)) return false;
            // Bytes of 0x80 and above pass, so names in UTF-8 or another extended encoding are
            // accepted.
            for (unsigned char c : name)
                if (c < 0x20 || c == 0x7F) return bad("a name with a control character");
            if (!in.U8(&r->bytes[0]) || !in.U32(&u) || !in.U64(&r->hash)) return false;
            if (r->bytes[0] > 1) return bad("a found flag that is neither 0 nor 1");
            r->a = u;
            // Set only now that the whole record has been accepted, as the index of the name
            // pushed next.
            r->first = uint32_t(out->names.size());
            out->names.push_back(std::move(name));
            return true;
        }
        case Kind::FrameHash:
            return in.U64(&r->hash);
        case Kind::Devices:
            if (!in.U32(&u)) return false;
            r->a = u;
            return true;
        case Kind::End:
            return in.I32(&r->a) && in.U64(&r->hash);
    }
    // Reached only by a kind without a case above. The error stays empty, so ParseWhole would call
    // the file truncated; a new kind needs its own case.
    return false;
}

// Whether the file ends as a whole recording does (the end's kind, exit
// code and checksum) but its checksum does not match: bytes were changed
// somewhere, and that is the one thing worth saying about any other fault.
bool TailShowsCorruption(const uint8_t* data, size_t size) {
    // The kind byte, a 32-bit exit code and a 64-bit checksum: 13 bytes at the very end of the
    // file.
    const size_t endLength = 1 + 4 + 8;
    if (size < sizeof kMagic + endLength || std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
    // This only looks at the byte where the End record would start. A file cut off in the middle
    // usually has something else there and keeps its truncated message.
    if (data[size - endLength] != uint8_t(Kind::End)) return false;
    uint64_t stored = 0;
    // Built from the highest byte down, because the checksum is stored low byte first.
    for (int i = 7; i >= 0; --i) stored = stored << 8 | data[size - 8 + size_t(i)];
    return Fnv1a(data, size - 8) != stored;
}

int32_t ParseWhole(const uint8_t* data, size_t size, Recording* out, std::string* error) {
    Cursor in(data, size);
    if (!ParseHeader(in, &out->header, error)) {
        if (error->empty()) *error = "truncated: the file ends inside its header";
        return 0;
    }
    // Left only by returning: with 1 after a valid End record, or with 0 and an error.
    for (;;) {
        Record r;
        // Remembered before the kind byte is read, so reports give the place where the record
        // starts. It fits 32 bits for anything LoadRecording accepts.
        r.offset = uint32_t(in.at());
        uint8_t kind = 0;
        if (!in.U8(&kind)) {
            *error = "truncated" + At(in.at()) + ": the run's end is missing (the recorded program ended early?)";
            return 0;
        }
        // Checked before the conversion, so r.kind never holds a value outside the known range.
        if (kind == 0 || kind > kLastKind) {
            *error = "malformed" + At(r.offset) + ": no call is of kind " + std::to_string(kind);
            return 0;
        }
        r.kind = Kind(kind);
        if (!ParseFields(in, out, &r, error)) {
            // An empty error means that the bytes ran out within the fields; a refused value has
            // already described itself.
            if (error->empty())
                *error = "truncated" + At(in.at()) + ", inside a " + Describe(*out, r) + " record that starts" +
                         At(r.offset);
            return 0;
        }
        // The End record is kept in the list too, so its exit code can be read from there.
        out->records.push_back(r);
        if (r.kind != Kind::End) continue;
        // The checksum covers every byte before itself.
        const uint64_t sum = Fnv1a(data, in.at() - 8);
        if (sum != r.hash) {
            *error = "corrupted: its checksum does not match its contents";
            return 0;
        }
        // End must be the last record; anything after it makes the file invalid even if the
        // checksum matches.
        if (!in.atEnd()) {
            *error = "malformed" + At(in.at()) + ": bytes after the run's end";
            return 0;
        }
        return 1;
    }
}

}  // namespace

// On failure the caller gets an empty recording and an error, never the part that was read before
// the fault.
int32_t ParseRecording(const uint8_t* data, size_t size, Recording* out, std::string* error) {
    *out = Recording{};
    error->clear();
    if (ParseWhole(data, size, out, error)) return 1;
    // Replaces the parser's own message, because one changed byte can show up far away as a
    // malformed record or a wrong length.
    if (TailShowsCorruption(data, size)) *error = "corrupted: its checksum does not match its contents";
    *out = Recording{};
    return 0;
}

int32_t LoadRecording(const char* path, Recording* out, std::string* error) {
    // Closes the file on each return below, the early ones included.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file) {
        *error = std::string("cannot open it: ") + std::strerror(errno);
        return 0;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // Tested before the block is added, so memory use stays within the limit plus one block.
        if (bytes.size() + n > kMaxRecordingBytes) {
            *error = "larger than any recording this build loads (1 GiB)";
            return 0;
        }
        bytes.insert(bytes.end(), block, block + n);
    }
    // fread gives 0 both at the end of the file and on an error; only this test tells them apart.
    if (std::ferror(file.get())) {
        *error = std::string("cannot read it: ") + std::strerror(errno);
        return 0;
    }
    return ParseRecording(bytes.data(), bytes.size(), out, error);
}

Writer::~Writer() {
    // A writer destroyed without Finish still writes out what it holds, but no End record, so
    // loading the file reports that the run's end is missing.
    Abandon();
}

int32_t Writer::Open(const char* path, const Header& h, std::string* error) {
    // A file still open from an earlier Open is flushed and closed first, which also leaves block_
    // empty for the new header.
    Abandon();
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr) {
        *error = std::string("cannot create it: ") + std::strerror(errno);
        return 0;
    }
    checksum_ = kFnvStart;
    written_ = 0;
    failed_ = false;
    // Everything from here to hashEvery must stay in the order in which ParseHeader reads it.
    Bytes(kMagic, sizeof kMagic);
    U16(h.formatVersion);
    U16(h.versionMajor);
    U16(h.versionMinor);
    U16(h.versionPatch);
    Byte(h.system);
    Byte(h.pointerBits);
    const size_t n = h.backend.size() < kMaxBackendName ? h.backend.size() : kMaxBackendName;
    Byte(uint8_t(n));
    Bytes(h.backend.data(), n);
    U32(h.screenWidth);
    U32(h.screenHeight);
    U32(h.hashEvery);
    rendererPending_ = h.formatVersion >= 2;
    // The position just after the fixed header fields, where the renderer belongs. Records may be
    // appended behind it before the renderer is known.
    rendererAt_ = block_.size();
    if (rendererPending_ && !h.renderer.vendor.empty()) SetRenderer(h.renderer);
    return 1;
}

// Takes effect once: after the fields are in place, or when no file is open, a call changes
// nothing.
void Writer::SetRenderer(const Renderer& renderer) {
    if (!rendererPending_ || file_ == nullptr) return;
    PutRenderer(renderer);
}

void Writer::PutRenderer(const Renderer& r) {
    // Cleared first, so the fields go in only once, whether SetRenderer or Flush brings them.
    rendererPending_ = false;
    std::vector<uint8_t> fields;
    for (const std::string* text : {&r.vendor, &r.name, &r.version}) {
        // Printable and short, as the reader takes it, whatever a driver says.
        std::string shown;
        // Anything outside printable ASCII becomes a question mark, since ParseHeader refuses such
        // bytes. The text is cut at kMaxRendererText, which has to fit the length byte written
        // next.
        for (unsigned char c : *text)
            if (shown.size() < kMaxRendererText) shown += c >= 0x20 && c <= 0x7E ? char(c) : '?';
        fields.push_back(uint8_t(shown.size()));
        fields.insert(fields.end(), shown.begin(), shown.end());
    }
    fields.insert(fields.end(), {r.redBits, r.greenBits, r.blueBits, r.depthBits, r.samples});
    // Inserted, not appended, so records already waiting in the block move behind the header. This
    // works only while the block that holds the header has not been flushed.
    block_.insert(block_.begin() + long(rendererAt_), fields.begin(), fields.end());
}

namespace {
// Held before a flush: a block, and while the renderer is still to come (the
// few calls before the first frame), more.
size_t FlushAt(bool rendererPending) {
    // While the renderer is pending the limit is 16 MiB instead of 64 KiB, because the first flush
    // fixes the header for good.
    return rendererPending ? size_t{1} << 24 : 65536;
}
}  // namespace

void Writer::Byte(uint8_t value) {
    // A flush may fall in the middle of a record. That does no harm, because the file is a plain
    // run of bytes and the checksum carries on across blocks.
    block_.push_back(value);
    if (block_.size() >= FlushAt(rendererPending_)) Flush();
}

// Low byte first, as Cursor::U16 reads it: 0x1234 is written as 34 12. The wider numbers are built
// from this one and keep the same order.
void Writer::U16(uint16_t value) {
    Byte(uint8_t(value));
    Byte(uint8_t(value >> 8));
}

void Writer::U32(uint32_t value) {
    U16(uint16_t(value));
    U16(uint16_t(value >> 16));
}

void Writer::U64(uint64_t value) {
    U32(uint32_t(value));
    U32(uint32_t(value >> 32));
}

void Writer::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    block_.insert(block_.end(), p, p + size);
    if (block_.size() >= FlushAt(rendererPending_)) Flush();
}

int32_t Writer::Flush() {
    if (file_ == nullptr) return 0;
    // Written out without one: the header says the renderer is not known.
    if (rendererPending_) PutRenderer(Renderer{});
    // Taken after the renderer has been inserted and before the block is cleared, so the sum
    // covers the bytes in the order they have in the file.
    checksum_ = Fnv1a(block_.data(), block_.size(), checksum_);
    // After one failed write nothing more is written, and failed_ stays set until the next Open,
    // so a gap in the middle cannot go unnoticed.
    if (!failed_ && !block_.empty() && std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size())
        failed_ = true;
    written_ += block_.size();
    block_.clear();
    return failed_ ? 0 : 1;
}

int32_t Writer::Finish(int32_t exitCode, std::string* error) {
    if (file_ == nullptr) return 0;
    Byte(uint8_t(Kind::End));
    I32(exitCode);
    // Brings the kind byte and the exit code into checksum_. The sum added next then covers every
    // byte before itself, which is what ParseWhole verifies.
    Flush();
    U64(checksum_);
    Flush();
    // Saved before fclose, which may set errno to something else.
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    // Cleared whether or not the close worked, so the destructor does not close the file again.
    file_ = nullptr;
    if (failed_ || !closed) {
        *error = std::string("cannot write it: ") + std::strerror(failed_ ? saved : errno);
        return 0;
    }
    return 1;
}

void Writer::Abandon() {
    if (file_ == nullptr) return;
    // The result is ignored: the file stays without an End record in any case.
    Flush();
    std::fclose(file_);
    file_ = nullptr;
    block_.clear();
}

// Also called for records that are only partly read, so indexes taken from the record are checked
// before use.
std::string Describe(const Recording& recording, const Record& r) {
    switch (r.kind) {
        case Kind::Options:
            return "options dialog";
        case Kind::BoxAnswer:
            return "message box";
        case Kind::Message:
            return "window message " + std::to_string(r.a);
        case Kind::PeekNone:
        case Kind::Peek:
            return "PeekMessageA";
        case Kind::Marker: {
            // Indexed by the marker's call byte, so the names must follow the numbers of Call. The
            // empty first entry stands for 0, which no call has.
            static const char* const names[] = {
                "",           "DispatchMessageA", "WaitMessage", "CreateWindowExA",    "DestroyWindow",
                "ShowWindow", "SetWindowPos",     "MoveWindow",  "SetForegroundWindow"};
            return r.bytes[0] <= kLastCall ? names[r.bytes[0]] : "window call";
        }
        case Kind::Frequency:
            return "QueryPerformanceFrequency";
        case Kind::Counter:
        case Kind::CounterStep:
            return "QueryPerformanceCounter";
        case Kind::KeysSame:
        case Kind::Keys:
            return "keyboard read";
        case Kind::MouseSame:
        case Kind::Mouse:
            return "mouse read";
        case Kind::ReadFailed:
            return r.bytes[0] == kDeviceKeyboard ? "keyboard read" : "mouse read";
        case Kind::DisplayChange:
            return "ChangeDisplaySettingsA";
        case Kind::Metric:
            return "GetSystemMetrics";
        case Kind::File:
            // While a File record is being read, first is UINT32_MAX, which is past any list of
            // names, so the general wording is used.
            return r.first < recording.names.size() ? "read of " + recording.names[r.first] : "file read";
        case Kind::Frame:
        case Kind::FrameHash:
            return "frame";
        case Kind::Devices:
            return "input devices";
        case Kind::End:
            return "end of the run";
    }
    // Answers for a kind that has no case above.
    return "call";
}

}  // namespace oglw::record
