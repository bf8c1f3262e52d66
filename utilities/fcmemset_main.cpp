// FCMEMSET's main block; its routines are in fcmemset.cpp, where the tests
// reach them.
#include "platform/process.h"
#include "utilities/fcmemset.h"

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::FcMemsetMain); }
