#pragma once
// Byte access to table and memo files over the file layer (record size 1):
// transfers of any length, all or nothing, and the locks of the appenders.
#include <cstdint>

#include "support/files.h"

namespace fc {

bool DbfReadAt(FileRecord& file, int64_t pos, uint32_t count, void* buffer);
// Reads what lies before fileSize; -1 on a failed read, 0 at the end.
int DbfReadSome(FileRecord& file, int64_t pos, uint32_t count, void* buffer, int64_t fileSize);
bool DbfWriteAt(FileRecord& file, int64_t pos, uint32_t count, const void* buffer);
// The size of the open file; -1 when it cannot be told (reported).
int64_t DbfSizeOf(FileRecord& file);
bool DbfLock(FileRecord& file, int32_t start, int32_t length);
void DbfUnlock(FileRecord& file, int32_t start, int32_t length);
void DbfBell();

}  // namespace fc
