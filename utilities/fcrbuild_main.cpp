// FCRBUILD's main block; its routines are in fcrbuild.cpp, where the tests
// reach them.
#include "platform/process.h"
#include "utilities/fcrbuild.h"

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::RebuildMain); }
