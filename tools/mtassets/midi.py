# Reads just enough of a standard MIDI file to know how long the music lasts: the latest end-of-track tick and the
# tempo map, so a rendered track can be cut to exactly its bars and loop without a gap or a stray tail.
import struct
from pathlib import Path

from .paths import BuildError


def _varlen(data: bytes, pos: int) -> tuple[int, int]:
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos


def duration_seconds(path: Path) -> tuple[float, float]:
    """(length in seconds, seconds per beat at the end)."""
    data = path.read_bytes()
    if data[:4] != b"MThd":
        raise BuildError(f"{path}: not a MIDI file")
    _, _, ntracks, division = struct.unpack(">IHHH", data[4:14])
    if division & 0x8000:
        raise BuildError(f"{path}: SMPTE time division is not supported")
    pos, tempos, end_tick = 14, [(0, 500000)], 0
    for _ in range(ntracks):
        if data[pos:pos + 4] != b"MTrk":
            raise BuildError(f"{path}: broken track header at byte {pos}")
        length = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        p, stop, tick, status = pos + 8, pos + 8 + length, 0, 0
        while p < stop:
            delta, p = _varlen(data, p)
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            if status == 0xFF:
                kind = data[p]
                size, p = _varlen(data, p + 1)
                if kind == 0x51:
                    tempos.append((tick, int.from_bytes(data[p:p + 3], "big")))
                if kind == 0x2F:
                    end_tick = max(end_tick, tick)
                p += size
            elif status in (0xF0, 0xF7):
                size, p = _varlen(data, p)
                p += size
            else:
                p += 1 if (status & 0xF0) in (0xC0, 0xD0) else 2
        pos = stop
    tempos.sort(key=lambda t: t[0])  # stable: a tempo set at tick 0 replaces the default
    seconds, last_tick, last_tempo = 0.0, 0, tempos[0][1]
    for tick, tempo in tempos:
        if tick >= end_tick:
            break
        seconds += (tick - last_tick) * last_tempo / division / 1e6
        last_tick, last_tempo = tick, tempo
    return seconds + (end_tick - last_tick) * last_tempo / division / 1e6, last_tempo / 1e6
