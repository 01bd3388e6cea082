// Feeds arbitrary bytes to the recording reader. Run longer by hand:
//   build/asan-ubsan/tests/fuzz/fuzz_recording -max_len=4096 <scratch corpus dir> tests/fuzz/recordings
#include <cstdint>
#include <cstdlib>
#include <string>

#include <oglw/record/format.h>

using namespace oglw::record;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recording r;
    std::string error;
    if (ParseRecording(data, size, &r, &error) != 1) {
        // A refusal is one line.
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // A recording taken holds a whole run: it ends with its end, and what
    // its records point into is there.
    if (r.records.empty() || r.records.back().kind != Kind::End) std::abort();
    for (const Record& rec : r.records) {
        if (rec.offset >= size) std::abort();
        if (rec.kind == Kind::Keys && (rec.count == 0 || rec.first + rec.count > r.keyChanges.size())) std::abort();
        if (rec.kind == Kind::File && rec.first >= r.names.size()) std::abort();
        if (Describe(r, rec).empty()) std::abort();
    }
    return 0;
}
