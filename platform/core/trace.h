// The call log and fault injection shared by every platform call.
//
// Each public platform call that can fail begins with `EnterCall("Name")`:
// the call is appended to the log (when logging is on) and the answer says
// whether the script asked this call to fail. Programs that install no script
// see nothing of it: the log is off and no call is failed. A test turns both
// through the test-control header. A failed call says so on stderr when
// OGLW_TRACE is set (shared/failure_trace.h).
#pragma once

#include <string>

namespace oglw::plat {

// Logs the call; true when this call is to fail. A call the program makes
// outside its window procedures also ends its round of PeekMessageA calls.
bool EnterCall(const char* name);
// Appoints the one function EnterCall calls first on every call: the message
// queue's, which ends its round of PeekMessageA calls there. The queue sits
// above the trace, so it appoints itself instead of being called by name.
void SetCallListener(void (*listener)());
// Appends a detail line to the log ("ShowCursor 0", "WM_SIZE 1"); no failure.
void LogDetail(const std::string& line);

}  // namespace oglw::plat
