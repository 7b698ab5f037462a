#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compiler/tables.h"
#include "twin/can_frame.h"
#include "twin/sdo.h"

namespace plexor::twin {

// The gateway's SDO client: the objects of remote nodes that its SDO client
// registers stand for, and the transfers Modbus requests of those registers
// need. Each node has one channel: its transfers run one at a time, in the
// order the requests came; the channels of different nodes run side by side.
// It reads no clock: the owner passes the time in, and the objects' bytes,
// the bus and the replies are the owner's, reached through the link it
// passes in.
class SdoClientService {
  public:
    // An object of a remote node as the client knows it.
    struct Object {
        std::uint8_t node = 0;
        sdo::ObjectId id;
        std::uint8_t size = 0;    // the largest NByte of the rows naming it
        std::uint16_t store = 0;  // the owner's store of its last value read or written
        bool known = false;       // read or written successfully since start
    };

    // What the client reaches of the gateway around it. `send` may deliver
    // the frame at once, and so the answer to it, before it returns.
    class Link {
      public:
        virtual std::span<std::uint8_t> bytes(std::uint16_t store) = 0;
        virtual void send(const CanFrame& frame) = 0;
        virtual void event(std::string text) = 0;
        // A request's transfers are all done, or one failed with `exception`.
        virtual void completed(std::uint64_t tag, bool read, std::uint16_t address,
                               std::uint16_t count, std::uint8_t exception) = 0;

      protected:
        ~Link() = default;
    };

    // One object per node, index and sub-index of the SDO client table,
    // however many rows name it. A transfer times out `timeout` after it
    // starts.
    SdoClientService(const compiler::CompileTables& tables, Micros timeout);

    // The objects, in the order of their first row; the owner gives each
    // its store.
    std::vector<Object>& objects() { return objects_; }
    const std::vector<Object>& objects() const { return objects_; }

    // One register of a request, in the request's order: its object, and
    // for a write the bytes of the object (1-based, 0 none) its value fills.
    struct Use {
        std::uint16_t object = 0;
        std::uint8_t hi = 0;
        std::uint8_t lo = 0;
        std::uint16_t value = 0;
    };
    // A Modbus request of SDO client registers: each object once, in the
    // order of its first register, is uploaded (a read, or a write of an
    // object not known yet) and then downloaded (a write). True when it
    // completed already (no transfer needed, or the nodes answered at once).
    bool submit(std::uint64_t tag, bool read, std::uint16_t address, std::uint16_t count,
                const std::vector<Use>& uses, Micros now, Link& link);

    // The request of `tag` is forgotten by its sender: it runs on, unreplied.
    void cancel(std::uint64_t tag);

    // Starts the next transfer of every idle channel, until each waits for
    // an answer or has nothing left.
    void run(Micros now, Link& link);

    // A frame on 0x580 + node: the answer to the node's transfer, if it is.
    void receive(const CanFrame& frame, Link& link);

    // The gateway is reset: what was read of the nodes is forgotten.
    void forget();

    // The first running transfer's time-out.
    std::optional<Micros> next_due() const;

    // The transfer due first times out (the owner has come to its time-out).
    void process(Link& link);

  private:
    struct Step {
        bool upload = true;
        std::uint16_t object = 0;
    };
    struct Job {
        std::uint64_t tag = 0;
        bool read = true;
        bool cancelled = false;
        std::uint16_t address = 0;
        std::uint16_t count = 0;
        std::vector<Step> steps;
        std::size_t remaining = 0;  // steps not yet done or dropped
        // Writes, applied to their object right before its download, after
        // the upload that precedes it.
        std::vector<Use> writes;
        std::uint8_t exception = 0;
    };
    struct Transfer {
        bool active = false;
        std::uint16_t object = 0;
        bool upload = true;
        Micros deadline = 0;
        std::uint64_t job = 0;
    };
    struct Channel {
        std::uint8_t node = 0;
        std::deque<std::pair<std::uint64_t, std::size_t>> queue;  // job, step
        Transfer transfer;
    };

    Channel& channel_of(std::uint16_t object);
    void finish(std::uint64_t id, Link& link);
    void end_transfer(std::size_t channel, std::uint8_t exception, Link& link);
    static void write(std::span<std::uint8_t> data, std::uint8_t position, std::uint8_t value);

    Micros timeout_ = 0;
    std::vector<Object> objects_;
    std::map<std::uint64_t, Job> jobs_;  // by their order of coming
    std::uint64_t next_job_ = 1;
    std::vector<Channel> channels_;
    // Node ID -> index in `channels_`, -1 none; a slot for every ID a row can
    // hold, so that no row outside 1..127 can reach past the table.
    std::array<std::int16_t, 256> channel_at_{};
    bool running_ = false;
};

}  // namespace plexor::twin
