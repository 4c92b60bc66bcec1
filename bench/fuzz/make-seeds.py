#!/usr/bin/env python3
"""Seed corpora for the fuzz targets: the shipped definition and
configuration files with their selector bytes, and well-formed custom-plan
files and payloads built here. Usage: make-seeds.py <repository> <corpus folder>"""
import pathlib
import struct
import sys

root = pathlib.Path(sys.argv[1])
out = pathlib.Path(sys.argv[2])


def seed(target, name, data):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


res = root / "res"
ini = (res / "DOD_AD.ini").read_bytes()
seed("ConfigFuzz", "shipped.ini", ini)
seed("ConfigFuzz", "crlf.ini", ini.replace(b"\n", b"\r\n"))
for mode in (0x00, 0x09, 0x1C, 0xA3):
    seed("IniFileFuzz", f"shipped-{mode:02x}.ini", bytes([mode]) + ini)
seed("IniFileFuzz", "quoted.ini", b"\x08[Port]\r\nTcpPort = \"51000\" \r\n;c\r\n\r\n[General]\nLocation='2'")

# Definition files: bits 0-1 the kind, bits 2-3 the region - 1.
kinds = {".zq": 0, ".dez": 1, ".ruv": 2, ".oqb": 3}
for path in sorted(res.iterdir()):
    if path.suffix in kinds and (path.name.endswith("_L1.ruv") or path.suffix != ".ruv" or "Unknown" in path.name):
        for region in (0, 2):
            seed("DeviceDefinitionsFuzz", f"{path.name}-{region}", bytes([kinds[path.suffix] | region << 2]) + path.read_bytes())


def plan_block(code=6, tv=3, region=1, in_use=1):
    header = bytearray([0xFF] * 256)
    header[0:3] = bytes([1, 0, in_use])
    header[16:25] = b"FZ      \x00"
    header[32:38] = bytes([region, code, 0, tv, 12, 24])
    body = bytes([1, 0, 0] * tv)
    groups = bytearray()
    for g in range(12):
        slots = [0xFFFF] * 24
        if g == 0:
            slots[0:2] = [18804, 19000]
        groups += bytes([1 if g == 0 else 0, 5 if g == 0 else 0]) + b"".join(struct.pack("<H", s) for s in slots)
    return bytes(header) + body + bytes(groups)


def src_file(block):
    return block + struct.pack(">I", sum(block))


six = plan_block()
seed("CustomPlanSrcFuzz", "one", bytes([0x00, 0]) + src_file(six))
seed("CustomPlanSrcFuzz", "two", bytes([0x01, 128]) + src_file(six) + src_file(plan_block(101, 0)))
settings = bytearray(64)
settings[0:16] = b"RID2           \x00"
struct.pack_into("<8i", settings, 16, 0, 0, 0, 0, 0, 2, 4, 0)
seed("CustomPlanSrcFuzz", "settings", bytes([0x02, 0]) + bytes(settings) + six + plan_block(101, 0, in_use=0))
cpa = bytearray(144)
cpa[0:3] = b"cpa"
cpa[16] = 1
struct.pack_into("<I", cpa, 44, 2)
seed("CustomPlanSrcFuzz", "adviser", bytes([0x03, 0]) + bytes(cpa) + six + plan_block(101, 0, in_use=0))

seed("CustomPlanBlockFuzz", "settings", bytes([0x00, 0]) + six + plan_block(101, 0, in_use=0))
seed("CustomPlanBlockFuzz", "adviser", bytes([0x01, 0]) + six + plan_block(101, 0, in_use=0))
payload = bytes([6, 1, 0, 3, 12, 24]) + six[256:]
seed("CustomPlanBlockFuzz", "payload", bytes([0x02, 17]) + payload)
seed("CustomPlanBlockFuzz", "parse", bytes([0x03, 0]) + payload)


# RF chart files: selector byte (bit 0 ".srd", bit 1 replace), then the file.
def chart_file(version=2, old_marks=False):
    header = bytearray([0xFF] * 128)
    header[0:9] = b"StatusLog"
    struct.pack_into("<H", header, 16, version)
    struct.pack_into("<HBBBBBBHH", header, 32, 2024, 3, 31, 1, 59, 58, 0xFF, 1000, 0)
    body = struct.pack("<H", 0xFFFF)
    for flags in (1, 2, 0, 3, 1):
        body += bytes([flags, 40, 45, 35, 41, 46, 36, 42, 47, 37]) + struct.pack("<H", 4200)
    body += struct.pack("<HH", 0xFFFE, 0xFFFD)
    body += struct.pack("<HBBBBBB", 2024, 3, 31, 2, 0, 1, 11)
    body += struct.pack("<HH", 0xFFFC, 0xFFFB)
    if old_marks:
        body += struct.pack("<BbHBBBBBBH", 0, 1, 2024, 3, 31, 2, 0, 2, 0, 5) + b"old mark".ljust(16, b"\0")
    else:
        body += struct.pack("<BBHBBBBBBH", 0, 1, 2024, 3, 31, 2, 0, 2, 4, 5) + b"cue1"
    body += struct.pack("<HH", 0xFFFA, 0xFFEF)
    body += struct.pack("<BBHBBBBBBH", 0, 1, 2024, 3, 31, 2, 0, 3, 3, 0) + b"all"
    body += struct.pack("<H", 0xFFEE)
    data = bytes(header) + body
    return data + struct.pack("<H", sum(data) & 0xFFFF)


seed("ChartFileFuzz", "srd2", bytes([0]) + chart_file())
seed("ChartFileFuzz", "srd2-replace", bytes([2]) + chart_file())
seed("ChartFileFuzz", "srd", bytes([1]) + chart_file(1, True))

# File checks before an export: byte 0 bit 0 the adviser check, bit 1 region 3.
seed("CustomCheckFuzz", "settings", bytes([0x00]) + bytes(settings) + six + plan_block(101, 0, in_use=0))
seed("CustomCheckFuzz", "adviser-old", bytes([0x01]) + bytes(cpa) + six + plan_block(101, 0, in_use=0))
cpa_current = bytearray(cpa)
struct.pack_into("<I", cpa_current, 52, 1)
seed("CustomCheckFuzz", "adviser-current", bytes([0x01]) + bytes(cpa_current) + bytes(8 + 64) + six + plan_block(101, 0))

# Settings files: one receiver and one base unit in the current layout, the
# same with layout mark 0, and an aligned (layout A) receiver record.
receiver = bytearray(596)
receiver[1] = 4
receiver[2:6] = bytes([10, 0, 0, 1])
receiver[80 + 66] = 2
receiver[80 + 77] = 3
receiver[80 + 129:80 + 138] = b"<NO DATA>"
current = bytearray(settings)
struct.pack_into("<8i", current, 16, 1, 0, 1, 0, 2, 0, 4, 1)
current[60:64] = bytes([4, 51, 3, 9])
base_unit = bytearray(80)
base_unit[1] = 5
base_unit[6:10] = bytes([3, 0, 255, 255])
tail = bytearray(16 + 16 + 4 + 32 + 64 + 84 + 64 + 144)
seed("SettingsFileFuzz", "current", bytes(current) + receiver + bytes(768) + bytes(62) + tail + base_unit)
second = bytearray(current)
struct.pack_into("<i", second, 40, 0)
seed("SettingsFileFuzz", "second", bytes(second) + receiver + bytes(768) + bytes(62))
aligned = bytearray(604)
aligned[1] = 1
aligned[4:8] = bytes([10, 0, 0, 2])
older = bytearray(settings)
struct.pack_into("<8i", older, 16, 1, 0, 1, 0, 0, 0, 0, 0)
seed("SettingsFileFuzz", "layout-a", bytes(older) + aligned + bytes(1096))

# Old settings files: two receivers and one remote unit in each version
# (2252 and 3986 bytes), the second receiver on the omit list.
for version, part, channel, remote in ((10, 76, 256, 24), (11, 84, 680, 44)):
    block = part + 2 * channel + (1 if version == 11 else 0)
    old = bytearray(1052 + 2 * block + remote)
    old[0:15] = b"Dezodazizevedar"
    struct.pack_into("<3i", old, 16, 2, 1, 1)
    old[28:32] = bytes([10, 0, 0, 2])
    for i in range(2):
        r = 1052 + i * block
        old[r + 4:r + 8] = bytes([10, 0, 0, 1 + i])
        old[r + 8] = 17
        for k in range(2):
            c = r + part + k * channel
            struct.pack_into("<6i", old, c + 8, 0, -1, 5, -1, -1, -1)
            old[c + 100:c + 116] = b" " * 16
    seed("OldSettingsFileFuzz", "v%d" % version, bytes(old))

# Adviser files: byte 0 bit 0 a custom-plan region, bit 1 answers Yes, bit 2
# repairs magic and region.
def cpa_file(channels=True, names=True, custom=None):
    header = bytearray(144)
    header[0:16] = b"cpa" + b" " * 12 + b"\0"
    header[16] = 1
    struct.pack_into("<IIII", header, 24, 1, 1, 1, 1)
    header[64:70] = bytes([1, 1, 1, 1, 1, 1 if channels else 0])
    header[80] = 1
    struct.pack_into("<HB", header, 81, 125, 20)
    header[96] = 2
    struct.pack_into("<BHBHBH", header, 112, 1, 250, 1, 500, 1, 125)
    header[128] = 3
    body = bytes([1, 1, 11, 0, 0, 0, 0, 0]) + bytes([1, 5, 0, 0, 0, 0, 0, 0])
    body += struct.pack("<II", 520024, 0) + struct.pack("<IBBBB", 530125, 40, 0, 0, 0)
    if channels:
        struct.pack_into("<I", header, 40, 2)
        body += bytes([1, 1, 11, 1, 0, 0, 1, 0]) + bytes([1, 1, 12, 1, 1, 0, 1, 0])
        if names:
            struct.pack_into("<I", header, 52, 1)
            body += b"Stage".ljust(32, b"\0") + b"list.chplan".ljust(32, b"\0") + struct.pack("<II", 512049, 0)
    if custom is not None:
        struct.pack_into("<I", header, 44, 1)
        body += custom
    return bytes(header) + body


seed("CpaFileFuzz", "plan", bytes([0]) + cpa_file())
seed("CpaFileFuzz", "legacy", bytes([0]) + cpa_file(names=False))
seed("CpaFileFuzz", "legacy-custom", bytes([1]) + cpa_file(names=False, custom=b"BLK!"))
seed("CpaFileFuzz", "custom", bytes([1]) + cpa_file(custom=b"BLK!"))
seed("CpaFileFuzz", "mismatch-yes", bytes([2]) + cpa_file(custom=b"BLK!"))
seed("CpaFileFuzz", "no-plan", bytes([4]) + cpa_file(channels=False))

# Channel-scan replies: interval byte, requested count, then the reply.
def scan_reply(band, start, last, levels):
    return bytes(7) + bytes([band, 1]) + start.to_bytes(2, "big") + last.to_bytes(2, "big") + bytes(levels)
seed("SpectrumReplyFuzz", "raster", bytes([1, 0]) + scan_reply(0x21, 0, 5, [0, 30, 0, 40, 50, 60]))
seed("SpectrumReplyFuzz", "limited", bytes([0, 20]) + scan_reply(0x6D, 0, 200, [7] * 40))
seed("SpectrumReplyFuzz", "short", bytes([1, 0]) + scan_reply(0x03, 0, 999, [1, 2]))

# Single-device files: byte 0 picks the kind (0 ".vaza", 1 ".dov", 2 ".rove").
for kind, word, length in ((0, b"VAZA", 596), (1, b"DOV", 80), (2, b"ROVE", 129)):
    head = bytearray(64)
    head[0:16] = word + b" " * (15 - len(word)) + b"\0"
    struct.pack_into("<i", head, 16, 1)
    head[60:64] = bytes([4, 51, 3, 9])
    record = bytearray(length)
    record[1] = 4 if kind == 0 else 5 if kind == 1 else 2
    seed("SingleSettingFileFuzz", word.decode().lower(), bytes([kind]) + bytes(head) + bytes(record))

# User channel lists: comments, blanks, duplicates, letters, CR LF, a stop.
seed("ChplanFuzz", "list", b"# stage\n  470.100  # first\r\n470.1\n\n   \nabc\n475.200\n480\n")
seed("ChplanFuzz", "stop", b"470.025\n-5\n471\n")
seed("ChplanFuzz", "numbers", b"0x1D6\n4.7e2\n  -0.001\n")


# Device frames: kind, 0, channel, mode, command, length (BE16), payload,
# checksum (BE16) making the byte sum 0.
def frame(kind, command, payload=b"", mode=0x41, channel=0):
    body = bytes([kind, 0, channel, mode, command]) + struct.pack(">H", len(payload)) + payload
    return body + struct.pack(">H", (0x10000 - sum(body)) & 0xFFFF)


# The commands the program sends, by kind, read from the command table.
table = (root / "src/link/CommandTable.cpp").read_text()
kind_codes = {"kKindReceiver": 1, "kKindRemoteUnit": 2, "kKindBaseUnit": 6}
names = {}
for line in (root / "src/link/CommandTable.h").read_text().splitlines():
    parts = line.split()
    if len(parts) == 5 and parts[0] == "constexpr" and parts[3] == "=":
        names.setdefault(parts[2], int(parts[4].rstrip(";")))
commands = []
for line in table.splitlines():
    line = line.strip()
    if line.startswith("{kKind"):
        kind, code = [f.strip() for f in line[1:].split(",")[:2]]
        commands.append((kind_codes[kind], names[code.split("::")[-1]]))

# Frame decoder: bytes 0-1 the buffer size, then what was received: whole
# frames, two in a row, one cut short, one beyond the buffer.
for size, data in (
    (1033, frame(1, 16, bytes(range(40)))),
    (1033, frame(6, 16, bytes(64)) + frame(1, 2, b"1.20    ")),
    (1033, frame(1, 16, bytes(40))[:20]),
    (100, frame(1, 10, bytes([127, 0, 0, 2]) + bytes(20))),
    (64, frame(1, 49, bytes(199))),
    (1033, bytes([1, 0, 0, 0x41, 16, 0xFF, 0xFF])),
):
    seed("DevicePacketFuzz", f"{size}-{len(data)}-{sum(data) & 0xFF:02x}", struct.pack(">H", size) + data)

# Reply parser: byte 0 the device and state (bit 7 repairs the checksum),
# byte 1 the request; one accepted reply per command the program sends, its
# payload long enough for any reply, and the address of the link where the
# reply carries one.
for kind, code in commands:
    payload = bytearray(range(1, 201))
    payload[0:4] = bytes([127, 0, 0, 2])
    for mode in (0x81, 0xA3):
        seed("ReplyParserFuzz", f"{kind}-{code}-{mode:02x}", bytes([mode, 0x40 if code == 11 else 0x80])
             + frame(kind, code, bytes(payload), channel=1 if code >= 80 else 0))
seed("ReplyParserFuzz", "refused", bytes([0x81, 0]) + frame(1, 16, bytes(8), mode=0x4E))
seed("ReplyParserFuzz", "version", bytes([0xC1, 0]) + frame(1, 2, b"1.03    "))

# Analyzer traces: the 86-byte head (magic, region, format 1, count) and 8
# bytes a point.
def scan_file(region, points, count=None):
    head = bytearray(86)
    head[0:16] = b"scdat" + b" " * 10 + b"\0"
    head[16] = region
    struct.pack_into("<i", head, 24, 1)
    struct.pack_into("<I", head, 82, len(points) if count is None else count)
    return bytes(head) + b"".join(struct.pack("<IB3x", khz, level) for khz, level in points)


trace = [(470000 + 125 * i, (i * 7) % 256) for i in range(64)]
seed("ScanDataFileFuzz", "region1", scan_file(1, trace))
seed("ScanDataFileFuzz", "region3", scan_file(3, trace[:5]))
seed("ScanDataFileFuzz", "empty", scan_file(1, []))
seed("ScanDataFileFuzz", "count-beyond", scan_file(1, trace[:3], count=1000))

# TCP stream: byte 0 seeds the read sizes, byte 1 the frame buffer; then
# frames back to back, one cut short, and one longer than the stream's 4 KiB.
status = frame(1, 16, bytes(range(200)))
seed("TcpStreamFuzz", "frames", bytes([7, 0]) + status + frame(6, 16, bytes(64)) + frame(1, 2, b"1.20    ") * 5)
seed("TcpStreamFuzz", "tiny-buffer", bytes([1, 1]) + status * 3)
seed("TcpStreamFuzz", "cut", bytes([3, 0]) + status + status[:30])
seed("TcpStreamFuzz", "long", bytes([9, 3]) + frame(1, 49, bytes(5000)) + status)

# Datagram replies: byte 0 the reply (0 search, 2 connect, 3 pre-connect),
# bit 2 "devices connected", bit 3 devices registered; then the datagram.
for kind in (1, 2, 6):
    for mode in (0x00, 0x08, 0x0C):
        seed("DatagramReplyFuzz", f"search-{kind}-{mode:02x}", bytes([mode]) + frame(kind, 10, bytes([127, 0, 0, 2 + kind])))
seed("DatagramReplyFuzz", "search-known", bytes([0x08]) + frame(1, 10, bytes([127, 0, 0, 2])))
seed("DatagramReplyFuzz", "connect", bytes([0x0A]) + frame(1, 11, bytes([127, 0, 0, 2])))
seed("DatagramReplyFuzz", "pre-connect", bytes([0x1B]) + frame(1, 12, bytes([4])))

# Custom-plan databases: byte 0 the band block and tables, then 4-byte row
# edits (database and column, row, value).
seed("CustomPlanDbFuzz", "as-built", bytes([0]))
seed("CustomPlanDbFuzz", "adviser", bytes([2]))
seed("CustomPlanDbFuzz", "group-index", bytes([0, 12 << 2, 0, 0x7F, 0xFF]))
seed("CustomPlanDbFuzz", "channel-index", bytes([2, 15 << 2 | 1, 3, 0, 200, 15 << 2, 0x80, 0, 0]))
seed("CustomPlanDbFuzz", "tv-last-index", bytes([0, 12 << 2 | 2, 1, 0x40, 0, 0 << 2 | 2, 2, 0xFF, 0xFF]))
