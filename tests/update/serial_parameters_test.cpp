// The serial updater's arguments: each one string, never seen by a shell.
#include "update/serial_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexor::update {
namespace {

using Arguments = std::vector<std::string>;

TEST(BuildSerialParameters, Examples_PortOptionsAndPaths) {
    // Each case expects seven arguments in fixed places: port, four option words, firmware file
    // and the project's bin folder with its closing slash. An option that is off becomes "NO"
    // instead of being left out, so the paths do not move. Empty braces for the flags mean all
    // options on. Reading back alone still gives "FR" and "PR", since these words do not depend on
    // the write flags.
    const struct {
        const char* name;
        const char* port;
        Update_Flags flags;
        const char* master_dir;
        const char* project_dir;
        Arguments expected;
    } cases[] = {
        {"all options",
         "/dev/ttyS2",
         {},
         "/opt/Tool/MASTER",
         "/opt/Tool/PROJECTS/Plant1",
         {"/dev/ttyS2", "FW", "FR", "PW", "PR", "/opt/Tool/MASTER/sim48213.sim",
          "/opt/Tool/PROJECTS/Plant1/bin/"}},
        {"no option",
         "/dev/ttyUSB0",
         {false, false, false, false},
         "/opt/Tool/MASTER",
         "/opt/Tool/PROJECTS/Plant1",
         {"/dev/ttyUSB0", "NO", "NO", "NO", "NO", "/opt/Tool/MASTER/sim48213.sim",
          "/opt/Tool/PROJECTS/Plant1/bin/"}},
        {"port numbered 12",
         "/dev/ttyUSB12",
         {true, false, true, false},
         "/m",
         "/p",
         {"/dev/ttyUSB12", "FW", "NO", "PW", "NO", "/m/sim48213.sim", "/p/bin/"}},
        {"read back alone",
         "/dev/ttyACM10",
         {false, true, false, true},
         "/m",
         "/p",
         {"/dev/ttyACM10", "NO", "FR", "NO", "PR", "/m/sim48213.sim", "/p/bin/"}},
        // Blanks and quotes stay inside their argument.
        {"blanks and quotes",
         "/dev/ttyS0",
         {},
         "/home/a b/MASTER",
         "/home/a b/PROJECTS/\"x\" y",
         {"/dev/ttyS0", "FW", "FR", "PW", "PR", "/home/a b/MASTER/sim48213.sim",
          "/home/a b/PROJECTS/\"x\" y/bin/"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        const Arguments arguments =
            Build_Serial_Parameters(c.port, c.flags, c.master_dir, c.project_dir);

        // Compares count, order and content at once. A path with blanks or quotes must come
        // through as one element, with no quoting or escaping added.
        EXPECT_EQ(arguments, c.expected);
    }
}

}  // namespace
}  // namespace plexor::update
