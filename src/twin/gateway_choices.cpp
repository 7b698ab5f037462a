/*
 * Puts the gateway's fixed behaviour into words as a list of topic and text pairs, and lists what
 * is left out of the simulation. describe_choices weaves the numbers of a GatewayChoices record
 * into prose, with code giving exception numbers their two-digit form. Neither list looks at a
 * configuration, so behaviour that depends on a setting is worded as a condition, such as "when
 * set". explain_text prints both lists in the order they are returned, so the order of the entries
 * here is the order the user reads.
 */
#include "twin/gateway_choices.h"

#include <cstdio>

namespace plexor::twin {
namespace {

// Gives an exception number as two upper-case hexadecimal digits without a prefix, so 0x0B reads
// "0B" and 0x04 reads "04". The state codes, register counts and row numbers go through
// std::to_string instead and appear in decimal, so a number's base in the finished text depends on
// which of the two helpers it passes through.
std::string code(std::uint8_t exception) {
    char text[8];
    // An 8-bit value needs at most two digits and the terminating null, three of the eight bytes.
    // The cast gives %X the unsigned int it expects.
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(exception));
    return text;
}

}  // namespace

// Works from the record it is handed, kGatewayChoices when the caller names none. Another record
// changes the words only: nmt_service.cpp, for one, takes its state codes from kGatewayChoices
// directly. Numbers joined in from the record follow it by themselves. Numbers written inside the
// literals, such as the SDO abort codes, the NMT commands, the function codes and the COB-ID
// bases, do not, so a change of that behaviour needs its sentence edited by hand.
std::vector<ChoiceText> describe_choices(const GatewayChoices& c) {
    // Built ahead of the list because the State register entry uses it in the middle of a longer
    // sentence. The codes are 8-bit, and std::to_string promotes them to int, so 127 comes out as
    // the text 127 and not as a character. With the default record it begins "0 initialising, 4
    // stopped".
    const std::string states = std::to_string(c.state_initialising) + " initialising, " +
                               std::to_string(c.state_stopped) + " stopped, " +
                               std::to_string(c.state_operational) + " operational, " +
                               std::to_string(c.state_pre_operational) + " pre-operational";
    // An entry is one topic with one text, and a topic with several statements repeats its name,
    // since explain_text prints the topic before each text. Neighbouring literals merge into one
    // before any + applies, and each + chain has a std::string from code, std::to_string or states
    // as one of its first two operands; two literals joined by + would not compile. The guarding
    // entry derives its row ranges: with 16 rows per register, register 1 covers rows 1-16 and
    // register 2 rows 16 + 1 = 17 to 2 x 16 = 32.
    return {
        {"Modbus",
         "Function codes 3 and 4 read the same registers, 6 and 16 write them; any other code "
         "is answered with exception " +
             code(c.unknown_function_exception) + ". Every unit ID is answered."},
        {"Modbus", "A register that no row maps gives exception " +
                       code(c.unmapped_register_exception) +
                       "; so does a write to a read-only register (" +
                       code(c.read_only_exception) +
                       "). Nothing of a request is done when one of its registers is refused."},
        {"Modbus", "A read of 0 or more than " + std::to_string(c.max_read_count) +
                       " registers, or a write of 0 or more than " +
                       std::to_string(c.max_write_count) + ", gives exception " +
                       code(c.bad_count_exception) + "."},
        {"Modbus",
         "A register's high byte comes from its \"Hi\" data byte and its low byte from its "
         "\"Lo\" byte; a half mapped to none reads 0 and is ignored on write. Data byte 1 is the "
         "least significant byte of the CANopen value (CANopen byte order)."},
        {"Modbus",
         "Read-write: the SDO client and SDO server rows marked ReadWrite, the transmit PDO "
         "registers and the state register. Read-only: the other SDO rows, the receive PDO and "
         "emergency registers and the two node-guarding registers."},
        {"SDO client",
         "A read of the register uploads the object from its node on demand (expedited SDO) "
         "and waits up to the SDO time-out; a time-out gives exception " +
             code(c.sdo_timeout_exception) + ", an SDO abort exception " +
             code(c.sdo_abort_exception) +
             ". One request touching several registers of one object uploads it once."},
        {"SDO client",
         "A write to a read-write register downloads the whole object (NByte bytes): the mapped "
         "bytes from the register, the others from the last value read (uploaded first if never "
         "read). One write of several registers of one object is one download."},
        {"SDO client",
         "The gateway runs one SDO transfer at a time for each node, that node's requests in "
         "the order they came; the transfers of different nodes run side by side, so a silent "
         "node holds only the requests for it. The other registers of a write are written at "
         "once, before its SDO transfers."},
        {"SDO server",
         "The gateway's own objects (0x2000-0x5FFF) answer expedited SDO uploads and downloads "
         "on 0x600 + its node ID; a download from a master changes the register, a Modbus write "
         "changes the object. \"ReadOnly\" limits only the Modbus side. A segmented transfer, an "
         "object not in the table or a download of the wrong size is aborted."},
        {"SDO server",
         "The other objects of the gateway's EDS file answer too, at the values its DCF file "
         "gives (configured or default; the identity object's vendor, product and revision "
         "from the file's device information): a download to a read-only object is aborted "
         "with 06010002, an upload of a write-only one with 06010001, one to a writable "
         "object is kept until a reset of the node; one of more than 4 bytes is uploaded in "
         "segments. A new heartbeat time (0x1017), SYNC COB-ID (0x1005) or period (0x1006) "
         "takes effect at once."},
        {"Receive PDOs",
         "Processed only in the OPERATIONAL state (CiA 301); a frame on a configured COB-ID sets "
         "the registers defined for it; a frame shorter than its dimension is ignored and traced. "
         "Every row with that COB-ID takes the frame."},
        {"Transmit PDOs",
         "Sent only in OPERATIONAL, with the row's dimension as length. Device type 1: the frame "
         "is built from its defined registers; sent on a write to one of them when Send-on-Write "
         "is set, on a change of its bytes by a write when On-Change is set, and every period "
         "when On-Timer is set (the period counts from the start of OPERATIONAL; a period of 0 "
         "sends nothing). Device type 0: the (Dimension+1)/2 registers from Address Start fill "
         "the frame two bytes each, low byte first; sent on a write to one of them. One request "
         "sends each frame at most once."},
        {"Emergencies",
         "A frame from a listed node (COB-ID 0x80 + node) with the row's error code and error "
         "register sets the registers defined for that row from the frame's manufacturer bytes "
         "1-5; the registers keep the last values. A frame of fewer than 8 bytes is ignored and "
         "traced. Not processed while STOPPED."},
        {"Node guarding",
         "When enabled, the gateway guards the listed nodes with remote frames on 0x700 + node "
         "at each row's guard time; a node is alive while it answers within guard time x life "
         "time factor. Node-guarding register 1 holds one bit per table row 1-" +
             std::to_string(c.guard_rows_per_register) +
             " (bit 0 = row 1), register 2 rows " + std::to_string(c.guard_rows_per_register + 1) +
             "-" + std::to_string(2 * c.guard_rows_per_register) +
             "; 1 = alive. A node is not alive before its first answer. An answer counts only "
             "when its toggle bit differs from the last answer's (a boot-up starts it at 0 "
             "again); a node outside the twin may answer without a remote request."},
        {"State register",
         "Reading gives the gateway's NMT state (CiA 301 codes: " + states +
             "); writing an NMT command (1 start, 2 stop, 128 pre-operational, 129 reset node, "
             "130 reset communication) applies it to the gateway and sends it to all nodes; any "
             "other value gives exception " +
             code(c.bad_state_command_exception) + "."},
        {"Start-up",
         "Boot-up message 0x700 + node [00]; operational at once when \"Set Operational State at "
         "Start-Up\" is set, otherwise pre-operational until an NMT start; the network start "
         "(NMT start to all nodes, the gateway included) after its delay when set; heartbeat "
         "[state] every heartbeat time and SYNC every SYNC period when set (device type 1, not "
         "while STOPPED). A reset of the node (NMT 129) starts up again with every register at "
         "its start-up value and the SDO client's copies of the nodes' objects forgotten; the "
         "simulated nodes keep their objects; a reset of communication (130) keeps every "
         "value."},
        {"Simulated nodes",
         "One node for every node ID that the SDO client, emergency and node-guarding tables "
         "name or whose EDS or DCF file the configuration keeps (nodes/NODE.eds or .dcf). A "
         "node with such a file holds every object of it at its default value (a DCF's "
         "ParameterValue where it has one): an upload of an absent object is aborted with "
         "06020000, of an absent sub-index 06090011, a download to a ro or const object "
         "06010002, one of the wrong size 06070010, an upload of a wo object 06010001. A node "
         "without holds the objects the SDO client rows name (size NByte, the largest when "
         "rows differ), all starting at 0. A node boots pre-operational, follows NMT commands, "
         "answers expedited SDO (a dictionary's object of more than 4 bytes is uploaded in "
         "segments) and node guarding (with the toggle bit), and answers nothing "
         "while STOPPED (except NMT and node guarding) or silent."},
    };
}

// Returns views, not strings, which works because they point at string literals that live as long
// as the program. A line assembled at run time would leave its view dangling once this function
// returns, so a line that needs a number from the record calls for std::string as the element
// type.
std::vector<std::string_view> not_simulated() {
    // The commas separate the entries, and literals without one between them join: the bit timing
    // entry is two literals but one line of the report. A comma lost between two entries would
    // still compile and would run them together.
    return {
        "Ethernet configuration by SDO.",
        "The device's own emergencies.",
        "Bit timing, without --bus-timing: frames take no time on the bus, and the bit rate "
        "changes nothing.",
        "The receive PDO time-out.",
        "Remote requests for transmit PDOs.",
    };
}

}  // namespace plexor::twin
