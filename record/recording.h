// Recording a run of the program and replaying it frame for frame.
//
// OGLW_RECORD=FILE records a run: everything the program learns from
// outside (the options dialog's answer, the messages to its window, each
// keyboard and mouse read, each timer read, the display-mode and message-box
// answers, a hash of each file it reads) and, every few frames, a hash of
// the frame's pixels. OGLW_REPLAY=FILE plays a recording back: the program
// sees exactly what it saw then and nothing live, and the replay stops with
// one line at the first frame that differs. docs/recording.md has the whole
// story and the file's layout.
#pragma once

#include <cstdint>

// The frame hashes' interval unless OGLW_RECORD_HASH_EVERY or RecordRun
// says otherwise: 0, as often as costs the frame loop 0.5 % at most (a hash
// once the frames since the last one took 200 times what hashing took),
// which leaves room below 1 % for writing the calls.
inline constexpr uint32_t kDefaultHashInterval = 0;

// Exit codes of a replay that did not replay whole (a whole one ends with
// the recorded run's own code).
enum : int32_t {
    REPLAY_DIVERGED = 3,       // the program did something else than the recorded run
    REPLAY_UNUSABLE_FILE = 4,  // the recording cannot be read: missing, foreign, truncated, corrupted
};

// For a program that decides itself, called before the run (RunApplication):
// record it into `path`, with a frame hash every `hashEvery` frames (0: the
// default). Wins over OGLW_RECORD.
void RecordRun(const char* path, uint32_t hashEvery);
// Replay `path` in the run that follows; `recordedPace` 1 holds each frame
// until its recorded time, 0 runs as fast as frames are drawn. Wins over
// OGLW_REPLAY.
void ReplayRun(const char* path, int32_t recordedPace);

// How a replay ended.
struct ReplayOutcome {
    int32_t exitCode;        // the code the replay ended with
    int32_t whole;           // 1: every recorded call replayed and the run ended as recorded
    int64_t differingFrame;  // the first frame (from 0) whose pixels differ; -1 for none
    uint64_t recordedHash;   // that frame's hashes
    uint64_t foundHash;
    int64_t frames;  // frames drawn
    char line[512];  // the line the replay wrote on stderr
};
