// The frame timer over the performance counter.
#pragma once

#include <cstdint>

void StartFrameTimer();
float GetFrameDelta();
