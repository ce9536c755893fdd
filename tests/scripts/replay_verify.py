#!/usr/bin/env python3
"""tindara-headless --verify as a score checker: exit 0 when a replay's header
holds, 1 when it does not (a score or a clock edited by hand, with its check
word made right again: it is no secret), 2 when the file is no replay this
version plays (cut short, damaged, of other rules, too large, not a file).

    replay_verify.py HEADLESS SCRIPT WORK [EMULATOR ...]
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

headless, script, work = sys.argv[1:4]
emulator = [part for part in sys.argv[4:] if part]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def run(*args):
    done = subprocess.run(emulator + [headless] + list(args), capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout + done.stderr


replay = os.path.join(work, 'game.tindara-replay')
code, out = run('--input', script, '--save-replay', replay)
if code != 0:
    sys.exit(f'making the replay failed ({code}): {out}')
good = open(replay, 'rb').read()
fixed = 13 + good[12]  # the fields after the version


def variant(name, data):
    path = os.path.join(work, name + '.tindara-replay')
    with open(path, 'wb') as f:
        f.write(data)
    return path


def sealed(data):
    return data[:-4] + struct.pack('<I', zlib.crc32(data[:-4]) & 0xFFFFFFFF)


def edited(offset, fmt, value):
    data = bytearray(good)
    struct.pack_into(fmt, data, offset, value)
    return sealed(bytes(data))


score = struct.unpack_from('<I', good, fixed + 8)[0]
tick = struct.unpack_from('<I', good, fixed + 12)[0]
cases = [
    ('the replay as made', variant('good', good), 0, 'the replay\'s header agrees'),
    ('a score raised by hand', variant('score', edited(fixed + 8, '<I', score + 100)), 1,
     'does not agree'),
    ('a clock moved by hand', variant('clock', edited(fixed + 12, '<I', tick + 1)), 1,
     'does not'),
    ('cut short', variant('cut', good[:len(good) // 2]), 2, 'check word does not match'),
    ('a byte changed', variant('flipped', good[:40] + bytes([good[40] ^ 1]) + good[41:]), 2,
     'check word does not match'),
    ('other rules', variant('rules', edited(10, '<H', 99)), 2, 'plays by rules 99'),
    ('too large', variant('large', good[:8] + bytes(600 * 1024)), 2, 'larger than 512 KiB'),
    ('not a replay', script, 2, 'not a Tindara replay'),
    ('a folder', work, 2, 'not a regular file'),
    ('no such file', os.path.join(work, 'missing'), 2, 'cannot read'),
]
for name, path, want, says in cases:
    code, out = run('--verify', path)
    if code != want or says not in out:
        failures.append(f'{name}: exit {code} (wanted {want}), wanted "{says}" in:\n    {out.strip()}')
    else:
        print(f'{name}: exit {code}: {out.strip().splitlines()[-1]}')

if failures:
    sys.exit('tindara-headless --verify:\n  ' + '\n  '.join(failures))
