/*
 * Connects the twin to a Linux CAN interface through a raw SocketCAN socket. open_socketcan checks
 * the name, opens and binds the socket and hands it to a SocketCanBus, or returns a text saying
 * what failed. In each round prepare must run before service, because service looks up its poll
 * result by the slot that prepare stored. Outgoing frames are written at once in send, and a loss
 * is kept as an event until take_events collects it.
 */
#include <linux/can.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <cstring>

#include "twin_io/can_transport.h"
#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {
namespace {

class SocketCanBus final : public CanTransport {
  public:
    SocketCanBus(Fd fd, std::string interface_name)
        : fd_(std::move(fd)), name_(std::move(interface_name)) {}

    std::string_view name() const override { return name_; }

    void send(const twin::CanFrame& frame, std::int64_t) override {
        can_frame out{};
        out.can_id = (frame.id & CAN_SFF_MASK) | (frame.remote ? CAN_RTR_FLAG : 0);
        // The clamp keeps the copy inside the 8 data bytes of can_frame: a length of 12 sends 8
        // bytes. Bytes past the length stay zero from the initialisation.
        out.can_dlc = frame.length > 8 ? 8 : frame.length;
        std::memcpy(out.data, frame.data.data(), out.can_dlc);
        const ssize_t written = ::write(fd_.get(), &out, sizeof out);
        if (written != static_cast<ssize_t>(sizeof out)) {
            // A full transmit queue (no node acknowledges, the bus is off)
            // loses the frame, as on a device; say so once per run of losses.
            if (!dropping_)
                events_.push_back(name_ + ": frames lost: " + std::strerror(errno));
            // Set only after the test above, so the first loss of a run adds the event: fail,
            // fail, success, fail gives two events.
            dropping_ = true;
        } else {
            dropping_ = false;
        }
    }

    void prepare(PollSet& set) override { slot_ = set.add(fd_.get(), POLLIN); }

    std::vector<twin::CanFrame> service(const PollSet& set, std::int64_t) override {
        std::vector<twin::CanFrame> frames;
        if (!(set.returned(slot_) & POLLIN))
            return frames;
        // A bounded batch per round, so that a busy bus cannot starve Modbus.
        for (int i = 0; i < 256; ++i) {
            can_frame in{};
            const ssize_t got = ::read(fd_.get(), &in, sizeof in);
            // The socket is non-blocking, so an empty receive queue makes read return -1 and ends
            // the batch. Frames beyond 256 reads wait in the kernel for the next round.
            if (got != static_cast<ssize_t>(sizeof in))
                break;
            // Must come before the mask below: the 29-bit identifier 0x18FF1234 would otherwise
            // turn into the 11-bit 0x234.
            if (in.can_id & (CAN_ERR_FLAG | CAN_EFF_FLAG))
                continue;  // error frames and 29-bit identifiers are no CANopen traffic here
            twin::CanFrame frame;
            frame.id = in.can_id & CAN_SFF_MASK;
            frame.remote = (in.can_id & CAN_RTR_FLAG) != 0;
            frame.length = in.can_dlc > 8 ? 8 : in.can_dlc;
            std::memcpy(frame.data.data(), in.data, frame.length);
            frames.push_back(frame);
        }
        return frames;
    }

    std::vector<std::string> take_events() override { return std::exchange(events_, {}); }

  private:
    Fd fd_;
    std::string name_;
    std::size_t slot_ = 0;
    bool dropping_ = false;
    std::vector<std::string> events_;
};

}  // namespace

std::variant<std::unique_ptr<CanTransport>, std::string> open_socketcan(
    const std::string& interface_name) {
    // IFNAMSIZ is 16 and counts the terminating zero, so a name has at most 15 characters.
    if (interface_name.empty() || interface_name.size() >= IFNAMSIZ)
        return "'" + interface_name + "' is no network interface name";
    Fd fd(::socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW));
    if (!fd) {
        if (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT)
            return std::string("this system has no SocketCAN (the address family AF_CAN is not "
                               "available): load the kernel modules can and can_raw, or use "
                               "--can socketcand:127.0.0.1:PORT");
        return std::string("no SocketCAN socket: ") + std::strerror(errno);
    }
    const unsigned index = ::if_nametoindex(interface_name.c_str());
    // Index 0 must not reach bind, where it stands for all CAN interfaces at once.
    if (index == 0)
        return "no network interface '" + interface_name +
               "' (a virtual one: ip link add dev vcan0 type vcan && ip link set up vcan0)";
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(index);
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return "'" + interface_name + "' cannot be opened as a CAN interface: " +
               std::strerror(errno);
    return std::unique_ptr<CanTransport>(
        std::make_unique<SocketCanBus>(std::move(fd), interface_name));
}

}  // namespace plexor::twin_io
