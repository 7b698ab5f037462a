/*
 * Simulates a gateway, the nodes around it and the bus between them, in a time that moves only
 * when a caller passes one in. submit(), receive_frame(), apply() and advance() first run what is
 * due through run_until(), then act. Frames go through put() and deliver() to the gateway and the
 * nodes, whose answers go back through put(). Register, PDO and object values lie in one byte
 * arena, where stores mark out ranges. Frames, events and late replies gather in an output that
 * advance() hands over.
 */
#include "twin/twin.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>

#include "documents/packed_fields.h"
#include "eds/eds_model.h"
#include "twin/dictionary_values.h"
#include "twin/emergency_consumer.h"
#include "twin/gateway_choices.h"
#include "twin/guarding_master.h"
#include "twin/nmt_service.h"
#include "twin/object_dictionary.h"
#include "twin/receive_pdos.h"
#include "twin/sdo.h"
#include "twin/sdo_client_service.h"
#include "twin/sdo_server.h"
#include "twin/simulated_nodes.h"
#include "twin/transmit_pdos.h"
#include "twin/twin_text.h"

namespace plexor::twin {
namespace {

using compiler::DeviceParameters;

constexpr const GatewayChoices& kChoices = kGatewayChoices;

// CiA 301 identifiers.
constexpr std::uint32_t kSyncCobId = 0x080;
constexpr std::uint32_t kEmergencyBase = 0x080;
constexpr std::uint32_t kErrorControlBase = 0x700;  // boot-up, heartbeat, node guarding

constexpr Micros kMillisecond = 1000;

// The copy is not bounded, so a caller may list at most the eight bytes a frame holds; an empty
// list makes a frame without data, as SYNC uses.
CanFrame data_frame(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
    CanFrame frame;
    frame.id = id;
    frame.length = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), frame.data.begin());
    return frame;
}

// A run of bytes in the twin's byte arena: a frame's data, an object's value.
struct Store {
    std::uint32_t first = 0;
    std::uint8_t size = 0;
};

enum class RegisterKind : std::uint8_t {
    SdoClient,
    SdoServer,
    ReceivePdo,
    TransmitPdo,
    Emergency,
    State,
    Guard1,
    Guard2,
};

// What one Modbus register is: which bytes of which store fill its halves.
struct Register {
    RegisterKind kind = RegisterKind::SdoServer;
    bool writable = false;
    bool send_on_write = false;  // transmit PDO registers
    std::uint8_t hi = 0;         // 1-based byte of the store; 0 = none
    std::uint8_t lo = 0;
    std::uint16_t store = 0;
    std::uint16_t owner = 0;  // SDO client object, transmit PDO row
};

constexpr std::uint16_t kNoRegister = 0xFFFF;

// The objects of the communication profile whose values the gateway acts on.
constexpr sdo::ObjectId kSyncCobIdObject{0x1005, 0};
constexpr sdo::ObjectId kSyncPeriodObject{0x1006, 0};
constexpr sdo::ObjectId kHeartbeatObject{0x1017, 0};
constexpr std::uint32_t kSyncProducerBit = 0x40000000;

// The gateway's own timers, one slot each. The services with rows (transmit
// PDOs, the guarding master, the SDO client's channels) keep their own.
enum TimerSlot : std::size_t {
    // The order counts: run_until() fires the lower slot first when two are due at the same time.
    kHeartbeatTimer,
    kSyncTimer,
    kNetworkStartTimer,
    kBusTimer,
    kTimerCount,
};

struct Timer {
    bool armed = false;
    Micros due = 0;
};

// A node command as its check found it: a set command with the store of
// its object, so that running it later looks nothing up again.
struct CheckedCommand {
    NodeCommand command;
    std::uint16_t store = 0;
};

// The node commands of one source. While `waiting`, later commands queue up behind the wait, and
// `resume` is the time it ends; otherwise `resume` has no meaning.
struct Script {
    std::deque<CheckedCommand> queue;
    bool waiting = false;
    Micros resume = 0;
};

struct PendingFrame {
    CanFrame frame;
    FrameSource source = FrameSource::Gateway;
    std::uint8_t node = 0;  // the simulated node that sent it
};

// A frame waiting for the bus, with bus timing.
struct TimedFrame {
    Micros ready = 0;        // when its sender has it ready
    std::uint64_t order = 0; // the order of coming, among equal identifiers
    PendingFrame item;
};

// The bits a standard frame of `bytes` data bytes occupies with worst-case
// bit stuffing, the intermission included.
Micros frame_bits(std::uint8_t bytes) {
    // 8 data bytes give 64 + 47 + 97 / 4 = 135 bits, none give 47 + 33 / 4 = 55; the division
    // rounds down, as only whole stuff bits count.
    const Micros data = 8u * bytes;
    return data + 47 + (34 + data - 1) / 4;
}

}  // namespace

// The state of one twin. It refers to the configuration, which must outlive it, and its members
// refer to each other, so it must not be copied or moved. The build functions make the stores
// once, in the constructor; after that the arena keeps its size and spans into it stay valid.
struct Twin::Impl {
    const TwinConfig& config;
    const DeviceParameters& p;
    const compiler::CompileTables& tables;
    TwinOptions options;
    std::uint8_t own_id = 0;

    Micros now = 0;
    TwinOutput output;

    std::vector<std::uint8_t> arena;
    std::size_t gateway_bytes = 0;             // the gateway's part of the arena, at its start
    std::vector<std::uint8_t> startup_values;  // that part as the twin started
    std::vector<Store> stores;
    std::vector<std::uint16_t> register_of = std::vector<std::uint16_t>(65536, kNoRegister);
    std::vector<Register> registers;

    nmt::NmtState nmt_state{kChoices.state_initialising};
    SdoServer server;
    Dictionary& own_objects = server.objects();
    // The stores of the dictionary objects the gateway acts on, when its
    // dictionary holds them; without, the configuration's values rule.
    std::optional<std::uint16_t> heartbeat_store;
    std::optional<std::uint16_t> sync_cob_store;
    std::optional<std::uint16_t> sync_period_store;
    std::vector<std::uint16_t> rpdo_store;
    std::vector<std::uint16_t> tpdo_store;
    std::vector<std::uint16_t> emcy_store;
    SdoClientService client;
    ReceivePdos receive_pdos;
    TransmitPdos transmit_pdos;
    EmergencyConsumer emergencies;
    GuardingMaster guarding;

    SimulatedNodes nodes;

    // What the SDO client reaches of the twin: the byte stores, the bus,
    // the trace and the replies.
    struct ClientLink final : SdoClientService::Link {
        Impl& twin;
        explicit ClientLink(Impl& t) : twin(t) {}
        std::span<std::uint8_t> bytes(std::uint16_t store) override { return twin.bytes(store); }
        void send(const CanFrame& frame) override { twin.put(frame, FrameSource::Gateway); }
        void event(std::string text) override { twin.event(std::move(text)); }
        // Ends a request that needed SDO transfers. A read takes its registers from the stores
        // now, so registers of other kinds in the same request show their values at this moment,
        // not at the time of the request. An exception leaves the reply without registers.
        void completed(std::uint64_t tag, bool read, std::uint16_t address, std::uint16_t count,
                       std::uint8_t exception) override {
            ModbusReply reply;
            reply.exception = exception;
            if (exception == 0 && read)
                reply = twin.read_reply(address, count);
            twin.output.replies.push_back(CompletedReply{tag, std::move(reply)});
        }
    };
    ClientLink client_link{*this};

    std::array<Timer, kTimerCount> timers{};
    // A map keeps its elements in place, so a reference to one script survives the adding of
    // another source.
    std::map<std::uint32_t, Script> scripts;

    std::deque<PendingFrame> bus;
    bool delivering = false;

    // With bus timing: the frames waiting, the one on the wire and when it
    // ends, and the busy intervals of the last second.
    std::vector<TimedFrame> waiting;
    std::optional<TimedFrame> on_wire;
    Micros wire_end = 0;
    std::uint64_t frame_order = 0;
    std::array<Micros, 128> node_delay{};
    std::deque<std::pair<Micros, Micros>> busy;

    // The build steps depend on each other: build_nodes() takes object sizes from the stores
    // build_stores() gave the SDO client's objects, and build_registers() points registers at
    // stores already made. The SDO timeout is counted in units of 100 us, so 5000 means 500,000
    // us, half a second.
    Impl(const TwinConfig& c, TwinOptions o)
        : config(c),
          p(c.model.Device_Parameters),
          tables(c.model.Tables),
          options(o),
          server(static_cast<std::uint8_t>(p.CAN_Node_ID & 0x7F)),
          client(tables, Micros{p.SDO_Timeout} * 100),
          receive_pdos(tables),
          transmit_pdos(tables, c.device_type),
          emergencies(tables),
          guarding(tables, (p.CAN_Flags & compiler::kFlagNodeGuarding) != 0) {
        own_id = static_cast<std::uint8_t>(p.CAN_Node_ID & 0x7F);
        build_stores();
        // The gateway's own bytes come first in the arena, the simulated
        // nodes' objects after them.
        gateway_bytes = arena.size();
        build_nodes();
        build_registers();
        startup_values.assign(arena.begin(),
                              arena.begin() + static_cast<std::ptrdiff_t>(gateway_bytes));
        // A node's answer is ready 1 ms after the request until a DelayNode command changes that;
        // put() uses it only with bus timing.
        node_delay.fill(kMillisecond);
    }

    // What the device does on a reset of the node: every register of the
    // gateway takes its start-up value again, and what its SDO client had
    // read of the nodes is forgotten. The nodes keep their objects.
    void restore_startup_values() {
        std::copy(startup_values.begin(), startup_values.end(), arena.begin());
        client.forget();
    }

    // ---- byte stores -------------------------------------------------------

    std::uint16_t add_store(std::uint8_t size) {
        stores.push_back(Store{static_cast<std::uint32_t>(arena.size()), size});
        arena.resize(arena.size() + size);
        return static_cast<std::uint16_t>(stores.size() - 1);
    }
    std::span<std::uint8_t> bytes(std::uint16_t store) {
        const Store& s = stores[store];
        return std::span(arena).subspan(s.first, s.size);
    }
    // Positions count from 1. Position 0, a register half that maps to nothing, and positions past
    // the store's end read as 0: in a store of 2 bytes, position 2 is the last byte and position 3
    // gives 0.
    std::uint8_t byte_at(std::uint16_t store, std::uint8_t position) const {
        const Store& s = stores[store];
        return position >= 1 && position <= s.size ? arena[s.first + position - 1u] : 0;
    }
    void set_byte(std::uint16_t store, std::uint8_t position, std::uint8_t value) {
        const Store& s = stores[store];
        if (position >= 1 && position <= s.size)
            arena[s.first + position - 1u] = value;
    }

    void build_stores() {
        // The gateway's own objects lie in one data area, each at its offset.
        std::uint32_t area = 0;
        // The area must reach the end of the farthest object, whatever the row order: 4 bytes at
        // offset 0 and 2 at offset 8 make it 10 bytes, gap included.
        for (const auto& object : tables.SDO_Server_Object_Table.rows().first(
                 tables.SDO_Server_Object_Table.count()))
            area = std::max<std::uint32_t>(area, object.Offset + object.nByte);
        arena.resize(area);
        for (const auto& object : tables.SDO_Server_Object_Table.rows().first(
                 tables.SDO_Server_Object_Table.count())) {
            // Store i belongs to table row i, since these are the first stores made.
            // hold_pdo_bytes() and build_registers() rely on that, so no store may be added before
            // this loop.
            stores.push_back(Store{object.Offset, object.nByte});
            own_objects.add({object.Index, object.SubIndex},
                            static_cast<std::uint16_t>(stores.size() - 1));
        }
        // add_dictionary() does a binary search over these entries, so they must be in key order
        // first.
        own_objects.sort();
        add_gateway_dictionary();
        for (std::size_t i = 0; i < tables.RPDO_Table.count(); ++i)
            rpdo_store.push_back(add_store(8));
        for (std::size_t i = 0; i < tables.TPDO_Table.count(); ++i)
            tpdo_store.push_back(add_store(8));
        for (std::size_t i = 0; i < tables.EMCY_Table.count(); ++i)
            emcy_store.push_back(add_store(5));
        hold_pdo_bytes(eds::PdoDirection::Receive, rpdo_store);
        hold_pdo_bytes(eds::PdoDirection::Transmit, tpdo_store);

        for (SdoClientService::Object& object : client.objects())
            object.store = add_store(object.size);
    }

    // Every object of `from` into `into`, each in a store of its own at its
    // start-up value, except those `into` holds already. An object whose
    // size cannot be known is held without bytes: it is there, but aborts.
    void add_dictionary(const dictionary::Dictionary& from, Dictionary& into) {
        // Looked up among those held before, which are sorted.
        const auto held = into.entries.size();
        auto holds = [&](std::uint32_t key) {
            const auto end = into.entries.begin() + static_cast<std::ptrdiff_t>(held);
            const auto at =
                std::lower_bound(into.entries.begin(), end, key,
                                 [](const Entry& e, std::uint32_t k) { return e.key < k; });
            return at != end && at->key == key;
        };
        for (const dictionary::DictionaryObject& object : from.objects) {
            for (const dictionary::SubObject& sub : object.subs) {
                const sdo::ObjectId id{object.index, sub.sub};
                if (holds(object_key(id)))
                    continue;
                const auto value = start_up_bytes(from, object.index, sub);
                const std::uint16_t store =
                    add_store(value ? static_cast<std::uint8_t>(value->size()) : 0);
                if (value)
                    std::copy(value->begin(), value->end(), bytes(store).begin());
                into.entries.push_back(
                    Entry{object_key(id), store, sub.readable(), sub.writable(), true});
            }
        }
        into.sort();
    }

    // The gateway's standard objects from its dictionary, beside the SDO
    // server objects, which stay as the table gives them.
    void add_gateway_dictionary() {
        if (!config.gateway_dictionary)
            return;
        add_dictionary(*config.gateway_dictionary, own_objects);
        // Gives a store only for objects the gateway dictionary itself lists; an SDO server table
        // row alone is not enough. Where both have the object, the row's store is found, since
        // add_dictionary() skipped the dictionary's.
        auto store_of = [&](sdo::ObjectId object) -> std::optional<std::uint16_t> {
            const auto [entry, abort] = own_objects.find(object);
            if (!entry ||
                config.gateway_dictionary->find(object.index, object.sub_index) == nullptr)
                return std::nullopt;
            return entry->store;
        };
        heartbeat_store = store_of(kHeartbeatObject);
        sync_cob_store = store_of(kSyncCobIdObject);
        sync_period_store = store_of(kSyncPeriodObject);
    }

    // The data objects of the PDOs in the gateway's dictionary are the
    // PDOs' bytes, as their mapping says (sub-index j: byte j), not copies.
    void hold_pdo_bytes(eds::PdoDirection direction, const std::vector<std::uint16_t>& pdo_stores) {
        if (!config.gateway_dictionary)
            return;
        const std::size_t table_stores = tables.SDO_Server_Object_Table.count();
        for (std::size_t k = 0; k < pdo_stores.size(); ++k) {
            const std::uint16_t index = eds::data_object_index(
                direction, static_cast<int>(k), device_type_number(config.device_type));
            for (Entry& entry : own_objects.entries) {
                // The key holds the index above the low 8 bits: 0x220103 is index 0x2201,
                // sub-index 3. Sub-index 0 stands for no PDO byte and is left alone.
                const auto sub = static_cast<std::uint8_t>(entry.key & 0xFF);
                // An SDO server row's object stays the row's.
                if ((entry.key >> 8) != index || sub < 1 || sub > 8 || entry.store < table_stores)
                    continue;
                // A one-byte store laid over the PDO's own: if the PDO's bytes start at 40,
                // sub-index 3 becomes the byte at 42. No arena bytes are added, so SDO access and
                // the PDO meet in the same byte.
                stores.push_back(Store{stores[pdo_stores[k]].first + sub - 1u, 1});
                entry.store = static_cast<std::uint16_t>(stores.size() - 1);
            }
        }
    }

    void build_nodes() {
        if (!options.simulate_nodes)
            return;
        // Nodes are all added before the loops below take references, since adding may move them.
        for (const std::uint8_t id : simulated_node_ids(config)) {
            nodes.add(id);
        }
        // A node with a dictionary holds its objects; one without holds the
        // objects the rows name, starting at 0.
        for (SimulatedNode& node : nodes.all()) {
            if (const auto found = config.node_dictionaries.find(node.id);
                found != config.node_dictionaries.end())
                add_dictionary(found->second.dictionary, node.objects);
        }
        // The node's object gets a store of its own, as large as the client's, so the client's
        // copy and the node's value can differ until a transfer.
        for (const SdoClientService::Object& object : client.objects()) {
            SimulatedNode* node = node_of(object.node);
            if (node && !config.node_dictionaries.contains(node->id))
                node->objects.add(object.id, add_store(stores[object.store].size));
        }
        for (SimulatedNode& node : nodes.all())
            node.objects.sort();
    }

    SimulatedNode* node_of(std::uint32_t id) { return nodes.find(id); }

    // The first use of a register owns it, in the order the register map
    // lists uses; a register used twice is flagged by the check.
    void map_register(std::uint32_t address, const Register& r) {
        // Addresses arrive as 32 bits because a start address plus an offset can pass 65535; those
        // are dropped, not wrapped round to 0.
        if (address > 65535 || register_of[address] != kNoRegister)
            return;
        register_of[address] = static_cast<std::uint16_t>(registers.size());
        registers.push_back(r);
    }

    // The calls to map_register() come in order of precedence, as the first to claim an address
    // keeps it: state, guarding, SDO client, SDO server, emergencies, receive PDOs, transmit PDOs.
    void build_registers() {
        if (p.CAN_Flags & compiler::kFlagStateOnModbus)
            map_register(p.State_Register, Register{RegisterKind::State, true});
        if (guarding.enabled()) {
            map_register(p.NG_Register_1, Register{RegisterKind::Guard1, false});
            map_register(p.NG_Register_2, Register{RegisterKind::Guard2, false});
        }
        std::map<std::pair<std::uint8_t, std::uint32_t>, std::uint16_t> client_index;
        const std::vector<SdoClientService::Object>& client_objects = client.objects();
        for (std::size_t i = 0; i < client_objects.size(); ++i)
            client_index[{client_objects[i].node, object_key(client_objects[i].id)}] =
                static_cast<std::uint16_t>(i);
        for (const auto& row : tables.SDO_Client_Table.rows().first(tables.SDO_Client_Table.count())) {
            // at() throws when the client has no object for the row, so the client must list one
            // for each row of its table. Rows that name the same object share its store.
            const std::uint16_t object =
                client_index.at({row.devIDB, object_key({row.IndexB, row.SubindexB})});
            const documents::SdoClientConf conf = documents::unpack_sdo_conf(row.conf);
            map_register(row.IndexA,
                         Register{RegisterKind::SdoClient, conf.read_write, false,
                                  static_cast<std::uint8_t>(conf.hi_byte),
                                  static_cast<std::uint8_t>(conf.lo_byte),
                                  client_objects[object].store, object});
        }
        // A register row points at its object by the object's offset.
        std::map<std::uint16_t, std::uint16_t> store_at_offset;
        // Counting down lets the lowest row win when several share an offset, as its assignment
        // comes last. The row number serves directly as the store number.
        for (std::size_t i = tables.SDO_Server_Object_Table.count(); i-- > 0;)
            store_at_offset[tables.SDO_Server_Object_Table[i].Offset] = static_cast<std::uint16_t>(i);
        // The store of rows whose offset matches no object: such a register is mapped, but reads 0
        // and ignores what is written.
        const std::uint16_t nothing = add_store(0);
        for (const auto& row :
             tables.SDO_Server_Register_Table.rows().first(tables.SDO_Server_Register_Table.count())) {
            const auto at = store_at_offset.find(row.Offset);
            map_register(row.Address, Register{RegisterKind::SdoServer, row.RW == 1, false, row.HiWord,
                                               row.LoWord,
                                               at == store_at_offset.end() ? nothing : at->second});
        }
        for (const auto& row : tables.EMCY_Word_Table.rows().first(tables.EMCY_Word_Table.count()))
            map_register(row.Register, Register{RegisterKind::Emergency, false, false, row.Hi_Pos,
                                                row.Lo_Pos, emcy_store[row.Frame]});
        for (const auto& row : tables.RPDO_Map_Table.rows().first(tables.RPDO_Map_Table.count()))
            map_register(row.Register, Register{RegisterKind::ReceivePdo, false, false, row.Hi_Pos,
                                                row.Lo_Pos, rpdo_store[row.Frame]});
        if (config.device_type == DeviceType::DipSwitch) {
            for (const auto& row : tables.TPDO_Map_Table.rows().first(tables.TPDO_Map_Table.count()))
                map_register(row.Register,
                             Register{RegisterKind::TransmitPdo, true, row.Send_on_Write != 0,
                                      row.Hi_Pos, row.Lo_Pos, tpdo_store[row.Frame], row.Frame});
        } else {
            // Two bytes a register from Address Start, low byte first.
            for (std::size_t i = 0; i < tables.TPDO_Table.count(); ++i) {
                const std::uint32_t dimension = std::min<std::uint32_t>(tables.TPDO_Table[i].Dimension, 8);
                const std::uint32_t start =
                    i < config.tpdo_address_start.size() ? config.tpdo_address_start[i] : 0;
                // With dimension 5 the registers use bytes 1 and 2, then 3 and 4, then 5 alone:
                // for the last, 2 * 2 + 2 = 6 is past the dimension, so its high half is 0.
                for (std::uint32_t k = 0; k < (dimension + 1) / 2; ++k) {
                    const auto lo = static_cast<std::uint8_t>(2 * k + 1);
                    const auto hi = static_cast<std::uint8_t>(2 * k + 2 <= dimension ? 2 * k + 2 : 0);
                    map_register(start + k, Register{RegisterKind::TransmitPdo, true, true, hi, lo,
                                                     tpdo_store[i], static_cast<std::uint16_t>(i)});
                }
            }
        }
    }

    // ---- time --------------------------------------------------------------

    void arm(std::size_t slot, Micros due) { timers[slot] = Timer{true, due}; }
    void disarm(std::size_t slot) { timers[slot].armed = false; }

    // The earliest time at which run_until() would have work. It must look at the same sources as
    // run_until(), or a caller that sleeps until the deadline would wake too late.
    std::optional<Micros> next_due() const {
        std::optional<Micros> next;
        for (const Timer& timer : timers) {
            if (timer.armed && (!next || timer.due < *next))
                next = timer.due;
        }
        for (const auto service :
             {transmit_pdos.next_due(), guarding.next_due(), client.next_due()}) {
            if (service && (!next || *service < *next))
                next = service;
        }
        for (const auto& [source, script] : scripts) {
            if (script.waiting && (!next || script.resume < *next))
                next = script.resume;
        }
        return next;
    }

    // Runs every timer due up to `limit`, each at its own time, in time order
    // (a timer before a script's wait that ends at the same time).
    void run_until(Micros limit) {
        // A time before `now` counts as `now`: the twin's time does not run backwards.
        limit = std::max(limit, now);
        for (;;) {
            // One pass runs one thing. That may arm or stop timers, so the next is searched
            // afresh, and a timer due again before `limit` runs again in the same call: with a
            // period of 100 ms and a limit of 350 ms, a heartbeat armed at 0 fires at 100, 200 and
            // 300 ms.
            std::optional<Micros> due;
            std::size_t timer = timers.size();
            enum class Service { Timer, TransmitPdo, Guard, SdoClient } service = Service::Timer;
            Script* script = nullptr;
            auto consider = [&](std::optional<Micros> at, Service which) {
                // The strict comparison gives a tie to whoever was considered first.
                if (at && *at <= limit && (!due || *at < *due)) {
                    due = at;
                    service = which;
                }
            };
            // At equal times: the gateway's timers in slot order, then the
            // transmit PDOs', the guarding master's and the SDO client's.
            for (std::size_t i = 0; i < timers.size(); ++i) {
                if (timers[i].armed) {
                    const std::optional<Micros> before = due;
                    consider(timers[i].due, Service::Timer);
                    if (due != before)
                        timer = i;
                }
            }
            consider(transmit_pdos.next_due(), Service::TransmitPdo);
            consider(guarding.next_due(), Service::Guard);
            consider(client.next_due(), Service::SdoClient);
            for (auto& [source, s] : scripts) {
                // A script set here outranks `service` below; that holds because its time is
                // earlier than what was found before it.
                if (s.waiting && s.resume <= limit && (!due || s.resume < *due)) {
                    due = s.resume;
                    script = &s;
                }
            }
            if (!due)
                break;
            // The clock stands at the event's own time while it runs, so frames and events carry
            // that time and new timers count from it. Something already overdue runs at the
            // present time.
            now = std::max(now, *due);
            if (script)
                resume(*script);
            else if (service == Service::SdoClient)
                client.process(client_link);
            else if (service == Service::Guard)
                guard_next();
            else if (service == Service::TransmitPdo) {
                if (const auto row = transmit_pdos.process(now))
                    send_transmit_pdo(*row);
            }
            else
                fire(timer);
        }
        now = limit;
    }

    void fire(std::size_t slot) {
        Timer& timer = timers[slot];
        if (slot == kHeartbeatTimer) {
            put(data_frame(kErrorControlBase + own_id, {nmt_state.state}), FrameSource::Gateway);
            // Counted from the last due time, so delays do not add up. The period is read again
            // here, so a value changed in the store is used from now on.
            timer.due += Micros{heartbeat_period()} * kMillisecond;
        } else if (slot == kSyncTimer) {
            // A stopped gateway sends no SYNC, but the timer goes on, so SYNC keeps its rhythm
            // when the state changes back.
            if (nmt_state.state != kChoices.state_stopped)
                put(data_frame(sync_cob_id(), {}), FrameSource::Gateway);
            timer.due += sync_period();
        } else if (slot == kNetworkStartTimer) {
            disarm(slot);
            command_network(nmt::kStart);
        } else if (slot == kBusTimer) {
            // Disarmed first, since run_bus() arms this slot again when there is more to send; the
            // other way round would lose that.
            disarm(slot);
            run_bus();
        }
    }

    // ---- the bus -----------------------------------------------------------

    // Puts a frame on the bus; every other participant receives it, in the
    // order frames were put, answers included.
    void put(const CanFrame& frame, FrameSource source, std::uint8_t from_node = 0) {
        // With bus timing the frame only joins the waiting ones, and nobody has received it when
        // put() returns. Without it, unless a delivery is already running, the frame and the
        // answers to it have been delivered on return.
        if (options.bus_timing) {
            const Micros ready = now + (source == FrameSource::Node ? node_delay[from_node] : 0);
            waiting.push_back(TimedFrame{ready, frame_order++, {frame, source, from_node}});
            schedule_bus();
            return;
        }
        bus.push_back(PendingFrame{frame, source, from_node});
        // When a receiver answers from within a delivery, its frame waits its turn in the loop of
        // the outer call. So no participant sees an answer before the request that caused it.
        if (delivering)
            return;
        delivering = true;
        while (!bus.empty()) {
            const PendingFrame item = bus.front();
            bus.pop_front();
            deliver(item);
        }
        // Cleared before client.run(), whose own frames must start a new delivery loop instead of
        // being left in the queue.
        delivering = false;
        // An answer ended a transfer: the node's next one starts now.
        client.run(now, client_link);
    }

    // Every other participant receives the frame.
    void deliver(const PendingFrame& item) {
        // The order matters: the frame is logged before the events and answers it causes, and an
        // outside node takes over before the simulated nodes see the frame. The gateway comes
        // before the nodes, so its answers are queued ahead of theirs. It does not hear its own
        // frames.
        output.frames.push_back(BusFrame{now, item.frame, item.source});
        if (item.source == FrameSource::External)
            take_over(item.frame);
        if (item.source != FrameSource::Gateway)
            gateway_receives(item.frame, item.source == FrameSource::External);
        if (!nodes.empty())
            nodes_receive(item.frame, item.source == FrameSource::Node ? item.node : 0);
    }

    Micros bit_time(const CanFrame& frame) const {
        // A bit rate of 0 counts as 250,000 bit/s, which also avoids a division by 0.
        const Micros rate = p.CAN_Bit_Rate != 0 ? p.CAN_Bit_Rate : 250000;
        const Micros bits = frame_bits(frame.remote ? 0 : std::min<std::uint8_t>(frame.length, 8));
        // Rounded up to a whole microsecond: 135 bits take 540 us at 250,000 bit/s, and 168.75, so
        // 169 us, at 800,000.
        return (bits * 1'000'000 + rate - 1) / rate;
    }

    // The bus timer: at the end of the frame on the wire, or when the first
    // waiting frame is ready while the bus is idle.
    void schedule_bus() {
        if (on_wire) {
            arm(kBusTimer, wire_end);
            return;
        }
        if (waiting.empty()) {
            disarm(kBusTimer);
            return;
        }
        Micros ready = waiting.front().ready;
        for (const TimedFrame& f : waiting)
            ready = std::min(ready, f.ready);
        // With the first frame ready at 1000 and the last one on the wire until 1540, the timer is
        // set to 1540. `now` keeps it from lying in the past.
        arm(kBusTimer, std::max({ready, wire_end, now}));
    }

    // The frame on the wire arrives; the ready frame with the lowest
    // identifier wins the arbitration for the bus.
    void run_bus() {
        if (on_wire && wire_end <= now) {
            // Delivered before the next frame is chosen, so an answer that is ready at once takes
            // part in the arbitration. The wire is freed first, with the frame copied out, because
            // deliver() can lead to schedule_bus(), which looks at on_wire.
            const PendingFrame item = on_wire->item;
            on_wire.reset();
            deliver(item);
            client.run(now, client_link);
        }
        if (!on_wire) {
            auto best = waiting.end();
            for (auto at = waiting.begin(); at != waiting.end(); ++at) {
                // Frames not ready yet stand aside. Among the ready ones 0x081 beats 0x181, and
                // with equal identifiers the one put first goes first.
                if (at->ready <= now &&
                    (best == waiting.end() || at->item.frame.id < best->item.frame.id ||
                     (at->item.frame.id == best->item.frame.id && at->order < best->order)))
                    best = at;
            }
            if (best != waiting.end()) {
                on_wire = *best;
                waiting.erase(best);
                wire_end = now + bit_time(on_wire->item.frame);
                busy.emplace_back(now, wire_end);
                // An interval is dropped once it ended more than a second ago, so bus_load() is
                // good for `now` or later, not for an earlier time.
                while (!busy.empty() && busy.front().second + 1'000'000 < now)
                    busy.pop_front();
            }
        }
        schedule_bus();
    }

    // The percentage of the second before `at` in which the bus was busy. Intervals are cut to
    // that second, so a frame that runs past `at` counts only up to it; 540 us give 0.054. During
    // the first second the divisor is still a full second, and without bus timing the result is 0.
    double bus_load(Micros at) const {
        const Micros from = at > 1'000'000 ? at - 1'000'000 : 0;
        Micros sum = 0;
        for (const auto& [start, end] : busy) {
            const Micros a = std::max(start, from);
            const Micros b = std::min(end, at);
            if (b > a)
                sum += b - a;
        }
        return 100.0 * static_cast<double>(sum) / 1'000'000.0;
    }

    void event(std::string text, bool notice = false) {
        output.events.push_back(TwinEvent{now, std::move(text), notice});
    }

    // A frame that only node N sends (boot-up, heartbeat or guard answer, SDO
    // answer, emergency), coming from outside: a real node or a client plays
    // N, and the simulated N steps aside so as not to answer in its place.
    void take_over(const CanFrame& frame) {
        // A remote frame asks the node for something, so it does not show that the node itself is
        // speaking.
        if (frame.remote)
            return;
        // 0x705, 0x585 and 0x085 all give node 5. The lower bounds are exclusive: 0x080 itself is
        // SYNC and belongs to no node. Other identifiers, PDOs among them, leave node_id at 0 and
        // change nothing.
        const std::uint32_t id = frame.id;
        std::uint32_t node_id = 0;
        if (id > kErrorControlBase && id <= kErrorControlBase + 127)
            node_id = id - kErrorControlBase;
        else if (id > sdo::kResponseBase && id <= sdo::kResponseBase + 127)
            node_id = id - sdo::kResponseBase;
        else if (id > kEmergencyBase && id <= kEmergencyBase + 127)
            node_id = id - kEmergencyBase;
        SimulatedNode* node = node_id != 0 ? node_of(node_id) : nullptr;
        if (!node || node->outside)
            return;
        node->outside = true;
        event("node " + std::to_string(node_id) + " answers from outside the twin (frame " +
                  hex(id, 3) + "): its simulation ends; alive " + std::to_string(node_id) +
                  " hands it back",
              true);
    }

    // ---- the gateway -------------------------------------------------------

    void start_up() {
        enter(kChoices.state_initialising);
        disarm(kSyncTimer);
        disarm(kNetworkStartTimer);
        put(data_frame(kErrorControlBase + own_id, {0}), FrameSource::Gateway);
        arm_heartbeat();
        arm_sync();
        if (p.CAN_Flags & compiler::kFlagNetworkStart)
            arm(kNetworkStartTimer, now + Micros{p.CAN_Start_Delay} * kMillisecond);
        guarding.start_up(now);
        enter((p.CAN_Flags & compiler::kFlagOperationalAtStart) ? kChoices.state_operational
                                                               : kChoices.state_pre_operational);
    }

    std::uint32_t store_value(std::uint16_t store) const {
        std::uint32_t value = 0;
        // The low byte comes first in the store, so the loop starts at the top: bytes E8 03 give
        // 0x03, then 0x03E8, which is 1000. A longer store gives its first 4 bytes, an empty one
        // 0.
        for (std::uint8_t i = std::min<std::uint8_t>(stores[store].size, 4); i > 0; --i)
            value = (value << 8) | byte_at(store, i);
        return value;
    }

    // The heartbeat period in ms, SYNC's in us and whether the gateway
    // produces it: as its dictionary holds them (a master may have changed
    // them), else as configured.
    std::uint32_t heartbeat_period() const {
        return heartbeat_store ? store_value(*heartbeat_store) : p.Heartbeat_Time;
    }
    std::uint32_t sync_period() const {
        return sync_period_store ? store_value(*sync_period_store) : p.SYNC_Time;
    }
    bool sync_producer() const {
        return sync_cob_store ? (store_value(*sync_cob_store) & kSyncProducerBit) != 0
                              : p.SYNC_Enable != 0;
    }
    // Only the low 11 bits are the identifier; the producer bit sits above them in the same
    // object.
    std::uint32_t sync_cob_id() const {
        return sync_cob_store ? store_value(*sync_cob_store) & 0x7FF : kSyncCobId;
    }

    // Counts a full period from now, dropping what had passed of the old one. A period of 0 must
    // disarm the timer: fire() would move its due time by 0, and run_until() would not get past
    // it.
    void arm_heartbeat() {
        if (heartbeat_period() > 0)
            arm(kHeartbeatTimer, now + Micros{heartbeat_period()} * kMillisecond);
        else
            disarm(kHeartbeatTimer);
    }
    // SYNC needs three things at once: the device type with DIP switches, the producer setting and
    // a period above 0, in us.
    void arm_sync() {
        if (config.device_type == DeviceType::DipSwitch && sync_producer() && sync_period() > 0)
            arm(kSyncTimer, now + sync_period());
        else
            disarm(kSyncTimer);
    }

    // A master downloaded `object` to the gateway: a new heartbeat period
    // or SYNC setting takes effect at once, as the producer starts over.
    void downloaded(sdo::ObjectId object) {
        if (object == kHeartbeatObject && heartbeat_store)
            arm_heartbeat();
        else if ((object == kSyncCobIdObject && sync_cob_store) ||
                 (object == kSyncPeriodObject && sync_period_store))
            arm_sync();
    }

    // The one place where the gateway's NMT state changes, so that the event timers follow it.
    // When nmt_state.enter() returns false they are left as they are.
    void enter(std::uint8_t new_state) {
        if (!nmt_state.enter(new_state))
            return;
        transmit_pdos.set_operational(nmt_state.operational(), now);
    }

    void apply_nmt(std::uint8_t command) {
        const auto transition = nmt::transition(command);
        if (!transition)
            return;
        switch (transition->kind) {
            case nmt::Transition::Kind::Enter:
                enter(transition->state);
                break;
            case nmt::Transition::Kind::ResetNode:
                // Restored before start_up(), which reads the heartbeat and SYNC settings from the
                // stores.
                restore_startup_values();
                start_up();
                break;
            case nmt::Transition::Kind::ResetCommunication:
                start_up();
                break;
        }
    }

    // The gateway as NMT master: the command to every node, and to itself.
    void command_network(std::uint8_t command) {
        put(data_frame(nmt::kCobId, {command, 0}), FrameSource::Gateway);
        apply_nmt(command);
    }

    // Sorts a frame by identifier. NMT commands and error control come before the test for
    // STOPPED, because a stopped gateway must still take a start command and still watches its
    // nodes; SDO, emergencies and PDOs are dropped in that state.
    void gateway_receives(const CanFrame& frame, bool from_outside) {
        const std::uint32_t id = frame.id;
        if (frame.remote)
            return;
        if (id == nmt::kCobId) {
            if (const auto command = nmt::command_for(frame, own_id))
                apply_nmt(*command);
            return;
        }
        if (id > kErrorControlBase && id <= kErrorControlBase + 127) {
            if (frame.length >= 1) {
                for (std::string& text :
                     guarding.receive(static_cast<std::uint8_t>(id - kErrorControlBase),
                                      frame.data[0], from_outside, now))
                    event(std::move(text));
            }
            return;
        }
        if (nmt_state.state == kChoices.state_stopped)
            return;
        if (id == sdo::kRequestBase + own_id) {
            const auto answer =
                server.receive(frame, [this](const Dictionary& objects, sdo::ObjectId object) {
                    return lookup(objects, object);
                });
            if (answer) {
                // The answer is put before a new setting restarts a producer.
                put(answer->frame, FrameSource::Gateway);
                if (answer->downloaded)
                    downloaded(*answer->downloaded);
            }
            return;
        }
        if (id > sdo::kResponseBase && id <= sdo::kResponseBase + 127) {
            client.receive(frame, client_link);
            return;
        }
        if (id > kEmergencyBase && id <= kEmergencyBase + 127) {
            emergency(frame);
            return;
        }
        receive_pdo(frame);
    }

    // Shared by the gateway's server and the simulated nodes, each with its own dictionary over
    // the same arena. The result points into the arena, so what is written through it needs no
    // copying back.
    sdo::Lookup lookup(const Dictionary& objects, sdo::ObjectId object) {
        const auto [entry, abort] = objects.find(object);
        if (!entry)
            return sdo::Lookup{{}, abort};
        return sdo::Lookup{bytes(entry->store), sdo::kAbortGeneral, entry->readable,
                           entry->writable, entry->segmented};
    }

    void receive_pdo(const CanFrame& frame) {
        Reception reception = receive_pdos.receive(frame, nmt_state.operational());
        for (std::string& text : reception.events)
            event(std::move(text));
        for (const std::size_t row : reception.rows)
            ReceivePdos::fill(bytes(rpdo_store[row]), frame);
    }

    void emergency(const CanFrame& frame) {
        Reception reception = emergencies.receive(frame);
        for (std::string& text : reception.events)
            event(std::move(text));
        for (const std::size_t row : reception.rows)
            EmergencyConsumer::fill(bytes(emcy_store[row]), frame);
    }

    // ---- node guarding -----------------------------------------------------

    void guard_next() {
        // Called only when guarding.next_due() has come. The step's event, if it has one, is
        // logged before its request goes out.
        GuardingMaster::Step step = guarding.process(now);
        if (step.event)
            event(std::move(*step.event));
        put(step.request, FrameSource::Gateway);
    }

    // ---- transmit PDOs -----------------------------------------------------

    void send_transmit_pdo(std::size_t row) {
        // PDOs are sent only in OPERATIONAL. In other states the bytes written stay in the store
        // and go out with the next sending after the state changes.
        if (!nmt_state.operational())
            return;
        put(transmit_pdos.frame(row, bytes(tpdo_store[row])), FrameSource::Gateway);
    }

    // ---- Modbus ------------------------------------------------------------

    std::uint16_t read_register(const Register& r) const {
        switch (r.kind) {
            case RegisterKind::State:
                return nmt_state.state;
            case RegisterKind::Guard1:
                return guarding.word(0, kChoices.guard_rows_per_register, now);
            case RegisterKind::Guard2:
                return guarding.word(1, kChoices.guard_rows_per_register, now);
            default:
                // Stored bytes 34 12 with lo 1 and hi 2 give 0x1234. A half mapped to 0 reads as
                // 0.
                return static_cast<std::uint16_t>((byte_at(r.store, r.hi) << 8) |
                                                  byte_at(r.store, r.lo));
        }
    }

    void write_halves(const Register& r, std::uint16_t value) {
        set_byte(r.store, r.hi, static_cast<std::uint8_t>(value >> 8));
        set_byte(r.store, r.lo, static_cast<std::uint8_t>(value & 0xFF));
    }

    // Answers at once when it can; otherwise returns nothing, and the reply comes later in the
    // output under `tag`. The checks stand before the first write, so a refused request leaves
    // registers and bus untouched.
    std::optional<ModbusReply> submit(const ModbusRequest& request, std::uint64_t tag) {
        const bool read = request.function == kReadHoldingRegisters ||
                          request.function == kReadInputRegisters;
        const bool write = request.function == kWriteSingleRegister ||
                           request.function == kWriteMultipleRegisters;
        if (!read && !write)
            return ModbusReply{kChoices.unknown_function_exception, {}};
        const std::uint16_t limit = read ? kChoices.max_read_count : kChoices.max_write_count;
        const std::uint16_t count = request.function == kWriteSingleRegister ? 1 : request.count;
        if (count == 0 || count > limit || (write && request.values.size() != count))
            return ModbusReply{kChoices.bad_count_exception, {}};
        // Added in 32 bits, as 16 would wrap: address 65535 with count 1 gives 65536 and is
        // allowed, with count 2 it is refused.
        if (std::uint32_t{request.address} + count > 65536)
            return ModbusReply{kChoices.unmapped_register_exception, {}};

        // Nothing is done when one register of the request is refused.
        bool needs_sdo = false;
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint16_t index = register_of[request.address + i];
            if (index == kNoRegister)
                return ModbusReply{kChoices.unmapped_register_exception, {}};
            const Register& r = registers[index];
            if (write && !r.writable)
                return ModbusReply{kChoices.read_only_exception, {}};
            if (write && r.kind == RegisterKind::State && !nmt::is_command(request.values[i]))
                return ModbusReply{kChoices.bad_state_command_exception, {}};
            needs_sdo = needs_sdo || r.kind == RegisterKind::SdoClient;
        }
        // A stopped gateway does no SDO transfers, so the request fails at once with the timeout's
        // exception. A mixed request fails as a whole, before its local writes.
        if (needs_sdo && nmt_state.state == kChoices.state_stopped)
            return ModbusReply{kChoices.sdo_timeout_exception, {}};

        if (read && !needs_sdo)
            return read_reply(request.address, count);
        // The local part of a mixed write is done here and stays done, even if the SDO transfers
        // fail later.
        if (write)
            write_local(request, count);
        if (!needs_sdo)
            return ModbusReply{};
        return start_job(request, count, tag, read);
    }

    // Does not test for kNoRegister: submit() has checked the range, and the register map does not
    // change afterwards.
    ModbusReply read_reply(std::uint16_t address, std::uint16_t count) const {
        ModbusReply reply;
        reply.registers.resize(count);
        for (std::uint16_t i = 0; i < count; ++i)
            reply.registers[i] = read_register(registers[register_of[address + i]]);
        return reply;
    }

    // The writes that need no SDO transfer, then the transmit PDOs they
    // trigger (each once), then NMT commands of the state register.
    void write_local(const ModbusRequest& request, std::uint16_t count) {
        const std::size_t pdo_count = tables.TPDO_Table.count();
        // Eight bytes a row, as each transmit PDO store has: row 2 is kept at 16 to 23. A change
        // can only be told by comparing with the bytes before the first write.
        std::vector<std::uint8_t> before(pdo_count * 8);
        for (std::size_t row = 0; row < pdo_count; ++row) {
            const auto data = bytes(tpdo_store[row]);
            std::copy(data.begin(), data.end(), before.begin() + static_cast<std::ptrdiff_t>(row * 8));
        }
        // Collected over the whole request, so a PDO with four registers written goes out once
        // with all four new, not four times half filled.
        std::vector<bool> touched(pdo_count), send(pdo_count);
        std::vector<std::uint8_t> commands;
        for (std::uint16_t i = 0; i < count; ++i) {
            const Register& r = registers[register_of[request.address + i]];
            const std::uint16_t value = request.values[i];
            switch (r.kind) {
                case RegisterKind::State:
                    // Held back to the end: a command may leave OPERATIONAL or restore start-up
                    // values, and the PDOs written beside it must be sent first.
                    commands.push_back(static_cast<std::uint8_t>(value));
                    break;
                case RegisterKind::SdoClient:
                    break;
                case RegisterKind::TransmitPdo:
                    write_halves(r, value);
                    touched[r.owner] = true;
                    if (r.send_on_write)
                        send[r.owner] = true;
                    break;
                default:
                    write_halves(r, value);
                    break;
            }
        }
        for (std::size_t row = 0; row < pdo_count; ++row) {
            if (!touched[row])
                continue;
            const auto data = bytes(tpdo_store[row]);
            // Compares the whole PDO, so writing the same value again, or changing a byte and back
            // within the request, is no change.
            const bool changed = !std::equal(data.begin(), data.end(),
                                             before.begin() + static_cast<std::ptrdiff_t>(row * 8));
            if (send[row] || (changed && transmit_pdos.sends_on_change(row)))
                send_transmit_pdo(row);
        }
        for (std::uint8_t command : commands)
            command_network(command);
    }

    // ---- the SDO client ----------------------------------------------------

    std::optional<ModbusReply> start_job(const ModbusRequest& request, std::uint16_t count,
                                         std::uint64_t tag, bool read) {
        // Only the SDO client's registers become uses, in request order. Other registers of a read
        // are filled in on completion, and those of a write are done already.
        std::vector<SdoClientService::Use> uses;
        for (std::uint16_t i = 0; i < count; ++i) {
            const Register& r = registers[register_of[request.address + i]];
            if (r.kind == RegisterKind::SdoClient)
                uses.push_back({r.owner, r.hi, r.lo, read ? std::uint16_t{0} : request.values[i]});
        }
        // A node that answered at once completed the request already.
        if (client.submit(tag, read, request.address, count, uses, now, client_link)) {
            // completed() has appended the reply to the output, so the search runs from the end.
            // It is taken out and returned directly, or the caller would get it a second time from
            // advance().
            for (auto at = output.replies.rbegin(); at != output.replies.rend(); ++at) {
                if (at->tag == tag) {
                    ModbusReply reply = std::move(at->reply);
                    // base() of a reverse iterator points one element past it, hence next(): this
                    // erases the element `at` stands on.
                    output.replies.erase(std::next(at).base());
                    return reply;
                }
            }
        }
        return std::nullopt;
    }

    // ---- simulated nodes ---------------------------------------------------

    void node_start_up(SimulatedNode& node) {
        if (const auto boot_up = nodes.start_up(node))
            put(*boot_up, FrameSource::Node, node.id);
    }

    void nodes_receive(const CanFrame& frame, std::uint8_t sender) {
        const auto answers =
            nodes.receive(frame, sender, [this](const Dictionary& objects, sdo::ObjectId object) {
                return lookup(objects, object);
            });
        for (const SimulatedNodes::Answer& answer : answers)
            put(answer.frame, FrameSource::Node, answer.node);
    }

    // ---- node commands -----------------------------------------------------

    // Nothing when the command can run, else why not.
    std::optional<CommandRefusal> check(CheckedCommand& checked) {
        using Kind = CommandRefusal::Kind;
        auto simulated = [&](std::uint8_t id) -> std::optional<CommandRefusal> {
            if (!options.simulate_nodes)
                return CommandRefusal{Kind::RealBus};
            if (!node_of(id))
                return CommandRefusal{Kind::NotSimulated, id};
            return std::nullopt;
        };
        return std::visit(
            [&](const auto& c) -> std::optional<CommandRefusal> {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, SetObject>) {
                    if (auto refusal = simulated(c.node))
                        return refusal;
                    const auto [entry, abort] = node_of(c.node)->objects.find({c.index, c.sub_index});
                    // Size 0 stands for an object whose size is not known: there is nothing to
                    // write to, so it is refused like a missing one.
                    const std::uint8_t size = entry ? stores[entry->store].size : 0;
                    if (!entry || size == 0)
                        return CommandRefusal{Kind::NoObject, c.node, c.index, c.sub_index};
                    // Any value fits in 8 bytes or more.
                    const unsigned bits = 8u * size;
                    // Signed and unsigned values are both let in: 1 byte takes -128 to 255, 2
                    // bytes -32768 to 65535. From 64 bits on the shift would be undefined, so the
                    // whole int64 range is allowed.
                    const std::int64_t low =
                        bits < 64 ? -(std::int64_t{1} << (bits - 1)) : INT64_MIN;
                    const std::int64_t high =
                        bits < 64 ? (std::int64_t{1} << bits) - 1 : INT64_MAX;
                    if (c.value < low || c.value > high)
                        return CommandRefusal{Kind::DoesNotFit, c.node, c.index, c.sub_index,
                                              c.value, size};
                    // Stays valid until the command runs, since stores are not removed or
                    // renumbered.
                    checked.store = entry->store;
                    return std::nullopt;
                } else if constexpr (std::is_same_v<C, SendPdo>) {
                    if (c.cob_id > 0x7FF || c.bytes.size() > 8)
                        return CommandRefusal{Kind::BadPdo};
                    return std::nullopt;
                } else if constexpr (std::is_same_v<C, SendEmergency>) {
                    // Node 0 would make 0x080, the SYNC identifier. Five bytes are what a frame
                    // has left after the error code and the error register.
                    if (c.node == 0 || c.node > 127 || c.bytes.size() > 5)
                        return CommandRefusal{Kind::BadEmergency, c.node};
                    return std::nullopt;
                } else if constexpr (std::is_same_v<C, SilenceNode> ||
                                     std::is_same_v<C, ReviveNode> ||
                                     std::is_same_v<C, DelayNode>) {
                    return simulated(c.node);
                } else if constexpr (std::is_same_v<C, SendNmt>) {
                    // Node 0 is allowed here: it addresses all nodes.
                    if (!nmt::is_command(c.command) || c.node > 127)
                        return CommandRefusal{Kind::BadNmt, c.node};
                    return std::nullopt;
                } else {
                    return std::nullopt;
                }
            },
            checked.command);
    }

    // Runs a command that check() has passed, which is why node_of() is not tested here. Frames
    // are put as Command, so unlike outside frames they do not end a node's simulation.
    void execute(const CheckedCommand& checked, Script& script) {
        std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, SetObject>) {
                    const std::span<std::uint8_t> data = bytes(checked.store);
                    const auto value = static_cast<std::uint64_t>(c.value);
                    // Beyond 8 bytes, the sign's.
                    const auto fill = static_cast<std::uint8_t>(c.value < 0 ? 0xFF : 0);
                    // Low byte first: -2 in a 2-byte object becomes FE FF, and 0x1234 becomes 34
                    // 12. The value goes straight into the store, with no frame on the bus.
                    for (std::size_t i = 0; i < data.size(); ++i)
                        data[i] = i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : fill;
                } else if constexpr (std::is_same_v<C, SendPdo>) {
                    CanFrame frame;
                    frame.id = c.cob_id;
                    frame.length = static_cast<std::uint8_t>(c.bytes.size());
                    std::copy(c.bytes.begin(), c.bytes.end(), frame.data.begin());
                    put(frame, FrameSource::Command);
                } else if constexpr (std::is_same_v<C, SendEmergency>) {
                    // Code 0x8130 is sent as 30 81, then the error register. The frame has 8 bytes
                    // even when fewer than five extra ones are given; the rest stay 0.
                    CanFrame frame = data_frame(
                        kEmergencyBase + c.node,
                        {static_cast<std::uint8_t>(c.code & 0xFF), static_cast<std::uint8_t>(c.code >> 8),
                         c.error_register, 0, 0, 0, 0, 0});
                    std::copy(c.bytes.begin(), c.bytes.end(), frame.data.begin() + 3);
                    put(frame, FrameSource::Command);
                } else if constexpr (std::is_same_v<C, SilenceNode>) {
                    node_of(c.node)->silent = true;
                } else if constexpr (std::is_same_v<C, ReviveNode>) {
                    // Ends both silence and an outside takeover. No boot-up message is sent; the
                    // node answers again from its present state.
                    node_of(c.node)->silent = false;
                    node_of(c.node)->outside = false;
                } else if constexpr (std::is_same_v<C, SendNmt>) {
                    put(data_frame(nmt::kCobId, {c.command, c.node}), FrameSource::Command);
                } else if constexpr (std::is_same_v<C, DelayNode>) {
                    // Takes effect for answers put from now on; frames already waiting keep their
                    // time.
                    node_delay[c.node] = Micros{c.milliseconds} * kMillisecond;
                } else if constexpr (std::is_same_v<C, Wait>) {
                    // Stops the loop in resume() and makes apply() queue what follows; run_until()
                    // ends the wait at `resume`.
                    script.waiting = true;
                    script.resume = now + Micros{c.milliseconds} * kMillisecond;
                }
            },
            checked.command);
    }

    // Runs queued commands of a script until it waits again.
    void resume(Script& script) {
        // Cleared first, because a Wait among the queued commands sets it again. As the clock
        // stands at the end of the wait, waits add up exactly: 100 ms begun at 1.000 s, followed
        // by 50 ms, end at 1.150 s.
        script.waiting = false;
        while (!script.waiting && !script.queue.empty()) {
            const CheckedCommand checked = std::move(script.queue.front());
            script.queue.pop_front();
            execute(checked, script);
        }
    }

    // Checks at once, even when the command has to queue, so the caller hears of a refusal now and
    // not when its turn comes. A refused command leaves the script as it was. Each source has its
    // own script, so a wait in one does not hold up another.
    CommandOutcome apply(const NodeCommand& command, std::uint32_t source) {
        CommandOutcome outcome;
        CheckedCommand checked{command};
        if ((outcome.refusal = check(checked))) {
            outcome.reason = command_refusal_text(*outcome.refusal);
            return outcome;
        }
        outcome.ok = true;
        Script& script = scripts[source];
        if (script.waiting) {
            script.queue.push_back(std::move(checked));
            return outcome;
        }
        execute(checked, script);
        return outcome;
    }
};

Twin::Twin(const TwinConfig& config, TwinOptions options)
    : impl_(std::make_unique<Impl>(config, options)) {
    // The gateway boots before the nodes, so that it is there to receive their boot-up messages.
    // Frames sent during the start are in the output the first advance() returns.
    impl_->start_up();
    for (SimulatedNode& node : impl_->nodes.all())
        impl_->node_start_up(node);
}

Twin::~Twin() = default;

// Time comes first: what was due before `now` may change the values and the state the request
// meets.
std::optional<ModbusReply> Twin::submit(const ModbusRequest& request, std::uint64_t tag,
                                        Micros now) {
    impl_->run_until(now);
    return impl_->submit(request, tag);
}

// Covers a request still running in the client as well as one whose reply already waits in the
// output, so that no reply turns up under a tag its caller has given up.
void Twin::cancel(std::uint64_t tag) {
    impl_->client.cancel(tag);
    std::erase_if(impl_->output.replies,
                  [tag](const CompletedReply& reply) { return reply.tag == tag; });
}

void Twin::receive_frame(const CanFrame& frame, Micros now) {
    impl_->run_until(now);
    // A classic frame has at most 8 bytes, whatever a transport hands in.
    CanFrame checked = frame;
    // The length is used to count bytes in `data`, so a larger one would read past it.
    checked.length = std::min<std::uint8_t>(checked.length, 8);
    impl_->put(checked, FrameSource::External);
}

CommandOutcome Twin::apply(const NodeCommand& command, Micros now, std::uint32_t source) {
    impl_->run_until(now);
    return impl_->apply(command, source);
}

// Hands over what has gathered since the last call and leaves the output empty, so each frame,
// event and reply is given out once.
TwinOutput Twin::advance(Micros now) {
    impl_->run_until(now);
    return std::exchange(impl_->output, {});
}

// The wait in progress is not counted, as it has left the queue. An unknown source gives 0 without
// creating a script.
std::size_t Twin::queued_commands(std::uint32_t source) const {
    const auto found = impl_->scripts.find(source);
    return found == impl_->scripts.end() ? 0 : found->second.queue.size();
}

// Nothing when no timer, service or script waits. Ask again after a call that changes the twin, as
// the deadline may move.
std::optional<Micros> Twin::next_deadline() const {
    return impl_->next_due();
}

std::uint8_t Twin::nmt_state() const {
    return impl_->nmt_state.state;
}

double Twin::bus_load(Micros now) const {
    return impl_->bus_load(now);
}

// Includes nodes that are silent or played from outside.
std::vector<std::uint8_t> Twin::simulated_nodes() const {
    std::vector<std::uint8_t> ids;
    for (const SimulatedNode& node : impl_->nodes.all())
        ids.push_back(node.id);
    return ids;
}

}  // namespace plexor::twin
