#include <iostream>
#include <string>
#include <vector>

#include <malloc.h>

#include "cli/commands.h"
#include "workspace/workspace_root.h"

int main(int argc, char** argv) {
    // A command reads a document, frees its tree and reads the next: memory
    // it frees is kept for that next use instead of going back to the system
    // and being faulted in again, which costs more than the reading itself.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return plexor::cli::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr, plexor::workspace::process_environment);
}
