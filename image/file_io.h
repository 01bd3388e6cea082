// Reading a file whose first bytes can rule it out before the rest is read.
#pragma once

#include <oglw/image/image.h>

// Called with the file's first bytes (`headBytes` of them, fewer only when
// the file is shorter), the file's length and the caller's `context`;
// false refuses the file.
using FileHeadCheck = bool (*)(const BYTE* head, uint32_t headBytes, uint32_t fileBytes, void* context);

// LoadFile, but the head (at most 64 bytes) is read and shown to `accept`
// first: a refused file costs that much reading and no block of its size.
// Null when refused.
BYTE* LoadFileWithHead(const char* path, uint32_t* bytesRead, uint32_t headBytes, FileHeadCheck accept,
                       void* context);
