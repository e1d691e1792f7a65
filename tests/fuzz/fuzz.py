#!/usr/bin/env python3
"""Mutation fuzzing of the programs' readers of outside input.

Inputs are made from our own skins and fixtures: byte mutations come from zzuf
(one zzuf run per batch over the batch's inputs laid end to end, so every input
gets its own mutations), and mutators of ours rewrite attribute values, tags,
numbers and JSON/INI values with extreme ones, add and repeat attributes,
elements and levels of nesting (up to and past the readers' limits), and
rebuild zip archives with odd extra data, since byte-mutated input mostly dies
in the first check. Every batch is made from a fixed seed, so a run replays.

Each target runs in a Wine process of its own (tests/fuzz harness programs);
a fault, an exception escaping the reader, a damaged heap or an input running
past the time limit is a failure: the harness copies the input to the failure
folder with a note, and this driver carries on with the next input.
Where a reference reader exists, a wrong result is a failure too: for a markup
input that Python's expat finds well-formed (and that keeps to what the
readers take), the tree the reader built must be the one expat reads, and for
a zip archive every entry the reader gives must have the names, sizes, times
and bytes Python's zipfile reads from the same archive. The driver writes the
expected result beside each input (NNNNNNN.ref) and the harness compares.

  fuzz.py run --target NAME --count N [--seed S] [--batch B] [--work DIR]
  fuzz.py replay --target NAME FILE...     (runs the given inputs as they are)
  fuzz.py list                             (the targets)

The paths of the source tree, the build tree, Wine and the harness programs
come from --source, --build and --wine, or from the environment (LUMORA_SRC,
LUMORA_BUILD, LUMORA_WINE); tools/run_fuzz_long.sh sets them for a long run.
"""
import argparse
import binascii
import datetime
import glob
import io
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.parsers.expat
import zipfile
import zlib

# ---------------------------------------------------------------- extreme values

MAX_INPUT = 4 * 1024 * 1024

NUMBERS = ['-1', '0', '1', '7', '255', '256', '32767', '32768', '65535', '65536', '2147483647',
           '-2147483648', '2147483648', '4294967295', '4294967296', '1804294967296', '-99999999',
           '99999999999999999999', '0x7fffffff', '1e9', '-0', '00000000000000000000001']


def extreme_number(rng):
    return rng.choice(NUMBERS)


def number_list(rng):
    return ','.join(extreme_number(rng) for _ in range(rng.choice([1, 2, 3, 4, 4, 4, 5, 8])))


IMAGE_NAMES = ['down/frame.png', 'down/alpha.png', 'btn_close.png', 'nothing.png', '../../../../windows/win.ini',
               '..\\..\\x.png', 'C:\\windows\\win.ini', '\\\\127.0.0.1\\c$\\x.png', 'x.png:stream', '', ' ']


def image_description(rng):
    parts = ["file='%s'" % rng.choice(IMAGE_NAMES)]
    for key in ['source', 'dest', 'corner']:
        if rng.random() < 0.6:
            parts.append("%s='%s'" % (key, number_list(rng)))
    for key, values in [('fade', NUMBERS), ('hole', ['true', 'false']), ('xtiled', ['true']),
                        ('ytiled', ['true']), ('mask', ['#FFFF00FF', '#', 'FFFFFFFFFF', '#GG']),
                        ('restype', ['PNG', 'UPX3', '']), ('res', ['110', '0', '65536'])]:
        if rng.random() < 0.25:
            parts.append("%s='%s'" % (key, rng.choice(values)))
    if rng.random() < 0.1:
        parts.append("file='%s" % rng.choice(IMAGE_NAMES))  # unterminated
    return ' '.join(parts)


def long_text(rng):
    return rng.choice(['A', '宽', '&amp;', '%s%n', '\\', '<b>', '{']) * rng.choice([300, 300, 5000, 5000, 70000])


def extreme_value(rng):
    pick = rng.random()
    if pick < 0.35:
        return extreme_number(rng)
    if pick < 0.6:
        return number_list(rng)
    if pick < 0.72:
        return image_description(rng)
    if pick < 0.8:
        return long_text(rng)
    return rng.choice(['', ' ', 'true', 'false', '#FFFFFFFF', '#', '#GGGGGG', '&amp;&lt;&gt;&quot;',
                       '\u202e', '%s%s%s%n', 'ff00ff00ff00', '-', ',', ',,,,', '1,', 'left', 'center',
                       'top bottom right', '{5C6E2B8A-1F0D-4E7B-9A3C-2D4F6B8E0A11}',
                       '{8856F961-340A-11D0-A96B-00C04FD705A2}', 'http://127.0.0.1:9/x'])

# ---------------------------------------------------------------- markup mutations

TAGS = ['Window', 'Control', 'Container', 'VerticalLayout', 'HorizontalLayout', 'TileLayout', 'TabLayout',
        'DialogLayout', 'ChildLayout', 'Label', 'Button', 'Option', 'CheckBox', 'Text', 'Progress', 'Slider',
        'Edit', 'RichEdit', 'DateTime', 'ScrollBar', 'List', 'ListHeader', 'ListHeaderItem', 'ListLabelElement',
        'ListTextElement', 'ListContainerElement', 'ListExpandElement', 'Combo', 'ComboBox', 'Menu',
        'MenuElement', 'ActiveX', 'WebBrowser', 'HtmlCtrl', 'Include', 'Font', 'Image', 'Default', 'Unknown']

ATTRIBUTES = ['pos', 'relativepos', 'padding', 'bkcolor', 'bkcolor2', 'bkcolor3', 'bordercolor',
              'focusbordercolor', 'bordersize', 'borderround', 'bkimage', 'width', 'height', 'minwidth',
              'minheight', 'maxwidth', 'maxheight', 'name', 'text', 'tooltip', 'userdata', 'enabled', 'mouse',
              'keyboard', 'visible', 'random', 'float', 'shortcut', 'menu', 'inset', 'childpadding', 'vscrollbar',
              'hscrollbar', 'sepwidth', 'sepheight', 'columns', 'itemsize', 'selectedid', 'font', 'align',
              'textcolor', 'disabledtextcolor', 'textpadding', 'showhtml', 'normalimage', 'hotimage',
              'pushedimage', 'focusedimage', 'disabledimage', 'selectedimage', 'foreimage', 'selected', 'group',
              'min', 'max', 'value', 'hor', 'fgimage', 'thumbimage', 'thumbsize', 'step', 'range', 'linesize',
              'readonly', 'password', 'maxchar', 'multiline', 'wanttab', 'wantreturn', 'itemfont', 'itemheight',
              'header', 'dropboxsize', 'dropbox', 'size', 'caption', 'roundcorner', 'mininfo', 'maxinfo',
              'sizebox', 'alpha', 'bktrans', 'showdirty', 'mask', 'source', 'count', 'url', 'autonavi', 'clsid',
              'delaycreate', 'modulename', 'endellipsis', 'stretch', 'bold', 'italic', 'underline', 'default',
              'itemtextpadding', 'itemalign', 'itembkcolor', 'itemimage', 'itemselectedimage', 'expand',
              'rich', 'textpadding', 'autocalcwidth', 'numberonly', 'nativebkcolor']

ATTRIBUTE_RE = re.compile(rb'([A-Za-z_:][A-Za-z0-9_:]*)(\s*=\s*")([^"]*)(")')
TAG_RE = re.compile(rb'<(/?)([A-Za-z][A-Za-z0-9_]*)')


def xml_escape(text):
    return text.replace('&', '&amp;').replace('"', '&quot;').replace('<', '&lt;')


def mutate_markup(data, rng):
    for _ in range(rng.choice([1, 1, 2, 3, 5])):
        pick = rng.random()
        if pick < 0.35:
            data = replace_attribute_value(data, rng)
        elif pick < 0.47:
            data = add_attribute(data, rng)
        elif pick < 0.55:
            data = add_many_attributes(data, rng)
        elif pick < 0.6:
            data = repeat_attribute(data, rng)
        elif pick < 0.7:
            data = swap_tag(data, rng)
        elif pick < 0.8:
            data = repeat_element(data, rng)
        elif pick < 0.85:
            data = add_children(data, rng)
        elif pick < 0.96:
            data = nest_deeply(data, rng)
        else:
            data = truncate(data, rng)
    return data


def replace_attribute_value(data, rng):
    found = list(ATTRIBUTE_RE.finditer(data))
    if not found:
        return data
    m = rng.choice(found)
    value = xml_escape(extreme_value(rng)).encode('utf-8', 'surrogatepass')
    return data[:m.start(3)] + value + data[m.end(3):]


def add_attribute(data, rng):
    tags = [m for m in TAG_RE.finditer(data) if not m.group(1)]
    if not tags:
        return data
    m = rng.choice(tags)
    name = rng.choice(ATTRIBUTES).encode()
    value = xml_escape(extreme_value(rng)).encode('utf-8', 'surrogatepass')
    return data[:m.end()] + b' ' + name + b'="' + value + b'"' + data[m.end():]


def swap_tag(data, rng):
    tags = [m for m in TAG_RE.finditer(data) if not m.group(1)]
    if not tags:
        return data
    m = rng.choice(tags)
    old, new = m.group(2), rng.choice(TAGS).encode()
    # the matching end tag (if any) is renamed with it, so the markup still parses
    data = data[:m.start(2)] + new + data[m.end(2):]
    end = data.find(b'</' + old + b'>', m.start(2))
    if end >= 0:
        data = data[:end + 2] + new + data[end + 2 + len(old):]
    return data


# A start tag, end tag or empty element: its slash, name, attributes and closing slash.
TAG_SCAN_RE = re.compile(rb'<(/?)([A-Za-z_:][A-Za-z0-9_:.-]*)((?:[^<>"]|"[^"]*")*?)(/?)>')
# The readers' limits: attributes read of one element, levels of elements.
MAX_ATTRIBUTES = 64
MAX_DEPTH = 256


def elements(data):
    """(start, end, level) of every element whose tags balance; the root is level 1."""
    open_tags, found = [], []
    for m in TAG_SCAN_RE.finditer(data):
        if m.group(1):
            for i in range(len(open_tags) - 1, -1, -1):
                if open_tags[i][1] == m.group(2):
                    found.append((open_tags[i][0], m.end(), i + 1))
                    del open_tags[i:]
                    break
        elif m.group(4):
            found.append((m.start(), m.end(), len(open_tags) + 1))
        else:
            open_tags.append((m.start(), m.group(2)))
    return found


def start_tag_end(data, start):
    """Where the attributes of the start tag at start end (before its "/>" or ">")."""
    m = TAG_SCAN_RE.match(data, start)
    if not m or m.group(1):
        return None
    return m.end() - (2 if m.group(4) else 1)


def times_within_limit(rng, choices, data, piece):
    """A repeat count from choices, held so that the repeats keep the input within what the readers take."""
    room = max(1, (MAX_INPUT - len(data)) // max(1, len(piece)))
    return min(rng.choice(choices), room)


def add_many_attributes(data, rng):
    """Attributes of distinct names up to and past the number the readers read."""
    found = elements(data)
    if not found:
        return data
    start = rng.choice(found)[0]
    end = start_tag_end(data, start)
    if end is None:
        return data
    count = rng.choice([MAX_ATTRIBUTES - 1, MAX_ATTRIBUTES, MAX_ATTRIBUTES + 1, 100, 2000])
    added = b''.join(b' %s%d="%s"' % (rng.choice(ATTRIBUTES).encode(), i,
                                        xml_escape(extreme_value(rng) if rng.random() < 0.2 else str(i)).encode(
                                            'utf-8', 'surrogatepass'))
                     for i in range(count))
    return data[:end] + added + data[end:]


def repeat_attribute(data, rng):
    found = list(ATTRIBUTE_RE.finditer(data))
    if not found:
        return data
    m = rng.choice(found)
    piece = b' ' + m.group(0)
    return data[:m.end()] + piece * times_within_limit(rng, [1, 2, MAX_ATTRIBUTES, 1000], data, piece) + \
        data[m.end():]


def repeat_element(data, rng):
    """An element with all it holds, repeated as its own siblings."""
    found = elements(data)
    if not found:
        return data
    start, end, _ = rng.choice(found)
    piece = data[start:end]
    return data[:end] + piece * times_within_limit(rng, [1, 2, 50, 3000], data, piece) + data[end:]


def add_children(data, rng):
    """New elements inside an element, before what it holds."""
    found = [e for e in elements(data) if not data[e[0]:e[1]].endswith(b'/>')]
    if not found:
        return data
    start = rng.choice(found)[0]
    m = TAG_SCAN_RE.match(data, start)
    child = b'<%s %s="%s"/>' % (rng.choice(TAGS).encode(), rng.choice(ATTRIBUTES).encode(),
                                xml_escape(extreme_value(rng)).encode('utf-8', 'surrogatepass'))
    return data[:m.end()] + child * times_within_limit(rng, [1, 5, 500], data, child) + data[m.end():]


def nest_deeply(data, rng):
    """Levels of elements around an element, bringing the deepest element inside it to the
    readers' depth limit, one level past it, or far past it."""
    found = elements(data)
    if not found:
        return data
    start, end, level = rng.choice(found)
    deepest = max(inner for s, e, inner in found if start <= s and e <= end)
    target = rng.choice([MAX_DEPTH - 1, MAX_DEPTH, MAX_DEPTH + 1, MAX_DEPTH + 1, 5000])
    depth = max(1, target - deepest)
    tag = rng.choice([b'Container', b'VerticalLayout', b'HorizontalLayout', b'Control', b'a'])
    return data[:start] + (b'<' + tag + b'>') * depth + data[start:end] + (b'</' + tag + b'>') * depth + data[end:]


def truncate(data, rng):
    return data[:rng.randrange(len(data) + 1)] if data else data

# ---------------------------------------------------------------- tagged text and descriptions

TEXT_TAGS = ['<b>', '</b>', '<i>', '</i>', '<u>', '</u>', '<s>', '</s>', '<a>', '<a x>', '</a>', '<f 1>', '</f>',
             '<f 99999999>', '<f -5 bold italic underline>', '<c #FFFF0000>', '</c>', '<c>', '<x 999999>',
             '<x -2147483648>', '<y 5>', '<y 99999999>', '<p>', '</p>', '<p 99999>', '<n>', '<r>', '</r>', '<h>',
             '</h>', '<i btn_close.png 5 3>', '<i down/frame.png 99999999 -7>', "<i file='C:\\windows\\win.ini'>",
             '{i \\\\127.0.0.1\\c$\\x.png}', '{b}', '{/b}', '{a}', '{/a}', '{n}', '{x 9999}', '<', '{', '>', '}',
             '&lt;', '<<<', '</>', '<f>', '<i>', '<i >', '<c #>', '\n', '\t', ' ']


def mutate_text(data, rng):
    text = data.decode('utf-8', 'replace')
    for _ in range(rng.choice([1, 2, 4, 8])):
        pick = rng.random()
        pos = rng.randrange(len(text) + 1)
        if pick < 0.5:
            text = text[:pos] + rng.choice(TEXT_TAGS) + text[pos:]
        elif pick < 0.65:
            text = text[:pos] + rng.choice(TEXT_TAGS) * rng.choice([50, 2000]) + text[pos:]
        elif pick < 0.9:
            text = re.sub(r'-?\d+', lambda m: extreme_number(rng) if rng.random() < 0.5 else m.group(0), text)
        else:
            text = text[:pos] + long_text(rng) + text[pos:]
    return text.encode('utf-8', 'surrogatepass')


def mutate_description(data, rng):
    if rng.random() < 0.5:
        return image_description(rng).encode()
    text = data.decode('utf-8', 'replace')
    text = re.sub(r"'[^']*'", lambda m: "'%s'" % extreme_value(rng) if rng.random() < 0.4 else m.group(0), text)
    return text.encode('utf-8', 'surrogatepass')

# ---------------------------------------------------------------- JSON, INI, resume records

def json_extreme(rng, depth=0):
    pick = rng.random()
    if pick < 0.3:
        return rng.choice([0, -1, 1, 2147483647, -2147483648, 4294967295, 4294967296, 2 ** 63, -2 ** 63, 1e308,
                           -0.5, 10.5])
    if pick < 0.5:
        return rng.choice(['', 'x' * 5000, '..\\..\\..\\x', 'C:\\windows\\win.ini', '\\\\127.0.0.1\\c$\\x',
                           'http://127.0.0.1:9/x', '\u00ff\u00fe', '%s%n', '\x00\x01'])
    if pick < 0.6:
        return rng.choice([True, False, None])
    if pick < 0.75 and depth < 3:
        return [json_extreme(rng, depth + 1) for _ in range(rng.choice([0, 1, 2, 5]))]
    if pick < 0.85 and depth < 3:
        return {rng.choice(['url', 'utype', 'percent', 'fileLength', 'x']): json_extreme(rng, depth + 1)}
    return rng.choice(['setMini', 'notice', 'movePlayerWindow', 'setFullscreen'])


def mutate_json_value(value, rng):
    if isinstance(value, dict) and value and rng.random() < 0.8:
        key = rng.choice(list(value))
        value[key] = mutate_json_value(value[key], rng)
        return value
    if isinstance(value, list) and value and rng.random() < 0.8:
        i = rng.randrange(len(value))
        value[i] = mutate_json_value(value[i], rng)
        return value
    return json_extreme(rng)


def mutate_json(data, rng):
    try:
        value = json.loads(data.decode('utf-8'))
    except ValueError:
        return data
    for _ in range(rng.choice([1, 2, 4])):
        value = mutate_json_value(value, rng)
    text = json.dumps(value, ensure_ascii=rng.random() < 0.5)
    if rng.random() < 0.15:
        return nest_json(text.encode('utf-8', 'surrogatepass'), rng)
    return text.encode('utf-8', 'surrogatepass')


# The depths that matter to the JSON readers: the page channel's values (64) and
# requests (100), JsonCpp's own stack limit (1000, where it throws), the 1,500 levels
# of a 3 KB request that once ended lumora.exe, and far past all of them (the thread's stack, were nothing counted).
JSON_DEPTHS = [16, 17, 63, 64, 65, 99, 100, 101, 999, 1000, 1001, 1500, 5000, 20000, 100000]
JSON_OPENERS = [('[', ']'), ('{"a":', '}'), ('{"url":', '}'), ('[0,', ']'), ('{"args":[', ']}'),
                ('{"downloadlist":[', ']}')]


def json_value_starts(data):
    starts = []
    i = 0
    while i < len(data):
        c = data[i:i + 1]
        if c == b'"':
            i += 1
            while i < len(data) and data[i:i + 1] != b'"':
                i += 2 if data[i:i + 1] == b'\\' else 1
        elif c in (b'[', b':', b','):
            j = i + 1
            while data[j:j + 1] in (b' ', b'\n', b'\r', b'\t'):
                j += 1
            starts.append(j)
        i += 1
    return starts


def nest_json(data, rng):
    """Levels of JSON arrays and objects in place of a value of the text (or of all of it):
    up to, at and far past the readers' limits, closed, left open, or closed by the wrong
    brackets, so that the nesting reaches whatever reads the value there.
    LUMORA_FUZZ_SHALLOW_JSON=1 leaves deep nesting out (a long run of the other mutations
    while a known fault with deep nesting is open)."""
    if os.environ.get('LUMORA_FUZZ_SHALLOW_JSON'):
        return data
    depth = rng.choice(JSON_DEPTHS)
    kind = rng.random()
    if kind < 0.6:
        openers = [rng.choice(JSON_OPENERS)]
    else:  # arrays and objects by turns
        openers = rng.sample(JSON_OPENERS, 2)
    opening = ''.join(openers[i % len(openers)][0] for i in range(depth))
    closing = ''.join(openers[i % len(openers)][1] for i in reversed(range(depth)))
    inner = json.dumps(json_extreme(rng, 3))
    end = rng.random()
    if end < 0.7:
        bomb = opening + inner + closing
    elif end < 0.85:
        bomb = opening + inner  # never closed
    else:
        bomb = opening + inner + closing.translate(str.maketrans('[]{}', '{}[]'))  # the wrong brackets
    bomb = bomb.encode()
    # where a value starts: after "[", ":" or "," outside strings, or the whole text
    starts = json_value_starts(data)
    if not starts or rng.random() < 0.1:
        return bomb
    pos = rng.choice(starts)
    if rng.random() < 0.5:  # beside the value there
        return data[:pos] + bomb + b',' + data[pos:]
    # in place of the value there, as far as a simple scan finds its end
    stop = pos
    level = 0
    while stop < len(data):
        c = data[stop:stop + 1]
        if c in (b'[', b'{'):
            level += 1
        elif c in (b']', b'}'):
            if level == 0:
                break
            level -= 1
        elif c == b',' and level == 0:
            break
        elif c == b'"':
            stop += 1
            while stop < len(data) and data[stop:stop + 1] != b'"':
                stop += 2 if data[stop:stop + 1] == b'\\' else 1
        stop += 1
    return data[:pos] + bomb + data[stop:]


def mutate_ini(data, rng):
    lines = data.decode('utf-8', 'replace').split('\r\n')
    for _ in range(rng.choice([1, 2, 4])):
        if not lines:
            lines = ['[FILE]']
        pick = rng.random()
        i = rng.randrange(len(lines))
        if pick < 0.5 and '=' in lines[i]:
            key = lines[i].split('=', 1)[0]
            lines[i] = key + '=' + str(rng.choice([extreme_number(rng), long_text(rng)[:3000], '..\\..\\evil.dll',
                                                   'a:b', '$S', '$W\\..\\..', '', '9999.9999.9999.9999']))
        elif pick < 0.7:
            n = rng.randrange(1, 120)
            lines[i:i] = ['NAME%d=%s' % (n, rng.choice(['x.dll', '..\\x.dll', 'c:x', 'a/b'])),
                          'PATH%d=%s' % (n, rng.choice(['\\plugins', '$S', '$Q', 'D:\\', ''])),
                          'VERSION%d=%s' % (n, rng.choice(['1.0', '', '99999999999999999999']))]
        elif pick < 0.85:
            lines[i:i] = [rng.choice(['[FILE]', '[SETUP]', '[RUN]', '[', ']', '=', 'NUMBER=' + extreme_number(rng)])]
        else:
            lines = lines[:i]
    return '\r\n'.join(lines).encode('utf-8', 'surrogatepass')


def resume_seed(records):
    body = b''.join(struct.pack('<III', *r) for r in records)
    return body + struct.pack('<I', len(records))


RESUME_SEEDS = {
    'one.cfg': resume_seed([(0, 100000, 5000)]),
    'four.cfg': resume_seed([(0, 25000, 25000), (25000, 50000, 100), (50000, 75000, 0), (75000, 100000, 9)]),
    'empty.cfg': resume_seed([]),
}


def mutate_resume(data, rng):
    words = list(struct.unpack('<%dI' % (len(data) // 4), data[:len(data) // 4 * 4]))
    if not words:
        return data
    for _ in range(rng.choice([1, 2, 3])):
        i = rng.randrange(len(words))
        words[i] = rng.choice([0, 1, 65535, 65536, 65537, 99999, 100000, 100001, 0xFFFFFFFF, 0x80000000,
                               (words[i] + 1) & 0xFFFFFFFF, (words[i] - 1) & 0xFFFFFFFF, 64, 65, 0x10040])
    return struct.pack('<%dI' % len(words), *words)

# ---------------------------------------------------------------- zip archives

DOS_TIMES = [(0x0021, 0x0000), (0x5A8C, 0x6B4F), (0x0000, 0x0000), (0x002D, 0x0000), (0x0020, 0x0000),
             (0xFFFF, 0xFFFF), (0x4E3F, 0xBF7D)]


def ut_block(flags, times, declared=None):
    body = bytes([flags]) + b''.join(struct.pack('<I', t) for t in times)
    return b'UT' + struct.pack('<H', len(body) if declared is None else declared) + body


def odd_extra(rng):
    """Extra data for a local header: whole time blocks, and blocks that claim more than is there."""
    t = lambda: rng.choice([0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 1500000000, rng.randrange(1 << 32)])
    pick = rng.random()
    if pick < 0.15:
        return b''
    if pick < 0.35:
        flags = rng.choice([1, 3, 5, 7])
        return ut_block(flags, [t() for bit in range(3) if flags & (1 << bit)])
    if pick < 0.45:
        return ut_block(7, [t() for _ in range(rng.choice([0, 1, 2]))])
    if pick < 0.65:
        # the block says it is longer than what is left of the extra data
        times = [t() for _ in range(rng.choice([0, 1, 2]))]
        return rng.choice([b'', ut_block(1, [t()])]) + ut_block(7, times, declared=1 + 4 * rng.choice([1, 2, 3, 9]))
    if pick < 0.75:
        return b'xy' + struct.pack('<H', 3) + b'abc' + ut_block(1, [t()])
    if pick < 0.82:
        return b'UT' + bytes([5])
    if pick < 0.9:
        # past the kilobyte the reader looks at
        return b'zz' + struct.pack('<H', 1100) + b'\0' * 1100 + ut_block(1, [t()])
    return bytes(rng.randrange(256) for _ in range(rng.choice([1, 4, 9, 13, 17])))


def zip_entry(name, data, method, dos, local_extra, central_extra, offset):
    packed = zlib_raw(data) if method == 8 else data
    crc = zlib.crc32(data) & 0xFFFFFFFF
    flag = 0x800 if any(c > 0x7F for c in name) else 0
    local = struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, flag, method, dos[1], dos[0], crc, len(packed), len(data),
                        len(name), len(local_extra)) + name + local_extra + packed
    central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 20, 20, flag, method, dos[1], dos[0], crc, len(packed),
                          len(data), len(name), len(central_extra), 0, 0, 0, 0x20, offset) + name + central_extra
    return local, central


def zlib_raw(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    return packer.compress(data) + packer.flush()


def write_zip(entries):
    """entries: (name, data, method, dos date and time, local extra, central extra)."""
    body, directory = b'', b''
    for name, data, method, dos, local_extra, central_extra in entries:
        local, central = zip_entry(name, data, method, dos, local_extra, central_extra, len(body))
        body += local
        directory += central
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(entries), len(entries), len(directory), len(body), 0)
    return body + directory + end


def mutate_zip(data, rng):
    """The archive's entries written again with other times, extra data, names and methods."""
    try:
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            items = [(i.filename.encode('utf-8'), archive.read(i)) for i in archive.infolist()]
    except Exception:
        return data
    if not items:
        return data
    items = rng.sample(items, rng.randrange(1, len(items) + 1))
    if rng.random() < 0.2:
        items.append(rng.choice(items))  # a name twice
    entries = []
    for name, content in items:
        if rng.random() < 0.1:
            name = rng.choice([b'', b'../x.xml', b'a/../../b', b'x' * 300, '确定.xml'.encode('utf-8'), b'A\\B.XML'])
        central_extra = odd_extra(rng) if rng.random() < 0.2 else b''
        entries.append((name, content, rng.choice([0, 8]), rng.choice(DOS_TIMES), odd_extra(rng), central_extra))
    return write_zip(entries)


# ---------------------------------------------------------------- references

NAME_RE = re.compile(r'[A-Za-z_:][A-Za-z0-9_:]*\Z')


def markup_reference(data):
    """The tree both markup readers must build, as the harness writes it, from Python's expat:
    a line "<level> <name>" per element in document order, each followed by "@<name>=<value>"
    lines for the first attributes the readers keep; "refused" where nesting passes their limit.
    None where expat finds the markup not well-formed, or where it uses what the readers do not
    take as XML does (a byte order mark, a document type, character data sections or
    references, single quotes, blanks in end tags, control characters or runs of blanks in
    attribute values, names outside ASCII letters, digits, "_" and ":", text after an element's
    first child)."""
    if data.startswith(b'\xef\xbb\xbf') or b'<!DOCTYPE' in data or b'<![CDATA[' in data or b'&#' in data:
        return None
    if data.count(b'->') != data.count(b'-->') or re.search(rb'</[^>]*\s>', data):
        return None
    if re.search(rb"=\s*'", re.sub(rb'"[^"]*"', b'""', data)):
        return None
    for m in re.finditer(rb'=\s*"([^"]*)"', data):
        if re.search(rb'[\x00-\x1f]|  ', m.group(1)):
            return None
    lines, level, deepest = [], [0], [0]
    # per open element: whether a child element, comment or instruction came yet
    had_child = []
    parser = xml.parsers.expat.ParserCreate('UTF-8')
    parser.ordered_attributes = True

    def start(name, attributes):
        if had_child:
            had_child[-1] = True
        had_child.append(False)
        level[0] += 1
        deepest[0] = max(deepest[0], level[0])
        if not NAME_RE.match(name) or not all(NAME_RE.match(n) for n in attributes[0::2]):
            raise ValueError('a name the readers do not take')
        lines.append('%d %s' % (level[0], name))
        pairs = list(zip(attributes[0::2], attributes[1::2]))[:MAX_ATTRIBUTES]
        lines.extend('@%s=%s' % pair for pair in pairs)

    def end(name):
        level[0] -= 1
        had_child.pop()

    def inside(*_):
        # a comment or instruction inside an element takes a level as a child element does
        if level[0] > 0:
            deepest[0] = max(deepest[0], level[0] + 1)
            had_child[-1] = True

    def text(data):
        # the readers take an element's text only before its first child
        if had_child and had_child[-1] and data.strip(' \t\r\n'):
            raise ValueError('text after a child')

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CommentHandler = inside
    parser.ProcessingInstructionHandler = inside
    parser.CharacterDataHandler = text
    try:
        parser.Parse(data, True)
    except (xml.parsers.expat.ExpatError, ValueError, RecursionError):
        return None
    if deepest[0] > MAX_DEPTH:
        return 'refused\n'
    return '\n'.join(lines) + '\n'


def ut_times(extra):
    """The times (modification, access, creation) whole "UT" blocks give, None where none."""
    times = [None, None, None]
    pos = 0
    while pos + 4 <= len(extra):
        tag, size = extra[pos:pos + 2], struct.unpack('<H', extra[pos + 2:pos + 4])[0]
        body = extra[pos + 4:pos + 4 + size]
        if len(body) < size:
            break
        if tag == b'UT' and size >= 1:
            field = 1
            for bit in range(3):
                if body[0] & (1 << bit) and field + 4 <= size:
                    times[bit] = struct.unpack('<I', body[field:field + 4])[0]
                    field += 4
        pos += 4 + size
    return times


def dos_time_text(info):
    try:
        datetime.datetime(*info.date_time)
    except ValueError:
        return None
    return 'd%04d%02d%02d%02d%02d%02d' % info.date_time


def zip_reference(data):
    """What Python's zipfile reads of each entry, one line an entry in directory order:
    "<index> <name in hex or -> <packed size> <size> <mtime> <atime> <ctime> <bytes>", a time
    being "u<Unix seconds>", "d<YYYYMMDDhhmmss>" (the MS-DOS time) or "-" (not compared), the
    bytes "<length>:<crc32>" or "-" where zipfile could not read them. The times are those of
    whole "UT" blocks in the entry's local header, else its MS-DOS time. None where zipfile
    cannot open the archive."""
    try:
        archive = zipfile.ZipFile(io.BytesIO(data))
        infos = archive.infolist()
    except Exception:
        return None
    lines = []
    for index, info in enumerate(infos):
        if max(info.compress_size, info.file_size, info.header_offset) >= 0x7FFFFFFF:
            continue
        raw = info.orig_filename
        name = binascii.hexlify(raw.encode('ascii')).decode() if raw and all(
            0x20 <= ord(c) < 0x7F for c in raw) and len(raw) < 200 else '-'
        local = data[info.header_offset:info.header_offset + 30]
        times = ['-', '-', '-']
        if len(local) == 30 and local[:4] == b'PK\x03\x04':
            name_size, extra_size = struct.unpack('<HH', local[26:30])
            start = info.header_offset + 30 + name_size
            extra = data[start:start + extra_size]
            if len(extra) == extra_size and extra_size <= 1024:
                dos = dos_time_text(info)
                times = ['u%d' % t if t is not None else (dos or '-') for t in ut_times(extra)]
        content = '-'
        if info.file_size <= 1000000 and not info.flag_bits & 1:
            try:
                read = archive.read(info)
                content = '%d:%d' % (len(read), zlib.crc32(read) & 0xFFFFFFFF)
            except Exception:
                pass
        lines.append('%d %s %d %d %s %s %s %s' % (index, name, info.compress_size, info.file_size, times[0],
                                                  times[1], times[2], content))
    return '\n'.join(lines) + '\n'


# ---------------------------------------------------------------- targets

UPD_SKIN = ['src:skins/update/*.xml', 'src:skins/updtest/*.xml', 'src:skins/updtest/loops/*.xml']
UI_SKIN = ['src:skins/main/xml/*.xml', 'src:skins/setup/xml/*.xml', 'src:skins/test/xml/*.xml']

# exe, seed globs, mutators with weights, resources copied for the harness, and the reference
# whose result the harness compares with the reader's (None: faults, hangs and heap damage only)
TARGETS = {
    'updui-markup': ('upd', UPD_SKIN, {'zzuf': 5, 'markup': 4, 'markup+zzuf': 1}, [], markup_reference),
    'updui-skin': ('upd', UPD_SKIN, {'markup': 7, 'zzuf': 2, 'markup+zzuf': 1}, ['build:updater/update_skin.zip'],
                   None),
    'updui-zip': ('upd', ['build:updater/update_skin.zip', 'build:tests/updtest.zip'], {'zzuf': 2, 'zip': 3, 'zip+zzuf': 1},
                  ['build:updater/update_skin.zip'], zip_reference),
    'updui-imagedesc': ('upd', ['src:tests/fuzz/seeds/imagedesc/*'], {'desc': 6, 'zzuf': 2, 'desc+zzuf': 1},
                        ['build:updater/update_skin.zip'], None),
    'updui-text': ('upd', ['src:tests/fuzz/seeds/text/*'], {'text': 6, 'zzuf': 3}, ['build:updater/update_skin.zip'],
                   None),
    'updater-list': ('upd', ['src:tests/fuzz/seeds/list/*'],
                     {'json': 5, 'nest': 3, 'zzuf': 2, 'json+zzuf': 1, 'json+nest': 1}, [], None),
    'updater-manifest': ('upd', ['src:tests/fuzz/seeds/manifest/*'], {'ini': 6, 'zzuf': 3}, [], None),
    'updater-cfg': ('upd', ['gen:resume'], {'resume': 6, 'zzuf': 3, 'cut': 1}, [], None),
    'updater-record': ('upd', ['src:tests/fuzz/seeds/record/*'], {'ini': 6, 'zzuf': 3}, [], None),
    'ui-markup': ('ui', UI_SKIN, {'zzuf': 5, 'markup': 4, 'markup+zzuf': 1}, [], markup_reference),
    'ui-skin': ('ui', UI_SKIN, {'markup': 7, 'zzuf': 2, 'markup+zzuf': 1}, ['build:bin/skin/skin.sk'], None),
    'ui-imagedesc': ('ui', ['src:tests/fuzz/seeds/imagedesc/*'], {'desc': 6, 'zzuf': 2, 'desc+zzuf': 1},
                     ['build:bin/skin/skin.sk'], None),
    'ui-text': ('ui', ['src:tests/fuzz/seeds/text/*'], {'text': 6, 'zzuf': 3}, ['build:bin/skin/skin.sk'], None),
    'shell-pagecmd': ('ui', ['src:tests/fuzz/seeds/pagecmd/*'],
                      {'json': 5, 'nest': 3, 'zzuf': 2, 'json+zzuf': 1, 'json+nest': 1}, [], None),
}

MUTATORS = {
    'markup': mutate_markup,
    'text': mutate_text,
    'desc': mutate_description,
    'json': mutate_json,
    'nest': nest_json,
    'ini': mutate_ini,
    'resume': mutate_resume,
    'cut': truncate,
    'zip': mutate_zip,
}


class Paths:
    def __init__(self, args):
        self.source = os.path.abspath(args.source or os.environ.get('LUMORA_SRC') or
                                      os.path.join(os.path.dirname(__file__), '..', '..'))
        self.build = os.path.abspath(args.build or os.environ.get('LUMORA_BUILD') or
                                     os.path.join(self.source, 'build', 'out'))
        self.wine = args.wine or os.environ.get('LUMORA_WINE') or 'wine'

    def resolve(self, spec):
        kind, pattern = spec.split(':', 1)
        if kind == 'gen':
            return []
        root = self.source if kind == 'src' else self.build
        return sorted(glob.glob(os.path.join(root, pattern)))

    def harness(self, exe):
        return os.path.join(self.build, 'tests', 'fuzz_%s.exe' % exe)


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def load_seeds(paths, target):
    seeds = []
    for spec in TARGETS[target][1]:
        if spec == 'gen:resume':
            seeds += sorted(RESUME_SEEDS.items())
        for path in paths.resolve(spec):
            with open(path, 'rb') as f:
                seeds.append((os.path.relpath(path, paths.source), f.read()))
    if not seeds:
        sys.exit('no seeds for %s: is the build tree complete?' % target)
    return seeds


def zzuf(data, seed, ratio):
    if not data:
        return data
    done = subprocess.run(['zzuf', '-s', str(seed), '-r', str(ratio)], input=data, stdout=subprocess.PIPE,
                          check=True)
    return done.stdout


def make_batch(target, seeds, batch_seed, count):
    """Inputs of one batch and a line per input saying how it was made."""
    rng = random.Random(batch_seed)
    weights = TARGETS[target][2]
    kinds = [k for k, w in weights.items() for _ in range(w)]
    ratio = rng.choice([0.0005, 0.002, 0.004, 0.01, 0.03])
    items = []
    for _ in range(count):
        name, data = rng.choice(seeds)
        kind = rng.choice(kinds)
        for step in kind.split('+'):
            if step in MUTATORS:
                data = MUTATORS[step](data, rng)
        # The programs read no markup or list larger than this; repeated mutations could
        # otherwise build inputs of gigabytes.
        items.append([data[:MAX_INPUT], kind, name])
    # one zzuf run for every input that asks for byte mutations, laid end to end
    fuzzed = [i for i, item in enumerate(items) if 'zzuf' in item[1]]
    stream = zzuf(b''.join(items[i][0] for i in fuzzed), batch_seed, ratio)
    pos = 0
    for i in fuzzed:
        n = len(items[i][0])
        items[i][0] = stream[pos:pos + n]
        pos += n
    notes = ['%s seed=%s kind=%s zzuf-ratio=%s batch-seed=%d' % ('%07d.in' % i, item[2], item[1], ratio, batch_seed)
             for i, item in enumerate(items)]
    return [item[0] for item in items], notes


def references(target, inputs):
    """The expected result of each input where the target has a reference reader, else None."""
    reference = TARGETS[target][4]
    return [reference(data) if reference else None for data in inputs]


def write_batch(folder, inputs, notes, expected=None):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for i, data in enumerate(inputs):
        with open(os.path.join(folder, '%07d.in' % i), 'wb') as f:
            f.write(data)
        if expected and expected[i] is not None:
            with open(os.path.join(folder, '%07d.ref' % i), 'w', encoding='utf-8', newline='\n',
                      errors='surrogatepass') as f:
                f.write(expected[i])
    with open(os.path.join(folder, 'inputs.txt'), 'w') as f:
        f.write('\n'.join(notes) + '\n')


def run_harness(paths, target, folder, failures, resources, limit_ms, first):
    exe = paths.harness(TARGETS[target][0])
    cmd = [paths.wine, exe, target, windows_path(folder), windows_path(failures), str(limit_ms), str(first),
           windows_path(resources)]
    with tempfile.TemporaryFile() as log:
        # output through a file: Wine's helper processes may keep a pipe open
        rc = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.seek(0)
        out = log.read().decode('utf-8', 'replace')
    return rc, out


def copy_resources(paths, target, work):
    folder = os.path.join(work, 'res')
    os.makedirs(folder, exist_ok=True)
    for spec in TARGETS[target][3]:
        found = paths.resolve(spec)
        if not found:
            sys.exit('missing resource %s' % spec)
        shutil.copy(found[0], folder)
    return folder


def fuzz_folder(paths, target, folder, failures, resources, limit_ms, count):
    """Runs every input of a folder, restarting after each failure. Returns the failure lines."""
    first, failed = 0, []
    while first < count:
        rc, out = run_harness(paths, target, folder, failures, resources, limit_ms, first)
        fail = [line for line in out.splitlines() if line.startswith('FAIL ')]
        if rc == 0 and not fail:
            break
        if not fail:
            failed.append('FAIL %s: harness ended with %d: %s' % (target, rc, out.strip()[-500:]))
            break
        failed.append(fail[0])
        name = fail[0].split()[2].rstrip(':')
        first = int(name.split('.')[0]) + 1
    return failed


def command_run(args):
    paths = Paths(args)
    target = args.target
    seeds = load_seeds(paths, target)
    work = args.work or tempfile.mkdtemp(prefix='lumora_fuzz_')
    failures = os.path.join(work, 'failures')
    os.makedirs(failures, exist_ok=True)
    resources = copy_resources(paths, target, work)
    done, failed, started, checked = 0, [], time.time(), 0
    batch = 0
    while done < args.count:
        count = min(args.batch, args.count - done)
        folder = os.path.join(work, 'batch')
        inputs, notes = make_batch(target, seeds, args.seed + batch, count)
        expected = references(target, inputs)
        compared = sum(1 for e in expected if e is not None)
        write_batch(folder, inputs, notes, expected)
        found = fuzz_folder(paths, target, folder, failures, resources, args.limit_ms, count)
        for line in found:
            name = line.split()[2].rstrip(':') if line.split()[2].endswith('.in:') else ''
            note = [n for n in notes if n.startswith(name + ' ')] if name else []
            print(line + (' [' + note[0] + ']' if note else ''))
            if note:
                with open(os.path.join(failures, '%s-%s.how.txt' % (target, name)), 'w') as f:
                    f.write(note[0] + '\n')
        failed += found
        done += count
        checked += compared
        batch += 1
        if args.verbose:
            print('%s: %d inputs, %d failures, %.0f s' % (target, done, len(failed), time.time() - started))
        sys.stdout.flush()
    print('%s: %d inputs from seed %d (%d with a reference result), %d failures, %.0f s, failing inputs in %s' %
          (target, done, args.seed, checked, len(failed), time.time() - started, failures))
    if not args.work and not failed:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


def command_replay(args):
    paths = Paths(args)
    work = tempfile.mkdtemp(prefix='lumora_fuzz_replay_')
    folder = os.path.join(work, 'batch')
    os.makedirs(folder)
    for i, path in enumerate(args.files):
        shutil.copy(path, os.path.join(folder, '%07d.in' % i))
        with open(path, 'rb') as f:
            expected = references(args.target, [f.read()])[0]
        if expected is not None:
            with open(os.path.join(folder, '%07d.ref' % i), 'w', encoding='utf-8', newline='\n',
                      errors='surrogatepass') as f:
                f.write(expected)
    resources = copy_resources(paths, args.target, work)
    found = fuzz_folder(paths, args.target, folder, os.path.join(work, 'failures'), resources, args.limit_ms,
                        len(args.files))
    for line in found:
        print(line)
    print('%d of %d inputs failed' % (len(found), len(args.files)))
    return 1 if found else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--source')
    parser.add_argument('--build')
    parser.add_argument('--wine')
    parser.add_argument('--limit-ms', type=int, default=10000, help='time limit per input')
    sub = parser.add_subparsers(dest='command', required=True)
    run = sub.add_parser('run')
    run.add_argument('--target', required=True, choices=sorted(TARGETS))
    run.add_argument('--count', type=int, default=300)
    run.add_argument('--seed', type=int, default=1)
    run.add_argument('--batch', type=int, default=2000)
    run.add_argument('--work', help='keep batches and failures here')
    run.add_argument('--verbose', action='store_true')
    replay = sub.add_parser('replay')
    replay.add_argument('--target', required=True, choices=sorted(TARGETS))
    replay.add_argument('files', nargs='+')
    sub.add_parser('list')
    args = parser.parse_args()
    if args.command == 'list':
        print('\n'.join(sorted(TARGETS)))
        return 0
    return command_run(args) if args.command == 'run' else command_replay(args)


if __name__ == '__main__':
    sys.exit(main())
