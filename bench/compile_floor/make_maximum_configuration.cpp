// Writes the largest configuration the editors let a user make into a fresh
// folder of the temporary folder and prints its path.
#include <iostream>

#include "../maximum_configuration.h"

int main() {
    std::cout << plexor::bench::make_maximum_configuration("plexor-compile-floor").string() << '\n';
    return 0;
}
