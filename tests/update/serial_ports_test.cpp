// The serial ports the serial dialog offers.
#include "update/serial_ports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexor::update {
namespace {

// Hands back the list just as it was given, unsorted and with duplicates, so ordering and
// filtering are left to EnumPorts.
class FixedPorts final : public platform::SerialPortProbe {
  public:
    explicit FixedPorts(std::vector<std::string> ports) : ports_(std::move(ports)) {}
    std::vector<std::string> present_ports() override { return ports_; }

  private:
    std::vector<std::string> ports_;
};

TEST(EnumPorts, ProbeList_AscendingByNumberEachOnce) {
    // Names are ordered by their text and then by number: ttyUSB2 comes before ttyUSB10, although
    // plain text order would put "10" first. Empty names are dropped, and a name that is the
    // beginning of another comes before it.
    const struct {
        const char* name;
        std::vector<std::string> present;
        std::vector<std::string> expected;
    } cases[] = {
        {"none", {}, {}},
        {"numbers by value",
         {"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyS1", "/dev/ttyACM0", "/dev/ttyUSB0"},
         {"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10"}},
        {"duplicates and empty names",
         {"/dev/ttyS0", "", "/dev/ttyS0", "/dev/ttyS9"},
         {"/dev/ttyS0", "/dev/ttyS9"}},
        {"a name that is a prefix of another",
         {"/dev/ttyUSB1x", "/dev/ttyUSB1", "/dev/ttyUSB"},
         {"/dev/ttyUSB", "/dev/ttyUSB1", "/dev/ttyUSB1x"}},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedPorts probe(c.present);

        const std::vector<std::string> ports = EnumPorts(probe);

        EXPECT_EQ(ports, c.expected);
    }
}

}  // namespace
}  // namespace plexor::update
