#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/product.h"

namespace {

void print_usage(std::ostream& out) {
    out << "Usage: plexor-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "Commands:\n"
           "  compile PROJECT_DIR            write the four device images into PROJECT_DIR/bin\n"
           "  eds PROJECT_DIR OUTPUT.eds [--timestamp YYYY-MM-DDTHH:MM]\n"
           "                                 write the configuration's EDS file\n"
           "  --version                      print the version\n"
           "  --help                         print this text\n"
           "\n"
           "Exit codes: 0 success, 1 the operation failed, 2 wrong usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        print_usage(std::cerr);
        return 2;
    }
    const std::string& command = args.front();
    const std::span<const std::string> rest(args.begin() + 1, args.end());
    if (command == "--version") {
        std::cout << "plexor-cli " << plexor::SW_Code << " " << plexor::SW_Version << "\n";
        return 0;
    }
    if (command == "--help" || command == "-h") {
        print_usage(std::cout);
        return 0;
    }
    if (command == "compile")
        return plexor::cli::run_compile_command(rest, std::cout, std::cerr);
    if (command == "eds")
        return plexor::cli::run_eds_command(rest, std::cout, std::cerr);
    std::cerr << "plexor-cli: unknown command '" << command << "'\n\n";
    print_usage(std::cerr);
    return 2;
}
