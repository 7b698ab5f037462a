"""A PLC and a CANopen node played against plexor-cli simulate, with the
clients users have: pymodbus on the Modbus side, python-can's socketcand
interface on the CAN side.

  simulate_client.py session MODBUS_PORT SOCKETCAND_PORT
  simulate_client.py takeover MODBUS_PORT SOCKETCAND_PORT
  simulate_client.py guarding MODBUS_PORT SOCKETCAND_PORT
  simulate_client.py dictionary SOCKETCAND_PORT NODE_ID EDS_FILE DCF_FILE
  simulate_client.py trace TRACE_FILE

Exit 0: as expected; 77: a module is missing (the test is skipped); else the
first difference is printed."""
import sys
import time

try:
    import can
    from pymodbus.client import ModbusTcpClient
except ImportError as missing:
    print(f"skipped: {missing}")
    sys.exit(77)


def fail(text):
    print(text)
    sys.exit(1)


def read(client, address):
    answer = client.read_holding_registers(address, 1, slave=1)
    if answer.isError():
        fail(f"register {address}: {answer}")
    return answer.registers[0]


def wait_for(what, check, seconds=5.0):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if check():
            return
        time.sleep(0.02)
    fail(f"no {what} within {seconds} s")


def session(modbus_port, socketcand_port):
    bus = can.Bus(interface="socketcand", channel="can0", host="127.0.0.1", port=socketcand_port)
    client = ModbusTcpClient("127.0.0.1", port=modbus_port, timeout=5)
    if not client.connect():
        fail("no Modbus connection")
    try:
        # A master starts the network, then node 1 sends its receive PDO.
        bus.send(can.Message(arbitration_id=0x000, data=[1, 0], is_extended_id=False))
        bus.send(can.Message(arbitration_id=0x181, data=[0x12, 0x34, 0x56, 0x78],
                             is_extended_id=False))
        wait_for("receive PDO in register 40", lambda: read(client, 40) == 0x1234)

        # An SDO client register: uploaded from simulated node 2, set by --nodes.
        value = read(client, 10)
        if value != 4660:
            fail(f"register 10 (node 2, 0x2000 sub 1) is {value}, not 4660")

        # A write of the transmit PDO's registers sends it, low byte first.
        written = client.write_registers(50, [0x0201, 0x0403], slave=1)
        if written.isError():
            fail(f"write of registers 50 and 51: {written}")
        until = time.monotonic() + 5
        while time.monotonic() < until:
            message = bus.recv(timeout=0.5)
            if message is not None and message.arbitration_id == 0x201:
                if list(message.data) != [1, 2, 3, 4]:
                    fail(f"transmit PDO 0x201 carries {list(message.data)}")
                break
        else:
            fail("no transmit PDO 0x201 on the bus")

        # A register no row maps: exception 02.
        answer = client.read_holding_registers(9999, 1, slave=1)
        if not answer.isError() or getattr(answer, "exception_code", None) != 2:
            fail(f"register 9999: {answer}, not exception 02")
    finally:
        client.close()
        bus.shutdown()


def takeover(modbus_port, socketcand_port):
    """Node 2 played through python-can: its heartbeat takes it over from the
    simulated node, and it answers the gateway's upload of 0x2000 sub 1."""
    import threading
    bus = can.Bus(interface="socketcand", channel="can0", host="127.0.0.1", port=socketcand_port)
    client = ModbusTcpClient("127.0.0.1", port=modbus_port, timeout=5)
    if not client.connect():
        fail("no Modbus connection")
    stop = threading.Event()

    def play_node_2():
        while not stop.is_set():
            message = bus.recv(timeout=0.1)
            if message is not None and message.arbitration_id == 0x602 and \
                    message.data[0] == 0x40:
                bus.send(can.Message(arbitration_id=0x582, is_extended_id=False,
                                     data=[0x4B, 0x00, 0x20, 0x01, 0x34, 0x12, 0, 0]))

    node = threading.Thread(target=play_node_2)
    try:
        bus.send(can.Message(arbitration_id=0x702, data=[0x7F], is_extended_id=False))
        node.start()
        time.sleep(0.2)
        value = read(client, 10)
        if value != 0x1234:
            fail(f"register 10 is {value}, not 0x1234 from the node played outside")
    finally:
        stop.set()
        if node.is_alive():
            node.join()
        client.close()
        bus.shutdown()


def guarding(modbus_port, socketcand_port):
    """Node 5, guarded every second, played through python-can: python-can
    must find nothing it cannot parse while the gateway guards, and the
    node's own answers, toggling, keep it alive in register 2."""
    import logging
    complaints = []

    class Keep(logging.Handler):
        def emit(self, record):
            complaints.append(record.getMessage())

    logging.getLogger("can").addHandler(Keep(level=logging.WARNING))
    bus = can.Bus(interface="socketcand", channel="can0", host="127.0.0.1", port=socketcand_port)
    client = ModbusTcpClient("127.0.0.1", port=modbus_port, timeout=5)
    if not client.connect():
        fail("no Modbus connection")
    try:
        until = time.monotonic() + 2.5  # two guard periods
        toggle = 0
        next_answer = time.monotonic()
        while time.monotonic() < until:
            if time.monotonic() >= next_answer:
                bus.send(can.Message(arbitration_id=0x705, data=[toggle | 0x05],
                                     is_extended_id=False))
                toggle ^= 0x80
                next_answer += 0.5
            bus.recv(timeout=0.05)
        if complaints:
            fail(f"python-can complained: {complaints[:3]}")
        if read(client, 2) & 1 != 1:
            fail("node 5 is not alive in register 2")
    finally:
        client.close()
        bus.shutdown()


def dictionary(socketcand_port, node, eds_path, dcf_path):
    """A CANopen master with raw SDO frames: the gateway's standard objects
    as its EDS and DCF files say, and a new heartbeat time taking effect."""
    import configparser

    def sections(path):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(path, encoding="ascii")
        return parser

    eds, dcf = sections(eds_path), sections(dcf_path)
    bus = can.Bus(interface="socketcand", channel="can0", host="127.0.0.1", port=socketcand_port)

    def request(data):
        bus.send(can.Message(arbitration_id=0x600 + node, data=data, is_extended_id=False))
        until = time.monotonic() + 2
        while time.monotonic() < until:
            message = bus.recv(timeout=0.2)
            if message is not None and message.arbitration_id == 0x580 + node and \
                    list(message.data[1:4]) == data[1:4]:
                return list(message.data)
        fail(f"no SDO answer to {data}")

    def upload(index, sub):
        answer = request([0x40, index & 0xFF, index >> 8, sub, 0, 0, 0, 0])
        if answer[0] & 0xE3 != 0x43:
            fail(f"upload of {index:04X} sub {sub}: {answer}")
        size = 4 - ((answer[0] >> 2) & 3)
        return int.from_bytes(bytes(answer[4:4 + size]), "little")

    def download(index, sub, value, size):
        command = 0x23 | ((4 - size) << 2)
        data = list(value.to_bytes(size, "little")) + [0] * (4 - size)
        answer = request([command, index & 0xFF, index >> 8, sub] + data)
        if answer[0] != 0x60:
            fail(f"download of {index:04X} sub {sub}: {answer}")

    def heartbeat_period():
        times = []
        until = time.monotonic() + 3
        while len(times) < 3 and time.monotonic() < until:
            message = bus.recv(timeout=0.2)
            if message is not None and message.arbitration_id == 0x700 + node:
                times.append(time.monotonic())
        if len(times) < 3:
            fail(f"{len(times)} heartbeat(s) within 3 s")
        return (times[2] - times[0]) / 2

    try:
        device_type = int(eds["1000"]["DefaultValue"], 0)
        if upload(0x1000, 0) != device_type:
            fail(f"0x1000 is not the EDS's {device_type:#x}")
        # No DefaultValue: the vendor's number of the device information.
        vendor = int(eds["1018sub1"].get("DefaultValue", eds["DeviceInfo"]["VendorNumber"]), 0)
        if upload(0x1018, 1) != vendor:
            fail(f"0x1018 sub 1 is not the EDS's {vendor:#x}")
        heartbeat = int(dcf["1017"]["ParameterValue"], 0)
        if upload(0x1017, 0) != heartbeat:
            fail(f"0x1017 is not the DCF's {heartbeat}")
        # Wide margins: a loaded machine delays single frames.
        if abs(heartbeat_period() - heartbeat / 1000) > 0.3:
            fail(f"the heartbeat does not come every {heartbeat} ms")

        download(0x1017, 0, 200, 2)
        if upload(0x1017, 0) != 200:
            fail("0x1017 does not keep 200")
        period = heartbeat_period()
        if not 0.1 <= period <= 0.5:
            fail(f"the heartbeat comes every {period:.3f} s after 200 ms was downloaded")
    finally:
        bus.shutdown()


def trace(path):
    # python-can's reader takes frame lines only: the Modbus comments are
    # dropped first.
    import io
    with open(path, encoding="ascii") as file:
        frames = "".join(line for line in file if not line.startswith("#"))
    reader = can.CanutilsLogReader(io.StringIO(frames))
    messages = list(reader)
    ids = {message.arbitration_id for message in messages}
    for wanted in (0x000, 0x181, 0x201):
        if wanted not in ids:
            fail(f"no frame {wanted:03X} in the trace: {sorted(ids)}")
    pdo = next(m for m in messages if m.arbitration_id == 0x201)
    if list(pdo.data) != [1, 2, 3, 4]:
        fail(f"the trace has 0x201 as {list(pdo.data)}")


if __name__ == "__main__":
    if sys.argv[1] == "session":
        session(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "guarding":
        guarding(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "dictionary":
        dictionary(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5])
    elif sys.argv[1] == "takeover":
        takeover(int(sys.argv[2]), int(sys.argv[3]))
    else:
        trace(sys.argv[2])
