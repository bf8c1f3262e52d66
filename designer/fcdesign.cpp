// FCDESIGN's main block; its routines are in the designer library, where
// the tests and the import program reach them.
#include "designer/startup.h"
#include "platform/process.h"

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::FcDesignMain); }
