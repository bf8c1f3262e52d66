#pragma once
// Host errors as DOS error numbers. A failure never maps to 0.
#include <cstdint>

namespace fc {

constexpr uint8_t dosFileNotFound = 2;
constexpr uint8_t dosPathNotFound = 3;
constexpr uint8_t dosTooManyOpen = 4;
constexpr uint8_t dosAccessDenied = 5;
constexpr uint8_t dosInvalidHandle = 6;
constexpr uint8_t dosInvalidDrive = 15;
constexpr uint8_t dosNotSameDevice = 17;
constexpr uint8_t dosNoMoreFiles = 18;
constexpr uint8_t dosGeneralFailure = 31;
constexpr uint8_t dosLockViolation = 33;
constexpr uint8_t dosFileExists = 80;
constexpr uint8_t dosInvalidFunction = 1;
constexpr uint8_t dosDiskFull = 101;
// Numbers of our own for names the DOS rules cannot hold: a path longer than
// a DOS path may be, and a name that no DOS name can be (not 8.3, a blank, a
// character code page 437 lacks).
constexpr uint8_t dosPathTooLong = 111;
constexpr uint8_t dosInvalidName = 123;
constexpr uint8_t dosWriteProtected = 150;

uint8_t DosErrorFromErrno(int err);

}  // namespace fc
