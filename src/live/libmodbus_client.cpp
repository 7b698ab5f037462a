/*
 * Carries out Modbus TCP requests through one libmodbus context and turns libmodbus's return
 * values and errno into ClientResults. connect has to succeed before a request can go out; each
 * request passes ready first and failed_call when it goes wrong. A time-out or a device exception
 * keeps the connection, while other failures close it, so that later requests report "not
 * connected" until connect is called again.
 */
#include "live/libmodbus_client.h"

#include <modbus/modbus.h>

#include <cerrno>

namespace plexor::live {
namespace {

class LibmodbusClient final : public ModbusClient {
  public:
    explicit LibmodbusClient(const ClientAddress& address) : address_(address) {}
    ~LibmodbusClient() override { close(); }
    // The context is a raw pointer freed by close, so a copy would free it twice.
    LibmodbusClient(const LibmodbusClient&) = delete;
    LibmodbusClient& operator=(const LibmodbusClient&) = delete;

    ClientResult connect() override {
        // Frees the context of an earlier connection, so connect can also be used to reconnect.
        close();
        context_ = modbus_new_tcp(address_.host.c_str(), address_.port);
        if (context_ == nullptr)
            return failure(Outcome::Disconnected);
        const auto timeout = address_.response_timeout.count();
        // libmodbus takes seconds and microseconds: 1500 ms becomes 1 and 500000. It must be set
        // before modbus_connect, which uses it as its limit too.
        modbus_set_response_timeout(context_, static_cast<std::uint32_t>(timeout / 1000),
                                    static_cast<std::uint32_t>(timeout % 1000) * 1000);
        if (modbus_connect(context_) != 0) {
            // The result is built before close, whose calls may change the errno that its message
            // comes from.
            ClientResult result = failure(Outcome::Disconnected);
            close();
            return result;
        }
        return {};
    }

    // May be called repeatedly; without a context it does nothing.
    void close() override {
        if (context_ == nullptr)
            return;
        modbus_close(context_);
        modbus_free(context_);
        context_ = nullptr;
        // A late answer belongs to the old connection and cannot reach the next one.
        late_answer_possible_ = false;
    }

    ClientResult read_registers(std::uint16_t address, std::uint16_t count) override {
        if (!ready())
            return not_connected();
        ClientResult result;
        // libmodbus writes straight into this buffer, so it needs its full size before the call.
        result.values.resize(count);
        // Success is the number of registers asked for; -1 or another count is a failure.
        if (modbus_read_registers(context_, address, count, result.values.data()) != count)
            return failed_call();
        return result;
    }

    ClientResult write_register(std::uint16_t address, std::uint16_t value) override {
        if (!ready())
            return not_connected();
        if (modbus_write_register(context_, address, value) != 1)
            return failed_call();
        return {};
    }

    ClientResult write_registers(std::uint16_t address,
                                 std::span<const std::uint16_t> values) override {
        if (!ready())
            return not_connected();
        const int count = static_cast<int>(values.size());
        if (modbus_write_registers(context_, address, count, values.data()) != count)
            return failed_call();
        return {};
    }

  private:
    // Connected, with no answer to an earlier, timed-out request still on
    // its way: it would be taken for the answer to this one.
    bool ready() {
        if (context_ == nullptr)
            return false;
        if (late_answer_possible_) {
            // Discards the received bytes not yet read, before the new request is sent.
            modbus_flush(context_);
            late_answer_possible_ = false;
        }
        return true;
    }

    static ClientResult not_connected() {
        return ClientResult{Outcome::Disconnected, 0, {}, "not connected"};
    }

    static ClientResult failure(Outcome outcome) {
        return ClientResult{outcome, 0, {}, modbus_strerror(errno)};
    }

    // Sorts the failure libmodbus left in errno: the device's exception, a
    // time-out, or a connection that can no longer be trusted (a broken or
    // mismatched answer leaves the stream out of step, so it is closed).
    ClientResult failed_call() {
        // Must run right after the failed call, before anything else can overwrite errno.
        const int error = errno;
        if (error >= EMBXILFUN && error <= EMBXGTAR) {
            ClientResult result = failure(Outcome::Exception);
            // libmodbus adds the Modbus exception code to MODBUS_ENOBASE, so subtracting it gives
            // the code back: an illegal data address yields 2.
            result.exception = static_cast<std::uint8_t>(error - MODBUS_ENOBASE);
            return result;
        }
        if (error == ETIMEDOUT) {
            // The connection stays open, and the next request flushes it through ready.
            late_answer_possible_ = true;
            return failure(Outcome::TimedOut);
        }
        ClientResult result = failure(Outcome::Disconnected);
        close();
        return result;
    }

    ClientAddress address_;
    modbus_t* context_ = nullptr;
    bool late_answer_possible_ = false;
};

}  // namespace

std::unique_ptr<ModbusClient> make_libmodbus_client(const ClientAddress& address) {
    return std::make_unique<LibmodbusClient>(address);
}

}  // namespace plexor::live
