// The call log and fault injection shared by every platform call.
//
// Each public platform call that can fail begins with `EnterCall("Name")`:
// the call is appended to the log (when logging is on) and the answer says
// whether the script asked this call to fail. Programs that install no script
// see nothing of it: the log is off and no call is failed.
#pragma once

#include <string>
#include <vector>

namespace oglw::plat {

// Logs the call; true when this call is to fail.
bool EnterCall(const char* name);
// Appends a detail line to the log ("ShowCursor 0", "WM_SIZE 1"); no failure.
void LogDetail(const std::string& line);

// Script side (used by the headless backend's API).
void SetCallLogging(bool on);
const std::vector<std::string>& CallLog();
void ClearCallLog();
// Make the `nth` call (1-based) of `name` fail. Calls are counted from the
// first fault set on that name, so several single faults add up.
void FailNthCall(const char* name, int nth);
// Make every call of `name` from the `nth` one on fail (same count).
void FailCallsFrom(const char* name, int nth);
void ClearFaults();

}  // namespace oglw::plat
