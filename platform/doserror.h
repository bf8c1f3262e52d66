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
constexpr uint8_t dosWriteProtected = 150;

uint8_t DosErrorFromErrno(int err);

}  // namespace fc
