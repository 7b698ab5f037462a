"""A PLC and a CANopen node played against plexor-cli simulate, with the
clients users have: pymodbus on the Modbus side, python-can's socketcand
interface on the CAN side.

  simulate_client.py session MODBUS_PORT SOCKETCAND_PORT
  simulate_client.py takeover MODBUS_PORT SOCKETCAND_PORT
  simulate_client.py guarding MODBUS_PORT SOCKETCAND_PORT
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
    elif sys.argv[1] == "takeover":
        takeover(int(sys.argv[2]), int(sys.argv[3]))
    else:
        trace(sys.argv[2])
