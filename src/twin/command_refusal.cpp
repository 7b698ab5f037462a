/*
 * Turns a refusal's kind and values into one English sentence. Only the fields that belong to the
 * kind are read, so the others may keep their defaults.
 */
#include "twin/command_refusal.h"

#include "twin/twin_text.h"

namespace plexor::twin {

std::string command_refusal_text(const CommandRefusal& r) {
    using Kind = CommandRefusal::Kind;
    switch (r.kind) {
        case Kind::RealBus:
            return "no node is simulated: the gateway is on a real bus";
        case Kind::NotSimulated:
            // to_string takes the 8-bit node as an int, so it prints as a number and not as a
            // character.
            return "node " + std::to_string(r.node) +
                   " is not simulated: no SDO client, emergency or node guarding row names it, "
                   "and it has no dictionary";
        case Kind::NoObject:
            return "node " + std::to_string(r.node) + " has no object " + hex(r.index, 4) + ":" +
                   hex(r.sub_index, 2);
        case Kind::DoesNotFit:
            return std::to_string(r.value) + " does not fit in the object's " +
                   std::to_string(r.size) + " byte(s)";
        case Kind::BadPdo:
            return "a PDO has an 11-bit COB-ID and at most 8 bytes";
        case Kind::BadEmergency:
            return "an emergency comes from node 1 to 127 with at most 5 manufacturer bytes";
        case Kind::BadNmt:
            return "NMT commands are 1, 2, 128, 129 and 130, to node 0 to 127";
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler can
    // warn when a new kind has no text.
    return {};
}

}  // namespace plexor::twin
