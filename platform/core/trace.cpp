// The call log and the faults a test set, counted per call name.
#include "trace.h"

#include <map>
#include <set>
#include <vector>

#include "shared/failure_trace.h"
#include "test_control.h"

namespace oglw::plat {
namespace {

struct Fault {
    int calls = 0;       // calls seen since the first fault was set
    std::set<int> nths;  // single calls to fail
    int from = 0;        // every call from this one on fails; 0 for none
};

struct TraceState {
    bool logging = false;
    std::vector<std::string> log;
    std::map<std::string, Fault, std::less<>> faults;
    void (*listener)() = nullptr;
};

TraceState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new TraceState;
    return state;
}

}  // namespace

bool EnterCall(const char* name) {
    TraceState& s = State();
    if (s.listener) s.listener();
    if (s.logging) s.log.emplace_back(name);
    auto it = s.faults.find(name);
    if (it == s.faults.end()) return false;
    Fault& f = it->second;
    ++f.calls;
    const bool fails = f.nths.count(f.calls) != 0 || (f.from != 0 && f.calls >= f.from);
    if (fails) TraceFailure("%s: fails, as the test asked (call %d)", name, f.calls);
    return fails;
}

void SetCallListener(void (*listener)()) {
    State().listener = listener;
}

void LogDetail(const std::string& line) {
    TraceState& s = State();
    if (s.logging) s.log.push_back(line);
}

namespace testctl {

void SetCallLogging(bool on) {
    State().logging = on;
}
const std::vector<std::string>& CallLog() {
    return State().log;
}
void ClearCallLog() {
    State().log.clear();
}

void FailNthCall(const char* name, int nth) {
    State().faults[name].nths.insert(nth);
}
void FailCallsFrom(const char* name, int nth) {
    State().faults[name].from = nth;
}
void ClearFaults() {
    State().faults.clear();
}

}  // namespace testctl

}  // namespace oglw::plat
