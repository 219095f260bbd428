// Quorvel: a catalog of floppy diskettes.
#include "app/shell.h"

int main(int argc, char** argv) { return RunQuorvel(argc, argv); }
