#include "trace.h"

#include <map>

namespace oglw::plat {
namespace {

struct Fault {
    int calls = 0;  // calls seen since the fault was set
    int nth = 0;
    bool fromThenOn = false;
};

struct TraceState {
    bool logging = false;
    std::vector<std::string> log;
    std::map<std::string, Fault, std::less<>> faults;
};

TraceState& State() {
    static TraceState state;
    return state;
}

}  // namespace

bool EnterCall(const char* name) {
    TraceState& s = State();
    if (s.logging) s.log.emplace_back(name);
    auto it = s.faults.find(name);
    if (it == s.faults.end()) return false;
    Fault& f = it->second;
    ++f.calls;
    return f.fromThenOn ? f.calls >= f.nth : f.calls == f.nth;
}

void LogDetail(const std::string& line) {
    TraceState& s = State();
    if (s.logging) s.log.push_back(line);
}

void SetCallLogging(bool on) { State().logging = on; }
const std::vector<std::string>& CallLog() { return State().log; }
void ClearCallLog() { State().log.clear(); }

void FailNthCall(const char* name, int nth) { State().faults[name] = Fault{0, nth, false}; }
void FailCallsFrom(const char* name, int nth) { State().faults[name] = Fault{0, nth, true}; }
void ClearFaults() { State().faults.clear(); }

}  // namespace oglw::plat
