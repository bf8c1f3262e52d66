// FCVAULT's main block; its routines are in the vault library, where the
// tests reach them.
#include "platform/process.h"
#include "vault/flow.h"

int main(int argc, char** argv) { return fc::RunProgram(argc, argv, fc::VaultProgram); }
