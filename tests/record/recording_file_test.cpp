// The recording file on its own: what the writer writes, the reader reads
// back field for field, and every file that is not a whole recording is
// refused with one line saying why, never read past its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <oglw/record/format.h>

using namespace oglw::record;
namespace fs = std::filesystem;

namespace {

// Checks that the recording writer and reader agree on the format and that damaged files are
// refused with a fitting reason. Each test writes in its own temporary folder through Writer, gets
// the file's contents with Bytes, and passes them to ParseRecording directly or through Refusal.
// OneOfEach supplies a whole recording for the tests to cut or change. A change inside the file
// needs Reseal afterwards if its field is to be judged, since otherwise the checksum no longer
// matches.
class RecordingFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array and
        // not a string literal.
        char pattern[] = "recording_file_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Made absolute so that path and the clean-up do not depend on the current directory.
        dir = fs::absolute(pattern);
        path = (dir / "run.rec").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Leaves the format version and the renderer at their defaults, which gives the current format
    // with empty names and zero depths. The sizes computed in the tests count on that and on the
    // four letters of the backend name.
    Header SomeHeader() const {
        Header h;
        h.versionMajor = 0;
        h.versionMinor = 1;
        h.versionPatch = 2;
        h.system = kSystemWindows;
        h.pointerBits = 32;
        h.backend = "wine";
        h.screenWidth = 1024;
        h.screenHeight = 768;
        h.hashEvery = 7;
        return h;
    }

    // A recording with one record of every kind, ended with exit code 5.
    std::vector<uint8_t> OneOfEach() {
        // Writes the kinds in ascending order of their values, because the test that reads them
        // back expects the record at index i to be of kind i + 1. A new kind has to go in at its
        // own place.
        Writer w;
        std::string error;
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns nothing.
        EXPECT_EQ(w.Open(path.c_str(), SomeHeader(), &error), 1) << error;
        w.Byte(uint8_t(Kind::Options));
        w.I32(2);
        // The first of four flag bytes. It lies 5 bytes past the header, after 1 byte of kind and
        // 4 of number, and a refusal test puts a 2 there.
        w.Byte(1);
        w.Byte(0);
        w.Byte(1);
        w.Byte(0);
        w.U32(4);
        w.Byte(uint8_t(Kind::BoxAnswer));
        w.I32(6);
        w.Byte(uint8_t(Kind::Message));
        w.U32(0x0005);
        w.U32(0);
        w.I32(-1);
        w.Byte(uint8_t(Kind::PeekNone));
        w.Byte(uint8_t(Kind::Peek));
        w.U32(0x0012);
        w.Byte(kTargetThread);
        w.Byte(uint8_t(Kind::Marker));
        w.Byte(uint8_t(Call::Placed));
        w.Byte(uint8_t(Kind::Frequency));
        w.I64(10000000);
        w.Byte(uint8_t(Kind::Counter));
        // Needs more than 32 bits, so a counter cut to 32 bits would read back as 0.
        w.I64(int64_t(1) << 40);
        w.Byte(uint8_t(Kind::CounterStep));
        w.I32(-3);
        w.Byte(uint8_t(Kind::KeysSame));
        w.Byte(uint8_t(Kind::Keys));
        // Two changes follow, each a key and its new state: key 1 becomes 0x80 and key 200 becomes
        // 0. The reader takes keys in rising order only.
        w.U16(2);
        w.Byte(1);
        w.Byte(0x80);
        w.Byte(200);
        w.Byte(0);
        w.Byte(uint8_t(Kind::MouseSame));
        w.Byte(uint8_t(Kind::Mouse));
        w.I32(-7);
        w.I32(8);
        w.I32(0);
        // The length is given because the data holds zero bytes, which would end a plain string.
        w.Bytes("\x80\0\0\x80", 4);
        w.Byte(uint8_t(Kind::ReadFailed));
        w.Byte(kDeviceMouse);
        w.Byte(uint8_t(Kind::DisplayChange));
        w.I32(-2);
        w.Byte(uint8_t(Kind::Metric));
        w.I32(0);
        w.I32(1024);
        w.Byte(uint8_t(Kind::File));
        // The name's length comes before its characters and no closing zero is written, so the 9
        // must match "Ball1.bmp".
        w.U16(9);
        w.Bytes("Ball1.bmp", 9);
        w.Byte(1);
        w.U32(3126);
        w.U64(0x0123456789abcdefull);
        w.Byte(uint8_t(Kind::Frame));
        w.Byte(uint8_t(Kind::FrameHash));
        w.U64(0xfedcba9876543210ull);
        w.Byte(uint8_t(Kind::Devices));
        w.U32(2);
        // Finish adds the End record with the exit code and the checksum; without it the file is
        // not a whole recording.
        EXPECT_EQ(w.Finish(5, &error), 1) << error;
        return Bytes();
    }

    // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an
    // empty vector.
    std::vector<uint8_t> Bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The reader's answer for `bytes`: "" when it takes them.
    static std::string Refusal(const std::vector<uint8_t>& bytes) {
        // An accepted recording gives an empty string, in which no reason can be found, so a test
        // that expects a refusal fails on it.
        Recording r;
        std::string error;
        return ParseRecording(bytes.data(), bytes.size(), &r, &error) == 1 ? "" : error;
    }

    // Rewrites the checksum of a recording whose last record is End, so a
    // change inside is judged by its fields, not caught as corruption.
    static void Reseal(std::vector<uint8_t>* bytes) {
        // The checksum is the last 8 bytes, lowest byte first, and covers everything before them.
        // The vector must hold at least 8 bytes, or the subtraction wraps round.
        const uint64_t sum = Fnv1a(bytes->data(), bytes->size() - 8);
        for (int i = 0; i < 8; ++i) (*bytes)[bytes->size() - 8 + i] = uint8_t(sum >> (8 * i));
    }

    fs::path dir;
    std::string path;
};

TEST_F(RecordingFile, EveryKindReadsBackAsWritten) {
    const std::vector<uint8_t> bytes = OneOfEach();
    Recording r;
    std::string error;
    ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &r, &error), 1) << error;
    EXPECT_EQ(r.header.backend, "wine");
    EXPECT_EQ(r.header.system, kSystemWindows);
    EXPECT_EQ(r.header.pointerBits, 32);
    EXPECT_EQ(r.header.screenWidth, 1024u);
    EXPECT_EQ(r.header.screenHeight, 768u);
    EXPECT_EQ(r.header.hashEvery, 7u);
    EXPECT_EQ(r.header.versionPatch, 2);
    // The 20 records OneOfEach writes, and the End record from Finish.
    ASSERT_EQ(r.records.size(), 21u);
    // Kinds are numbered from 1, so index 0 holds kind 1 and index 20 holds kind 21, the End
    // record.
    for (size_t i = 0; i < r.records.size(); ++i) EXPECT_EQ(uint8_t(r.records[i].kind), i + 1) << i;
    const auto& rec = r.records;
    EXPECT_EQ(rec[0].a, 2);
    EXPECT_EQ(rec[0].bytes[0], 1);
    EXPECT_EQ(rec[0].bytes[2], 1);
    EXPECT_EQ(rec[0].b, 4);
    EXPECT_EQ(rec[2].c, -1);  // a negative lParam keeps its sign
    EXPECT_EQ(rec[7].a, int64_t(1) << 40);
    EXPECT_EQ(rec[8].a, -3);
    ASSERT_EQ(rec[10].count, 2u);
    // A keyboard record holds only a start and a count into the shared list keyChanges; its second
    // change is at first + 1.
    EXPECT_EQ(r.keyChanges[rec[10].first + 1].key, 200);
    EXPECT_EQ(rec[12].a, -7);
    EXPECT_EQ(rec[12].bytes[3], 0x80);
    // For a file record, first is the index of its name in names.
    EXPECT_EQ(r.names[rec[16].first], "Ball1.bmp");
    EXPECT_EQ(rec[16].a, 3126);
    EXPECT_EQ(rec[16].hash, 0x0123456789abcdefull);
    EXPECT_EQ(rec[18].hash, 0xfedcba9876543210ull);
    // The last record is End, and its value is the exit code given to Finish.
    EXPECT_EQ(rec[20].a, 5);
    // LoadRecording reads the same from the file.
    Recording loaded;
    ASSERT_EQ(LoadRecording(path.c_str(), &loaded, &error), 1) << error;
    EXPECT_EQ(loaded.records.size(), r.records.size());
}

TEST_F(RecordingFile, TheLayoutIsFixedByteForByte) {
    // The header of a recording any build writes: the same bytes on 32- and
    // 64-bit builds, on Windows and on Linux. The renderer is known at the
    // first frame, after the first calls: its fields still come in the
    // header, before them.
    Writer w;
    std::string error;
    ASSERT_EQ(w.Open(path.c_str(), SomeHeader(), &error), 1);
    // Written before the renderer is known, yet its bytes must come after the renderer's fields in
    // the finished file.
    w.Byte(uint8_t(Kind::CounterStep));
    w.I32(-3);
    Renderer renderer;
    renderer.vendor = "V";
    renderer.name = "R\x01";  // what the reader would refuse comes out printable
    renderer.version = "";
    renderer.redBits = renderer.greenBits = renderer.blueBits = 8;
    renderer.depthBits = 24;
    renderer.samples = 4;
    w.SetRenderer(renderer);
    w.Byte(uint8_t(Kind::Frame));
    ASSERT_EQ(w.Finish(0, &error), 1);
    const std::vector<uint8_t> bytes = Bytes();
    // Numbers are stored lowest byte first on every build: 1024 is 0x0400 and gives 0, 4, 0, 0,
    // and -3 is 0xFFFFFFFD and gives 0xFD, 0xFF, 0xFF, 0xFF. Names are a length byte and their
    // characters, so the empty version is a single 0.
    const std::vector<uint8_t> expected = {'O', 'G',  'L',  'W',  'R',  'U', 'N', 0x1A, 2, 0,  // magic, format 2
                                           0,   0,    1,    0,    2,    0,                     // version 0.1.2
                                           2,   32,   4,    'w',  'i',  'n', 'e',  // Windows, 32-bit, "wine"
                                           0,   4,    0,    0,    0,    3,   0,   0,    7, 0,
                                           0,   0,                             // 1024 x 768, every 7
                                           1,   'V',  2,    'R',  '?',  0,     // vendor, renderer, version
                                           8,   8,    8,    24,   4,           // colour and depth bits, samples
                                           9,   0xFD, 0xFF, 0xFF, 0xFF,  18,   // counter step -3, a frame
                                           21,  0,    0,    0,    0};          // end, exit code 0
    // The 8 bytes more are the checksum, which the comparison below leaves out.
    ASSERT_EQ(bytes.size(), expected.size() + 8);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    Recording r;
    ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &r, &error), 1) << error;
    // The control character was replaced on writing, so the header read back differs from the
    // renderer handed in by that one character.
    renderer.name = "R?";
    EXPECT_EQ(r.header.renderer, renderer);
}

// A run that never drew a frame says its renderer is not known; a file of
// the first format, which has no renderer, still reads.
TEST_F(RecordingFile, ARecordingWithoutItsRendererReads) {
    for (const uint16_t format : {kFormatVersion, kFirstFormatVersion}) {
        Header h = SomeHeader();
        // The writer follows the version in the header, so the same code produces a file of either
        // format.
        h.formatVersion = format;
        Writer w;
        std::string error;
        ASSERT_EQ(w.Open(path.c_str(), h, &error), 1);
        w.Byte(uint8_t(Kind::BoxAnswer));
        w.I32(1);
        ASSERT_EQ(w.Finish(1, &error), 1);
        const std::vector<uint8_t> bytes = Bytes();
        // Format 2 spends 8 bytes on an unknown renderer, three empty names and five zero depths;
        // format 1 has none. The box answer takes 1 + 4 bytes and the end 1 + 4 + 8 with its
        // checksum, which makes 61 bytes for format 2 and 53 for format 1.
        EXPECT_EQ(bytes.size(), 8 + 2 + 6 + 3 + 4 + 12 + (format == 1 ? 0 : 8) + 5 + 13u) << format;
        Recording r;
        ASSERT_EQ(ParseRecording(bytes.data(), bytes.size(), &r, &error), 1) << format << ": " << error;
        EXPECT_EQ(r.header.formatVersion, format);
        EXPECT_EQ(r.header.renderer, Renderer{});
        // The box answer and the End record.
        ASSERT_EQ(r.records.size(), 2u);
        EXPECT_EQ(r.records[0].a, 1);
    }
}

TEST_F(RecordingFile, EveryCutShortFileIsRefusedAsTruncated) {
    const std::vector<uint8_t> bytes = OneOfEach();
    // Tries each length from 0 to one byte short of the whole file, so cuts inside the header, a
    // record and the checksum are all covered.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        const std::string why = Refusal(cut);
        // With fewer bytes than the magic the reader cannot tell that this is a recording; from
        // the full magic on it knows, and must say truncated instead.
        if (n < sizeof kMagic)
            EXPECT_NE(why.find("not a recording"), std::string::npos) << n << ": " << why;
        else
            EXPECT_NE(why.find("truncated"), std::string::npos) << n << ": " << why;
    }
}

TEST_F(RecordingFile, FilesThatAreNotWholeRecordingsAreRefusedWithTheirReason) {
    const std::vector<uint8_t> good = OneOfEach();
    static const std::string kBall = "Ball1.bmp";
    // This comes to 43, the offset of the first record's kind byte. The vendor's length is at
    // headerEnd - 8, so setting it to 1 and inserting a byte behind it makes a one-character name.
    const size_t headerEnd = 8 + 2 + 6 + 3 + 4 + 12 + 8;  // no renderer: three empty names, five zeros
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        // Decides which check is tested. The same unknown kind is reported as kind 127 when the
        // checksum is renewed, and as corruption when it is not.
        bool reseal;
        const char* reason;
    };
    const Case cases[] = {
        {"a picture",
         [](auto& b) {
             b[0] = 'B';
             b[1] = 'M';
         },
         false, "not a recording"},
        {"a later format", [](auto& b) { b[8] = 3; }, true, "recording format 3, this build reads formats 1 to 2"},
        {"an older format", [](auto& b) { b[8] = 0; }, true, "recording format 0, this build reads formats 1 to 2"},
        {"a renderer's name with a control character",
         [&](auto& b) {
             b[headerEnd - 8] = 1;
             b.insert(b.begin() + long(headerEnd - 7), '\n');
         },
         true, "the renderer's name holds a byte that is not printable"},
        {"an unknown system", [](auto& b) { b[16] = 9; }, true, "unknown system"},
        {"a 16-bit build", [](auto& b) { b[17] = 16; }, true, "16-bit build"},
        {"a backend name of 0 bytes", [](auto& b) { b[18] = 0; }, true, "backend name of 0 bytes"},
        {"a backend name that is no name", [](auto& b) { b[19] = '/'; }, true, "not a name"},
        {"an unknown kind", [&](auto& b) { b[headerEnd] = 0x7F; }, true, "no call is of kind 127"},
        {"an unknown kind, not resealed", [&](auto& b) { b[headerEnd] = 0x7F; }, false, "corrupted"},
        {"a flipped bit", [&](auto& b) { b[headerEnd + 3] ^= 0x10; }, false, "checksum"},
        {"a dialog flag of 2", [&](auto& b) { b[headerEnd + 5] = 2; }, true, "neither 0 nor 1"},
        {"bytes after the end", [](auto& b) { b.push_back(0); }, false, "after the run's end"},
        {"a file name with a line break",
         [](auto& b) { *(std::search(b.begin(), b.end(), kBall.begin(), kBall.end()) + 5) = '\n'; }, true,
         "a name with a control character"},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh copy, so no change carries over into the next.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        // Comes after the change because some changes alter the length, and the checksum covers
        // the new contents.
        if (c.reseal) Reseal(&bytes);
        const std::string why = Refusal(bytes);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // A reason must stay on one line even where the file itself holds a line break in a name.
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.what;
    }
}

TEST_F(RecordingFile, KeyChangesOutOfOrderOrTooManyAreRefused) {
    // Each row is the raw body of a keyboard record: a 16-bit count, lowest byte first, then pairs
    // of key and state. In the last row 1, 1 is 1 + 256 = 257, one more than there are key codes,
    // and must be refused as malformed although only one pair follows.
    for (const std::vector<uint8_t>& keys : std::vector<std::vector<uint8_t>>{{2, 0, 5, 1, 5, 0},  // the same key twice
                                                                              {2, 0, 9, 1, 3, 1},  // falling
                                                                              {0, 0},              // none changed
                                                                              {1, 1, 7, 1}}) {     // 257 changes
        Writer w;
        std::string error;
        ASSERT_EQ(w.Open(path.c_str(), SomeHeader(), &error), 1);
        w.Byte(uint8_t(Kind::Keys));
        w.Bytes(keys.data(), keys.size());
        // Finish seals the bad record with a correct checksum, so the refusal can only come from
        // the record's contents.
        ASSERT_EQ(w.Finish(0, &error), 1);
        const std::string why = Refusal(Bytes());
        EXPECT_NE(why.find("malformed keyboard read record"), std::string::npos) << why;
    }
}

TEST_F(RecordingFile, AMissingOrUnwritableFileSaysSo) {
    Recording r;
    std::string error;
    EXPECT_EQ(LoadRecording((dir / "none.rec").c_str(), &r, &error), 0);
    EXPECT_NE(error.find("cannot open it"), std::string::npos) << error;
    Writer w;
    // The folders in this path do not exist and Open does not create them, so it returns 0 and
    // fills in the error.
    EXPECT_EQ(w.Open((dir / "no" / "such" / "folder.rec").c_str(), SomeHeader(), &error), 0);
    EXPECT_NE(error.find("cannot create it"), std::string::npos) << error;
}

TEST_F(RecordingFile, TheFuzzersSeedsAreWholeRecordings) {
    // OGLW_FUZZ_SEEDS has to be defined by the build as the seeds' folder; the iterator throws if
    // that folder is missing.
    for (const auto& seed : fs::directory_iterator(OGLW_FUZZ_SEEDS)) {
        Recording r;
        std::string error;
        // EXPECT lets the loop go on, so one run names every seed that no longer reads.
        EXPECT_EQ(LoadRecording(seed.path().c_str(), &r, &error), 1) << seed.path() << ": " << error;
    }
}

}  // namespace
