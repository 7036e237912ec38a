#!/usr/bin/python3
# Writes the .xls fixtures with formula cells, booleans and error cells of the Excel reader
# tests. No writer library stores a formula's result the way Excel does, so this script writes
# the BIFF8 records and the compound file around them itself (standard library only). Run it
# in this folder once; the .xls files are committed so the tests need no writer.
#
#   formulas.xls          two sheets: formulas whose stored results are a number, a text, a
#                         boolean, an error, an empty text and a date; plain booleans and a
#                         plain error cell; the workbook stream in normal sectors
#   formulas_small.xls    one small sheet whose workbook stream lives in the mini stream
#   formula_no_text.xls   a formula whose text result has no STRING record after it (a
#                         workbook whose result cannot be read)
import struct


def rec(rtype, data=b''):
    return struct.pack('<HH', rtype, len(data)) + data


def xl_string(s):  # XLUnicodeString: 16-bit length, UTF-16 characters
    return struct.pack('<HB', len(s), 1) + s.encode('utf-16-le')


def short_string(s):  # ShortXLUnicodeString: 8-bit length
    return struct.pack('<BB', len(s), 1) + s.encode('utf-16-le')


def bof(kind):
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def font():
    return rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + short_string('Arial'))


def xf(fmt, style):
    return rec(0x00E0, struct.pack('<HHH', 0, fmt, 0xFFF5 if style else 0x0001) + bytes(14))


GENERAL, DATE = 15, 16  # cell XF indexes written below


def formula(row, col, xfi, result, tokens=struct.pack('<Bd', 0x1F, 1.0)):
    return rec(0x0006, struct.pack('<HHH', row, col, xfi) + result + struct.pack('<HIH', 0, 0, len(tokens)) + tokens)


def special(kind, value=0):  # a formula result that is not a number: 0 text, 1 boolean, 2 error, 3 empty
    return struct.pack('<BBBBBBH', kind, 0, value, 0, 0, 0, 0xFFFF)


def sheet_body(cells, strings):
    rows = max(c[0] for c in cells) + 1
    cols = max(c[1] for c in cells) + 1
    out = bof(0x10) + rec(0x0200, struct.pack('<IIHHH', 0, rows, 0, cols, 0))
    for cell in cells:
        row, col, kind, value = cell[:4]
        xfi = cell[4] if len(cell) > 4 else GENERAL
        if kind == 'text':
            if value not in strings:
                strings.append(value)
            out += rec(0x00FD, struct.pack('<HHHI', row, col, xfi, strings.index(value)))
        elif kind == 'number':
            out += rec(0x0203, struct.pack('<HHHd', row, col, xfi, value))
        elif kind == 'bool':
            out += rec(0x0205, struct.pack('<HHHBB', row, col, xfi, 1 if value else 0, 0))
        elif kind == 'error':
            out += rec(0x0205, struct.pack('<HHHBB', row, col, xfi, value, 1))
        elif kind == '=number':
            out += formula(row, col, xfi, struct.pack('<d', value))
        elif kind == '=text':
            out += formula(row, col, xfi, special(0)) + rec(0x0207, xl_string(value))
        elif kind == '=text-lost':
            out += formula(row, col, xfi, special(0))
        elif kind == '=bool':
            out += formula(row, col, xfi, special(1, 1 if value else 0))
        elif kind == '=error':
            out += formula(row, col, xfi, special(2, value))
        elif kind == '=empty':
            out += formula(row, col, xfi, special(3))
    return out + rec(0x000A)


def workbook(sheets):
    strings = []
    bodies = [sheet_body(cells, strings) for _, cells in sheets]
    head = bof(0x0005) + rec(0x0042, struct.pack('<H', 1200))
    head += b''.join(font() for _ in range(5))
    head += b''.join(xf(0, True) for _ in range(15)) + xf(0, False) + xf(14, False)
    tail = rec(0x00FC, struct.pack('<II', len(strings), len(strings)) + b''.join(xl_string(s) for s in strings))
    tail += rec(0x000A)
    offset = len(head) + sum(4 + 6 + 2 + 2 * len(name) for name, _ in sheets) + len(tail)
    bound = b''
    for (name, _), body in zip(sheets, bodies):
        bound += rec(0x0085, struct.pack('<IBB', offset, 0, 0) + short_string(name))
        offset += len(body)
    return head + bound + tail + b''.join(bodies)


FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD


def dir_entry(name, kind, child, start, size):
    n = name.encode('utf-16-le') + b'\0\0' if name else b''
    return (n.ljust(64, b'\0') + struct.pack('<HBBIII', len(n), kind, 1, FREE, FREE, child) + bytes(16) +
            struct.pack('<I', 0) + bytes(16) + struct.pack('<IQ', start, size))


def compound_file(stream, mini=False):
    """A compound file holding `stream` as "Workbook": in 512-byte sectors (padded to 4096 bytes,
    as Excel does), or in 64-byte mini sectors when `mini` and it is short enough."""
    fat = [FATSECT]
    sectors = []
    def chain(count):
        first = len(fat)
        fat.extend(first + i + 1 for i in range(count - 1))
        fat.append(END)
        return first
    if mini:
        assert len(stream) < 4096
        size = len(stream)
        minis = (size + 63) // 64
        minifat = [i + 1 for i in range(minis - 1)] + [END]
        minifat += [FREE] * (128 - len(minifat))
        minifat_sector = chain(1)
        sectors.append(struct.pack('<128I', *minifat))
        container = stream.ljust(minis * 64, b'\0')
        container += bytes((-len(container)) % 512)
        root_start = chain(len(container) // 512)
        sectors += [container[i:i + 512] for i in range(0, len(container), 512)]
        root = dir_entry('Root Entry', 5, 1, root_start, minis * 64)
        book = dir_entry('Workbook', 2, FREE, 0, size)
    else:
        stream = stream.ljust(4096, b'\0')
        size = len(stream)
        stream += bytes((-len(stream)) % 512)
        start = chain(len(stream) // 512)
        sectors += [stream[i:i + 512] for i in range(0, len(stream), 512)]
        minifat_sector, root = END, dir_entry('Root Entry', 5, 1, END, 0)
        book = dir_entry('Workbook', 2, FREE, start, size)
    dir_sector = chain(1)
    sectors.append(root + book + dir_entry('', 0, FREE, 0, 0) * 2)
    assert len(fat) <= 128
    fat += [FREE] * (128 - len(fat))
    header = (bytes.fromhex('D0CF11E0A1B11AE1') + bytes(16) + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + bytes(6) +
              struct.pack('<IIIIIIIII', 0, 1, dir_sector, 0, 4096, minifat_sector, 1 if mini else 0, END, 0) +
              struct.pack('<I', 0) + struct.pack('<I', FREE) * 108)
    return header + struct.pack('<128I', *fat) + b''.join(sectors)


prices = [
    (0, 0, 'text', '商品名称'), (0, 1, 'text', '单价'), (0, 2, 'text', '在售'), (0, 3, 'text', '备注'),
    (0, 4, 'text', '日期'),
    (1, 0, 'text', '键盘'), (1, 1, '=number', 35.5), (1, 2, 'bool', True), (1, 3, '=empty', 0),
    (1, 4, '=number', 45366, DATE),
    (2, 0, '=text', '鼠标'), (2, 1, '=number', 12), (2, 2, 'bool', False), (2, 3, '=bool', True),
    (3, 0, 'text', '显示器'), (3, 1, '=error', 0x07), (3, 2, '=bool', False), (3, 3, 'error', 0x2A),
    (3, 4, 'number', 0.25),
]
second = [(0, 0, 'text', 'x'), (3, 2, '=number', 7)]
with open('formulas.xls', 'wb') as f:
    f.write(compound_file(workbook([('价格', prices), ('Sheet2', second)])))
with open('formulas_small.xls', 'wb') as f:
    f.write(compound_file(workbook([('小', [(0, 0, 'text', '数量'), (1, 0, '=number', 2.5), (2, 0, 'bool', True)])]),
                          mini=True))
with open('formula_no_text.xls', 'wb') as f:
    f.write(compound_file(workbook([('Sheet1', [(0, 0, 'text', '名称'), (1, 0, 'text', '键盘'),
                                                (5, 27, '=text-lost', '')])])))
