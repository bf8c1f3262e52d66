// FCLOADER's main block; its routines are in the loader library, where the
// tests reach them.
#include "loader/program.h"
#include "platform/process.h"

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::LoaderMain); }
