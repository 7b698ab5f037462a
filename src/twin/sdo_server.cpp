/*
 * Serves one SDO request from the gateway's objects and, when the answer confirms a download,
 * names the object that was written.
 */
#include "twin/sdo_server.h"

namespace plexor::twin {

std::optional<SdoServer::Answer> SdoServer::receive(const CanFrame& request, const Lookup& lookup) {
    // Set by the lookup; stays empty when serving needs none.
    std::optional<sdo::ObjectId> asked;
    auto answer = sdo::serve(
        request, sdo::kResponseBase + node_id_,
        [&](sdo::ObjectId object) {
            asked = object;
            return lookup(objects_, object);
        },
        upload_);
    if (!answer)
        return std::nullopt;
    Answer out{*answer, std::nullopt};
    if (asked && sdo::read_answer(*answer, *asked, false).kind == sdo::Answer::Kind::Downloaded)
        out.downloaded = asked;
    return out;
}

}  // namespace plexor::twin
