#!/usr/bin/env python3
"""Builds and reads DTS shape files and DSQ sequence files, independently of the engine's reader.

    dtsfix.py build DESC.json VERSION OUT.dts   write the shape described by DESC as a DTS file of VERSION
    dtsfix.py dump FILE.dts                      read a DTS file and print what a reader must hold
    dtsfix.py dsq DESC.json VERSION OUT.dsq      write the sequences described by DESC as a DSQ file

Versions 19 to 26 and 28 are written; every version from 19 to 28 except 27 is read. The dump is the
shape as a reader holds it after loading: old versions converted (node states, skins, packed imposter
settings, 16-bit primitives), primitives packed the way meshes pack them, packed vertex data unpacked.
It is printed as one JSON object, one key a line, floats as "%.9g" of their 32-bit value, so that the
engine's own dump of the same file can be compared with it text for text.

The format, as this tool writes and reads it: a 16-byte header (version word with the exporter
version in its high half, the size T of the body in words, the start of the 16-bit stream and of the
byte stream in words), the body of three parallel streams (32-bit words, 16-bit values, bytes, each
padded to a whole word), the sequence records and the material list. Checkpoints stand at the same
place in all three streams.

The shape description (DESC) is a JSON object; names are given as texts and gathered into the name
table in the order they first appear (nodes, objects, details, sequences).
"""

import json
import struct
import sys

NORMALS_FIRST = [(0.565061, -0.270644, -0.779396), (-0.309804, -0.731114, 0.60786), (-0.867412, 0.472957, 0.154619)]

FLAG_UV2 = 1 << 26
FLAG_COLORS = 1 << 27
STRIP = 0x40000000


def f32(value):
    return struct.unpack('<f', struct.pack('<f', value))[0]


def s32(value):
    value &= 0xFFFFFFFF
    return value - (1 << 32) if value & 0x80000000 else value


def s16(value):
    value &= 0xFFFF
    return value - (1 << 16) if value & 0x8000 else value


# --- writing ------------------------------------------------------------------------------------------------


class Streams:
    """The three parallel streams being written."""

    def __init__(self):
        self.words = bytearray()
        self.halves = bytearray()
        self.bytes = bytearray()
        self.checkpoints = 0

    def w(self, value):
        self.words += struct.pack('<I', value & 0xFFFFFFFF)

    def wpoints(self, points):
        """Every coordinate of every point, as 32-bit floats."""
        for point in points:
            for c in point:
                self.wf(c)

    def wf(self, value):
        self.words += struct.pack('<f', value)

    def h(self, value):
        self.halves += struct.pack('<H', value & 0xFFFF)

    def b(self, value):
        self.bytes += struct.pack('<B', value & 0xFF)

    def checkpoint(self):
        self.w(self.checkpoints)
        self.h(self.checkpoints)
        self.b(self.checkpoints)
        self.checkpoints += 1

    def body(self):
        halves = bytes(self.halves) + (b'\0\0' if len(self.halves) % 4 else b'')
        rest = bytes(self.bytes) + b'\0' * ((4 - len(self.bytes) % 4) % 4)
        start16 = len(self.words) // 4
        start8 = start16 + len(halves) // 4
        return bytes(self.words) + halves + rest, start16, start8


class Names:
    def __init__(self):
        self.table = []

    def index(self, name):
        if name is None:
            return -1
        for i, existing in enumerate(self.table):
            if existing.lower() == name.lower():
                return i
        self.table.append(name)
        return len(self.table) - 1


def bit_words(indices):
    words = [0] * 64
    for i in indices:
        words[i // 32] |= 1 << (i % 32)
    count = 0
    for i, word in enumerate(words):
        if word:
            count = i + 1
    return words[:count]


def pack_bits(out, indices):
    words = bit_words(indices)
    out += struct.pack('<II', 0, len(words))
    for word in words:
        out += struct.pack('<I', word)


def write_sequence(out, seq, version, names, name_index=True):
    if name_index:
        out += struct.pack('<i', names.index(seq.get('name')))
    flags = seq.get('flags', 0)
    if version >= 22:
        out += struct.pack('<I', flags)
    out += struct.pack('<i', seq.get('numKeyframes', 0))
    out += struct.pack('<f', seq.get('duration', 0.0))
    if version < 22:
        out += struct.pack('<BBB', 1 if flags & 0x08 else 0, 1 if flags & 0x10 else 0, 1 if flags & 0x20 else 0)
    out += struct.pack('<iii', seq.get('priority', 0), seq['fileFirstGroundFrame'], seq.get('numGroundFrames', 0))
    out += struct.pack('<i', seq['fileBaseRotation'])
    if version >= 22:
        out += struct.pack('<ii', seq.get('baseTranslation', 0), seq.get('baseScale', 0))
    out += struct.pack('<ii', seq['fileBaseObjectState'], 0)
    out += struct.pack('<ii', seq.get('firstTrigger', 0), seq.get('numTriggers', 0))
    out += struct.pack('<f', seq.get('startTime', 0.0))
    pack_bits(out, seq.get('rotationMatters', []))
    if version >= 22:
        pack_bits(out, seq.get('translationMatters', []))
        pack_bits(out, seq.get('scaleMatters', []))
    pack_bits(out, [])
    pack_bits(out, [])
    pack_bits(out, seq.get('visMatters', []))
    pack_bits(out, seq.get('frameMatters', []))
    pack_bits(out, seq.get('matFrameMatters', []))


def write_mesh(s, mesh, version):
    kind = mesh['type']
    s.checkpoint()
    s.w(mesh.get('frameCount', 1))
    s.w(mesh.get('matFrameCount', 1))
    parent = mesh.get('parent', -1)
    s.w(parent)
    for value in mesh.get('bounds', [0] * 6) + mesh.get('center', [0] * 3):
        s.wf(value)
    s.w(int(mesh.get('radius', 0.0)))
    if version >= 27:
        s.w(0)
        s.w(0)
        s.w(0)
    own = parent < 0
    positions = mesh.get('positions', [])
    s.w(len(positions))
    if own:
        s.wpoints(positions)
    uvs = mesh.get('uvs', [])
    s.w(len(uvs))
    if own:
        s.wpoints(uvs)
    if version >= 26:
        uvs2 = mesh.get('uvs2', [])
        s.w(len(uvs2))
        if own:
            s.wpoints(uvs2)
        colors = mesh.get('colors', [])
        s.w(len(colors))
        if own:
            for c in colors:
                s.w(c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24))
    if own:
        s.wpoints(mesh.get('normals', []))
        if version >= 22:
            for _ in positions:
                s.b(0)
    prims = mesh.get('primitives', [])
    indices = mesh.get('indices', [])
    s.w(len(prims))
    if version >= 26:
        for p in prims:
            s.w(p[0])
            s.w(p[1])
            s.w(p[2])
        s.w(len(indices))
        for i in indices:
            s.w(i)
    else:
        for p in prims:
            s.h(p[0])
            s.h(p[1])
        for p in prims:
            s.w(p[2])
        s.w(len(indices))
        for i in indices:
            s.h(i)
    s.w(0)
    s.w(mesh.get('vertsPerFrame', len(positions)))
    s.w(mesh.get('flags', 0) | kind)
    s.checkpoint()
    if kind == 1:
        write_skin_part(s, mesh, version, own)
    elif kind == 3:
        sorted_part = mesh.get('sorted', {})
        clusters = sorted_part.get('clusters', [])
        s.w(len(clusters))
        for cluster in clusters:
            for word in cluster:
                s.w(word)
        for key in ('list1', 'list2', 'list3', 'list4'):
            values = sorted_part.get(key, [])
            s.w(len(values))
            for value in values:
                s.w(value)
        s.w(1 if sorted_part.get('depth', False) else 0)
        s.checkpoint()


def write_skin_part(s, mesh, version, own):
    skin = mesh['skin']
    if version >= 27:
        s.w(skin.get('maxInfluences', -1))
    else:
        positions = mesh.get('positions', [])
        s.w(len(positions))
        if own:
            s.wpoints(positions)
            s.wpoints(mesh.get('normals', []))
            if version >= 22:
                for _ in positions:
                    s.b(0)
    transforms = skin.get('bindTransforms', [])
    s.w(len(transforms))
    if own:
        for m in transforms:
            for c in m:
                s.wf(c)
    influences = skin.get('influences', [])
    s.w(len(influences))
    if own:
        for v, _, _ in influences:
            s.w(v)
        for _, bone, _ in influences:
            s.w(bone)
        for _, _, weight in influences:
            s.wf(weight)
    bones = skin.get('boneNodes', [])
    s.w(len(bones))
    if own:
        for bone in bones:
            s.w(bone)
    s.checkpoint()


def build(desc, version):
    """The bytes of the DTS file of DESC in VERSION."""
    if version < 19 or version > 28 or version == 27:
        raise ValueError('cannot write version %d' % version)
    names = Names()
    nodes = desc.get('nodes', [])
    objects = [dict(o) for o in desc.get('objects', [])]
    meshes = list(desc.get('meshes', []))
    details = desc.get('details', [])
    sequences = [dict(q) for q in desc.get('sequences', [])]
    object_states = [list(o) for o in desc.get('objectStates', [])]
    subshapes = [list(x) for x in desc.get('subShapes', [])]
    keys = desc.get('keys', {})
    key_rotations = list(keys.get('rotations', []))
    key_translations = list(keys.get('translations', []))
    ground = desc.get('ground', {})
    ground_rotations = ground.get('rotations', [])
    ground_translations = ground.get('translations', [])

    for n in nodes:
        names.index(n.get('name'))
    for o in objects:
        names.index(o.get('name'))
    for d in details:
        names.index(d.get('name'))
    for q in sequences:
        names.index(q.get('name'))
    for name in desc.get('extraNames', []):
        names.index(name)

    # Skins of files before version 23 are a list of their own; the description's last object, when its
    # meshes are skins, becomes that list (one skin per detail level).
    skins = []
    detail_first_skin = [0] * len(details)
    detail_skin_count = [0] * len(details)
    if version < 23 and objects and objects[-1].get('node', -1) < 0 and any(
            m and m['type'] == 1 for m in meshes[objects[-1]['firstMesh']:objects[-1]['firstMesh'] + objects[-1]['meshCount']]):
        skin_object = objects.pop()
        first = skin_object['firstMesh']
        skin_meshes = meshes[first:first + skin_object['meshCount']]
        meshes = meshes[:first] + meshes[first + skin_object['meshCount']:]
        object_states.pop(len(objects))
        for d in range(len(details)):
            detail_first_skin[d] = len(skins)
            if d < len(skin_meshes) and skin_meshes[d]:
                skins.append(skin_meshes[d])
                detail_skin_count[d] = 1
        if len(subshapes) == 1:
            subshapes[0][3] -= 1
        for q in sequences:
            q['baseObjectState'] = q.get('baseObjectState', 0) - 1

    for q in sequences:
        q['fileBaseRotation'] = q.get('baseRotation', 0)
        q['fileFirstGroundFrame'] = q.get('firstGroundFrame', 0)
        q['fileBaseObjectState'] = q.get('baseObjectState', 0)
        # Versions 22 and 23 have no place for ground frames.
        if 22 <= version < 24:
            q['numGroundFrames'] = 0
            q['fileFirstGroundFrame'] = 0

    # Before version 22 node rotations and translations are one list of node states, the root pose
    # first, with the ground frames among the keys.
    if version < 22:
        if keys.get('uniformScales') or keys.get('alignedScales') or keys.get('arbitraryFactors'):
            raise ValueError('versions before 22 have no scale keys')
        while len(key_rotations) < len(key_translations):
            key_rotations.append([0, 0, 0, 32767])
        while len(key_translations) < len(key_rotations):
            key_translations.append([0.0, 0.0, 0.0])
        for q in sequences:
            if q.get('translationMatters', []) != q.get('rotationMatters', []) or \
                    q.get('baseTranslation', 0) != q.get('baseRotation', 0):
                raise ValueError('versions before 22 keep translations beside rotations')
            q['fileBaseRotation'] = q.get('baseRotation', 0) + len(nodes)
            frames = q.get('numGroundFrames', 0)
            first = q.get('firstGroundFrame', 0)
            q['fileFirstGroundFrame'] = len(nodes) + len(key_rotations)
            key_rotations.extend(ground_rotations[first:first + frames])
            key_translations.extend(ground_translations[first:first + frames])

    s = Streams()
    s.w(len(nodes))
    s.w(len(objects))
    s.w(0)
    s.w(len(subshapes))
    s.w(0)
    if version >= 22:
        s.w(len(key_rotations))
        s.w(len(key_translations))
        s.w(len(keys.get('uniformScales', [])))
        s.w(len(keys.get('alignedScales', [])))
        s.w(len(keys.get('arbitraryFactors', [])))
    else:
        s.w(len(nodes) + len(key_rotations))
    if version >= 24:
        s.w(len(ground_translations))
    s.w(len(object_states))
    s.w(0)
    s.w(len(desc.get('triggers', [])))
    s.w(len(details))
    s.w(len(meshes))
    if version < 23:
        s.w(len(skins))
    s.w(len(names.table))
    sizes = [d.get('size', 0.0) for d in details if d.get('size', 0.0) >= 0]
    s.w(int(min(sizes)) if sizes else 0)
    s.w(0)
    s.checkpoint()

    s.wf(desc.get('radius', 0.0))
    s.wf(desc.get('auxRadius', 0.0))
    for value in desc.get('center', [0, 0, 0]) + desc.get('bounds', [0] * 6):
        s.wf(value)
    s.checkpoint()
    for n in nodes:
        for value in (names.index(n.get('name')), n.get('parent', -1), -1, -1, -1):
            s.w(value)
    s.checkpoint()
    for o in objects:
        for value in (names.index(o.get('name')), o.get('meshCount', 0), o.get('firstMesh', 0), o.get('node', -1), -1, 0):
            s.w(value)
    s.checkpoint()
    s.checkpoint()
    s.checkpoint()
    for part in (0, 2, None):
        for x in subshapes:
            s.w(x[part] if part is not None else 0)
    s.checkpoint()
    for part in (1, 3, None):
        for x in subshapes:
            s.w(x[part] if part is not None else 0)
    s.checkpoint()
    root = desc.get('rootPose', {})
    for q in root.get('rotations', []):
        for c in q:
            s.h(c)
    s.wpoints(root.get('translations', []))
    s.wpoints(key_translations)
    for q in key_rotations:
        for c in q:
            s.h(c)
    s.checkpoint()
    if version >= 22:
        for value in keys.get('uniformScales', []):
            s.wf(value)
        s.wpoints(keys.get('alignedScales', []) + keys.get('arbitraryFactors', []))
        for q in keys.get('arbitraryRotations', []):
            for c in q:
                s.h(c)
        s.checkpoint()
    if version >= 24:
        s.wpoints(ground_translations)
        for q in ground_rotations:
            for c in q:
                s.h(c)
        s.checkpoint()
    for state in object_states:
        s.wf(state[0])
        s.w(state[1])
        s.w(state[2])
    s.checkpoint()
    s.checkpoint()
    for t in desc.get('triggers', []):
        s.w(t[0])
        s.wf(t[1])
    s.checkpoint()
    for d in details:
        sub = d.get('subShape', 0)
        object_detail = d.get('objectDetail', 0)
        if version < 26 and sub < 0:
            object_detail = s32((d.get('equatorSteps', 0) & 0x7F) | ((d.get('polarSteps', 0) & 0x3F) << 7) |
                                ((d.get('polarAngleCode', 0) & 0x3F) << 13) | ((d.get('imposterDetail', 0) & 0xF) << 19) |
                                ((d.get('imposterDimension', 0) & 0xFF) << 23) | ((d.get('includePoles', 0) & 1) << 31))
        s.w(names.index(d.get('name')))
        s.w(sub)
        s.w(object_detail)
        s.wf(d.get('size', 0.0))
        s.wf(d.get('errorValue', -1.0))
        s.wf(d.get('maxErrorValue', -1.0))
        s.w(0)
        if version >= 26:
            for key in ('imposterDimension', 'imposterDetail', 'equatorSteps', 'polarSteps'):
                s.w(d.get(key, 0))
            s.wf(d.get('polarAngle', 0.0))
            s.w(d.get('includePoles', 0))
    s.checkpoint()
    if version >= 27:
        for value in (-1, -1, -1, 0, -1):
            s.h(value)
        s.w(0)
    for mesh in meshes:
        if mesh is None:
            s.w(4)
            continue
        s.w(mesh['type'])
        write_mesh(s, mesh, version)
    s.checkpoint()
    for name in names.table:
        s.bytes += name.encode() + b'\0'
    s.checkpoint()
    if version < 23:
        for value in detail_first_skin + detail_skin_count:
            s.w(value)
        s.checkpoint()
        for skin in skins:
            write_mesh(s, skin, version)
        s.checkpoint()

    body, start16, start8 = s.body()
    out = bytearray(struct.pack('<IIII', version | ((desc.get('exporterVersion', 0) & 0xFFFF) << 16),
                                len(body) // 4, start16, start8))
    out += body
    out += struct.pack('<I', len(sequences))
    for q in sequences:
        write_sequence(out, q, version, names)
    materials = desc.get('materials', [])
    out += struct.pack('<BI', 1, len(materials))
    for m in materials:
        encoded = m['name'].encode()
        out += struct.pack('<B', len(encoded)) + encoded
    for key, default in (('flags', 3), ('companion1', None), ('companion2', -1), ('companion3', -1)):
        for i, m in enumerate(materials):
            out += struct.pack('<i', m.get(key, i if default is None else default))
    if version == 25:
        for _ in materials:
            out += struct.pack('<i', -1)
    for m in materials:
        out += struct.pack('<f', m.get('factorA', 1.0))
    if version >= 21:
        for m in materials:
            out += struct.pack('<f', m.get('factorB', 1.0))
    return bytes(out)


# --- reading ------------------------------------------------------------------------------------------------


class Reader:
    """Cursors over the three streams of a body."""

    def __init__(self, body, start16, start8):
        self.body = body
        self.p32 = 0
        self.p16 = start16 * 4
        self.p8 = start8 * 4

    def w(self):
        value = struct.unpack_from('<I', self.body, self.p32)[0]
        self.p32 += 4
        return value

    def i(self):
        return s32(self.w())

    def f(self):
        value = struct.unpack_from('<f', self.body, self.p32)[0]
        self.p32 += 4
        return value

    def h(self):
        value = struct.unpack_from('<H', self.body, self.p16)[0]
        self.p16 += 2
        return value

    def b(self):
        value = self.body[self.p8]
        self.p8 += 1
        return value

    def checkpoint(self):
        self.w()
        self.h()
        self.b()

    def floats(self, count):
        return [self.f() for _ in range(count)]

    def quat(self):
        return [s16(self.h()) for _ in range(4)]


class ByteReader:
    def __init__(self, data, at=0):
        self.data = data
        self.at = at

    def take(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return values

    def one(self, fmt):
        return self.take(fmt)[0]


def strip_triangles(entries):
    out = []
    for k in range(2, len(entries)):
        if k % 2:
            a, b = entries[k - 1], entries[k - 2]
        else:
            a, b = entries[k - 2], entries[k - 1]
        c = entries[k]
        if a != b and b != c and a != c:
            out += [a, b, c]
    return out


def pack_primitives(prims, indices, join):
    """Groups the primitives by material word and the 65536-vertex window of their first index."""
    out_prims = []
    out = []
    pending = []
    state = {'pendingPrim': None}

    def window(p):
        return indices[p[0]] >> 16 if p[1] and p[0] < len(indices) else 0

    def flush(key):
        if state['pendingPrim'] is None and not pending:
            return
        if state['pendingPrim'] is None:
            out_prims.append([0, 0, key & ~STRIP & 0xFFFFFFFF])
            state['pendingPrim'] = len(out_prims) - 1
        out_prims[state['pendingPrim']][0] = len(out)
        out_prims[state['pendingPrim']][1] = len(pending)
        out.extend(pending)
        del pending[:]
        state['pendingPrim'] = None

    if join:
        current = None
        strip_length = 0
        previous_window = 0
        pending_key = 0
        for p in prims:
            key = p[2]
            w = window(p)
            if current is None or key != out_prims[current][2] or w != previous_window:
                flush(pending_key)
                out_prims.append([len(out), 0, key])
                current = len(out_prims) - 1
                strip_length = 0
            previous_window = w
            entries = indices[p[0]:p[0] + p[1]]
            if key >> 30 == 0:
                whole = len(entries) // 3 * 3
                out.extend(entries[:whole])
                out_prims[current][1] += whole
            elif len(entries) < 3:
                if state['pendingPrim'] is None:
                    out_prims.append([0, 0, key & ~STRIP & 0xFFFFFFFF])
                    state['pendingPrim'] = len(out_prims) - 1
                pending_key = key
                pending.extend(strip_triangles(entries))
            else:
                added = []
                if strip_length > 0:
                    last = out[-1]
                    added = [last, last, entries[0]] if strip_length % 2 else [last, entries[0]]
                added += entries
                out.extend(added)
                out_prims[current][1] += len(added)
                strip_length += len(added)
        flush(pending_key)
        return out_prims, out

    previous_key = 0
    previous_window = 0
    for p in prims:
        key = p[2]
        w = window(p)
        if pending and (key != previous_key or w != previous_window):
            flush(previous_key)
        entries = indices[p[0]:p[0] + p[1]]
        if key >> 30 == 0 or len(entries) >= 3:
            own = entries[:len(entries) // 3 * 3] if key >> 30 == 0 else entries
            out_prims.append([len(out), len(own), key])
            out.extend(own)
        else:
            pending.extend(strip_triangles(entries))
        previous_key = key
        previous_window = w
    flush(previous_key)
    return out_prims, out


def read_mesh(r, kind, version, sharing, index):
    mesh = {'type': kind}
    r.checkpoint()
    mesh['frameCount'] = r.i()
    mesh['matFrameCount'] = r.i()
    parent = r.i()
    mesh['parent'] = parent
    mesh['bounds'] = r.floats(6)
    mesh['center'] = r.floats(3)
    mesh['radius'] = float(r.i())
    vertex_offset = vertex_count = vertex_size = 0
    if version >= 27:
        vertex_offset, vertex_count, vertex_size = r.w(), r.w(), r.w()
    mine = {}
    parent_data = sharing.get(parent, {}) if parent >= 0 else None

    def shared(key, count, per):
        if parent < 0:
            values = [r.floats(per) if per > 1 else r.f() for _ in range(count)]
        else:
            values = parent_data.get(key, [])[:count]
        mine[key] = values
        return values

    def shared_words(key, count):
        if parent < 0:
            values = [r.w() for _ in range(count)]
        else:
            values = parent_data.get(key, [])[:count]
        mine[key] = values
        return values

    count = r.w()
    mesh['positions'] = shared('positions', count, 3)
    uv_count = r.w()
    mesh['uvs'] = shared('uvs', uv_count, 2)
    read_uv2 = read_colors = False
    mesh['uvs2'] = []
    mesh['colors'] = []
    if version >= 26:
        uv2_count = r.w()
        mesh['uvs2'] = shared('uvs2', uv2_count, 2)
        color_count = r.w()
        words = shared_words('colors', color_count)
        mesh['colors'] = [[w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF, w >> 24] for w in words]
        read_uv2 = uv2_count > 0
        read_colors = color_count > 0
    mesh['normals'] = shared('normals', count, 3)
    if version >= 22 and parent < 0:
        for _ in range(count):
            r.b()
    prim_count = r.w()
    prims = []
    if version >= 26:
        for _ in range(prim_count):
            prims.append([r.w(), r.w(), r.w()])
        indices = [r.w() for _ in range(r.w())]
    else:
        starts = [(r.h(), r.h()) for _ in range(prim_count)]
        materials = [r.w() for _ in range(prim_count)]
        prims = [[a, b, m] for (a, b), m in zip(starts, materials)]
        indices = [r.h() for _ in range(r.w())]
    mesh['primitives'], mesh['indices'] = pack_primitives(prims, indices, kind != 3)
    for _ in range(r.w()):
        r.h()
    mesh['vertsPerFrame'] = r.i()
    type_word = r.w() | kind
    if version < 27:
        type_word = (type_word & ~(FLAG_UV2 | FLAG_COLORS)) | (FLAG_UV2 if read_uv2 else 0) | (FLAG_COLORS if read_colors else 0)
    mesh['typeWord'] = type_word
    mesh['packed'] = (vertex_offset, vertex_count, vertex_size)
    r.checkpoint()
    if kind == 1:
        skin = {}
        skin['maxInfluences'] = r.i() if version >= 27 else -1
        if version <= 26:
            bind_count = r.w()
            bind_positions = shared('bindPositions', bind_count, 3)
            bind_normals = shared('bindNormals', bind_count, 3)
            if version >= 22 and parent < 0:
                for _ in range(bind_count):
                    r.b()
            if not mesh['positions']:
                mesh['positions'] = bind_positions
            if not mesh['normals']:
                mesh['normals'] = bind_normals
        transforms = r.w()
        if parent < 0:
            skin['bindTransforms'] = [r.floats(16) for _ in range(transforms)]
        else:
            skin['bindTransforms'] = parent_data.get('bindTransforms', [])[:transforms]
        mine['bindTransforms'] = skin['bindTransforms']
        influences = r.w()
        if parent < 0:
            verts = [r.i() for _ in range(influences)]
            bones = [r.i() for _ in range(influences)]
            weights = r.floats(influences)
            skin['influences'] = [[v, b, w] for v, b, w in zip(verts, bones, weights)]
        else:
            skin['influences'] = parent_data.get('influences', [])[:influences]
        mine['influences'] = skin['influences']
        bone_count = r.w()
        skin['boneNodes'] = shared_words('boneNodes', bone_count)
        skin['boneNodes'] = [s32(b) for b in skin['boneNodes']]
        r.checkpoint()
        mesh['skin'] = skin
    elif kind == 3:
        clusters = [[r.i() for _ in range(8)] for _ in range(r.w())]
        lists = [[r.i() for _ in range(r.w())] for _ in range(4)]
        depth = r.w() != 0
        r.checkpoint()
        mesh['sorted'] = {'clusters': clusters, 'lists': lists, 'depth': depth}
    sharing[index] = mine
    return mesh


def skip_decal(r, version):
    if version < 20:
        r.checkpoint()
        for _ in range(15):
            r.w()
    n = r.w()
    for _ in range(n):
        r.h()
        r.h()
        r.w()
    for _ in range(r.w()):
        r.h()
    if version < 20:
        for _ in range(3):
            r.w()
        r.checkpoint()
    d = r.w()
    for _ in range(d):
        r.w()
    if version >= 19:
        for _ in range(8 * d):
            r.w()
    r.w()
    r.checkpoint()


def read_bits(reader):
    reader.one('<I')
    count = reader.one('<I')
    bits = []
    for word_index in range(count):
        word = reader.one('<I')
        for bit in range(32):
            if word & (1 << bit):
                bits.append(word_index * 32 + bit)
    return bits


def read_sequence(reader, version, name_index=True):
    q = {}
    q['name'] = reader.one('<i') if name_index else -1
    flags = reader.one('<I') if version >= 22 else 0
    q['numKeyframes'] = reader.one('<i')
    q['duration'] = reader.one('<f')
    if version < 22:
        blend, cyclic, path = reader.take('<BBB')
        flags |= (0x08 if blend else 0) | (0x10 if cyclic else 0) | (0x20 if path else 0)
    q['flags'] = flags
    q['priority'], q['firstGroundFrame'], q['numGroundFrames'], q['baseRotation'] = reader.take('<iiii')
    if version >= 22:
        q['baseTranslation'], q['baseScale'] = reader.take('<ii')
    else:
        q['baseTranslation'] = q['baseRotation']
        q['baseScale'] = 0
    q['baseObjectState'], q['baseDecalState'], q['firstTrigger'], q['numTriggers'] = reader.take('<iiii')
    q['startTime'] = reader.one('<f')
    q['rotationMatters'] = read_bits(reader)
    if version >= 22:
        q['translationMatters'] = read_bits(reader)
        q['scaleMatters'] = read_bits(reader)
    else:
        q['translationMatters'] = list(q['rotationMatters'])
        q['scaleMatters'] = []
    read_bits(reader)
    read_bits(reader)
    q['visMatters'] = read_bits(reader)
    q['frameMatters'] = read_bits(reader)
    q['matFrameMatters'] = read_bits(reader)
    return q


def unpack_vertices(shape, mesh):
    """The vertices of a mesh that lives in the packed vertex data."""
    offset, count, size = mesh['packed']
    if not size:
        return
    data = shape['vertexBytes']
    fmt = shape['vertexFormat']
    uv2_offset = fmt[0] if fmt[0] > 0 else 0
    bone_offset = fmt[1] if fmt[1] > 0 else 0
    positions, normals, uvs, uvs2, colors = [], [], [], [], []
    carries = mesh['typeWord'] & (FLAG_UV2 | FLAG_COLORS)
    rows = []
    for i in range(count):
        at = offset + i * size
        positions.append(list(struct.unpack_from('<fff', data, at)))
        normals.append(list(struct.unpack_from('<fff', data, at + 16)))
        uvs.append(list(struct.unpack_from('<ff', data, at + 40)))
        if carries:
            uv2 = [0.0, 0.0]
            color = [0, 0, 0, 0]
            if uv2_offset:
                uv2 = list(struct.unpack_from('<ff', data, at + uv2_offset))
                color = list(data[at + uv2_offset + 8:at + uv2_offset + 12])
            uvs2.append(uv2)
            colors.append(color)
        if bone_offset:
            for g in range(fmt[3]):
                group = at + bone_offset + 20 * g
                if bone_offset + 20 * (g + 1) > size:
                    break
                for k in range(4):
                    weight = struct.unpack_from('<f', data, group + 4 + 4 * k)[0]
                    if weight != 0.0:
                        rows.append([i, data[group + k], weight])
    mesh['positions'], mesh['normals'], mesh['uvs'] = positions, normals, uvs
    mesh['uvs2'], mesh['colors'] = uvs2, colors
    if mesh['type'] == 1 and not mesh['skin']['influences']:
        mesh['skin']['influences'] = rows


def largest_influence_run(influences):
    """The most influences a vertex keeps (eight at most), merged only while consecutive."""
    best = 0
    run_vertex = None
    run = 0
    for v, b, w in influences:
        if v < 0 or b < 0 or w == 0.0:
            continue
        if v == run_vertex:
            run += 1
        else:
            run_vertex = v
            run = 1
        best = max(best, min(run, 8))
    return best


def read_dts(data):
    version_word, total, start16, start8 = struct.unpack_from('<IIII', data, 0)
    version = version_word & 0xFF
    if version > 28 or version == 27 or version < 19:
        raise ValueError('version %d' % version)
    body = data[16:16 + total * 4]
    r = Reader(body, start16, start8)
    shape = {'version': version, 'exporter': s16(version_word >> 16)}
    num_nodes, num_objects, num_decals, num_subshapes, num_ifl = [r.i() for _ in range(5)]
    if version >= 22:
        num_rot, num_trans, num_uniform, num_aligned, num_arbitrary = [r.i() for _ in range(5)]
    else:
        states = r.i()
        num_rot = num_trans = states - num_nodes
        num_uniform = num_aligned = num_arbitrary = 0
    num_ground = r.i() if version >= 24 else 0
    num_object_states, num_decal_states, num_triggers, num_details, num_meshes = [r.i() for _ in range(5)]
    num_skins = r.i() if version < 23 else 0
    num_names = r.i()
    r.i()
    r.i()
    r.checkpoint()
    shape['radius'], shape['auxRadius'] = r.f(), r.f()
    shape['center'] = r.floats(3)
    shape['bounds'] = r.floats(6)
    r.checkpoint()
    shape['nodes'] = []
    for _ in range(num_nodes):
        name, parent = r.i(), r.i()
        r.i()
        r.i()
        r.i()
        shape['nodes'].append([name, parent])
    r.checkpoint()
    shape['objects'] = []
    for _ in range(num_objects):
        name, mesh_count, first_mesh, node = r.i(), r.i(), r.i(), r.i()
        r.i()
        r.i()
        shape['objects'].append([name, node, first_mesh, mesh_count])
    r.checkpoint()
    for _ in range(num_decals * 5):
        r.w()
    r.checkpoint()
    for _ in range(num_ifl * 5):
        r.w()
    r.checkpoint()
    first_nodes = [r.i() for _ in range(num_subshapes)]
    first_objects = [r.i() for _ in range(num_subshapes)]
    [r.i() for _ in range(num_subshapes)]
    r.checkpoint()
    node_counts = [r.i() for _ in range(num_subshapes)]
    object_counts = [r.i() for _ in range(num_subshapes)]
    [r.i() for _ in range(num_subshapes)]
    r.checkpoint()
    shape['subShapes'] = [[a, b, c, d] for a, b, c, d in zip(first_nodes, node_counts, first_objects, object_counts)]
    shape['rootRotations'] = [r.quat() for _ in range(num_nodes)]
    shape['rootTranslations'] = [r.floats(3) for _ in range(num_nodes)]
    shape['keyTranslations'] = [r.floats(3) for _ in range(num_trans)]
    shape['keyRotations'] = [r.quat() for _ in range(num_rot)]
    r.checkpoint()
    shape['uniformScales'], shape['alignedScales'] = [], []
    shape['arbitraryFactors'], shape['arbitraryRotations'] = [], []
    if version >= 22:
        shape['uniformScales'] = r.floats(num_uniform)
        shape['alignedScales'] = [r.floats(3) for _ in range(num_aligned)]
        shape['arbitraryFactors'] = [r.floats(3) for _ in range(num_arbitrary)]
        shape['arbitraryRotations'] = [r.quat() for _ in range(num_arbitrary)]
        r.checkpoint()
    shape['groundTranslations'], shape['groundRotations'] = [], []
    if version >= 24:
        shape['groundTranslations'] = [r.floats(3) for _ in range(num_ground)]
        shape['groundRotations'] = [r.quat() for _ in range(num_ground)]
        r.checkpoint()
    shape['objectStates'] = [[r.f(), r.i(), r.i()] for _ in range(num_object_states)]
    r.checkpoint()
    for _ in range(num_decal_states):
        r.w()
    r.checkpoint()
    shape['triggers'] = [[r.w(), r.f()] for _ in range(num_triggers)]
    r.checkpoint()
    details = []
    for _ in range(num_details):
        name, sub, object_detail = r.i(), r.i(), r.i()
        size, error, max_error = r.f(), r.f(), r.f()
        r.i()
        imposter = [0, 0, 0, 0, 0.0, 0]
        if version >= 26:
            imposter = [r.i(), r.i(), r.i(), r.i(), r.f(), r.i()]
        elif sub < 0:
            packed = object_detail & 0xFFFFFFFF
            imposter = [(packed >> 23) & 0xFF, (packed >> 19) & 0xF, packed & 0x7F, (packed >> 7) & 0x3F,
                        f32(f32((packed >> 13) & 0x3F) * f32(0.024543693)), packed >> 31]
        if error == 0.0 or error > 10000.0 or max_error == 0.0 or max_error > 10000.0:
            error = max_error = -1.0
        details.append([name, sub, object_detail, size, error, max_error] + imposter)
    shape['details'] = details
    r.checkpoint()
    shape['vertexFormat'] = (-1, -1, -1, 0, -1)
    shape['vertexBytes'] = b''
    if version >= 27:
        shape['vertexFormat'] = tuple(s16(r.h()) for _ in range(5))
        count = r.w()
        shape['vertexBytes'] = bytes(r.b() for _ in range(count))
    sharing = {}
    meshes = []
    for i in range(num_meshes):
        kind = r.w()
        if kind == 2:
            skip_decal(r, version)
            meshes.append(None)
        elif kind > 3:
            meshes.append(None)
        else:
            meshes.append(read_mesh(r, kind, version, sharing, i))
    r.checkpoint()
    names = []
    for _ in range(num_names):
        text = bytearray()
        while True:
            c = r.b()
            if c == 0:
                break
            text.append(c)
        names.append(text.decode())
    shape['names'] = names
    r.checkpoint()
    if version < 23:
        first_skin = [r.i() for _ in range(num_details)]
        skin_count = [r.i() for _ in range(num_details)]
        r.checkpoint()
        skins = [read_mesh(r, 1, version, sharing, j) for j in range(num_skins)]
        r.checkpoint()
        taken = [False] * len(skins)
        added = 0
        while True:
            chosen = []
            for d in range(num_details):
                pick = None
                for j in range(first_skin[d], first_skin[d] + skin_count[d]):
                    if not taken[j]:
                        taken[j] = True
                        pick = skins[j]
                        break
                chosen.append(pick)
            while chosen and chosen[-1] is None:
                chosen.pop()
            if not chosen:
                break
            shape['objects'].append([-1, -1, len(meshes), len(chosen)])
            meshes.extend(chosen)
            added += 1
        if added:
            old = num_objects
            shape['objectStates'][old:old] = [[1.0, 0, 0]] * added
            if len(shape['subShapes']) == 1:
                shape['subShapes'][0][3] += added
    shape['meshes'] = meshes

    reader = ByteReader(data, 16 + total * 4)
    sequences = [read_sequence(reader, version) for _ in range(reader.one('<I'))]
    if version < 23:
        for q in sequences:
            q['baseObjectState'] += added
    if version < 22:
        for q in sequences:
            first = len(shape['groundTranslations'])
            for j in range(q['numGroundFrames']):
                at = q['firstGroundFrame'] - num_nodes + j
                shape['groundTranslations'].append(shape['keyTranslations'][at])
                shape['groundRotations'].append(shape['keyRotations'][at])
            q['baseRotation'] -= num_nodes
            q['baseTranslation'] -= num_nodes
            q['firstGroundFrame'] = first
            q['baseScale'] = 0
    shape['sequences'] = sequences

    materials = []
    if reader.one('<B') == 1:
        count = reader.one('<I')
        for _ in range(count):
            length = reader.one('<B')
            name = reader.data[reader.at:reader.at + length].decode()
            reader.at += length
            name = name.replace('\\', '/').split('/')[-1]
            materials.append([name, 3, len(materials), -1, -1, 1.0, 1.0])
        for m in materials:
            m[1] = reader.one('<I')
        for column in (2, 3, 4):
            for m in materials:
                m[column] = reader.one('<i')
        if version == 25:
            for _ in materials:
                reader.one('<i')
        for m in materials:
            m[5] = reader.one('<f')
        if version >= 21:
            for m in materials:
                m[6] = reader.one('<f')
        if version < 16:
            for m in materials:
                if m[1] & 4:
                    m[1] |= 0x40
    shape['materials'] = materials

    for mesh in meshes:
        if mesh:
            unpack_vertices(shape, mesh)
            if mesh['type'] == 1:
                mesh['skin']['maxInfluences'] = largest_influence_run(mesh['skin']['influences'])
    return shape


# --- the canonical dump -------------------------------------------------------------------------------------


def fmt(value):
    if isinstance(value, bool):
        return '1' if value else '0'
    if isinstance(value, float):
        return '%.9g' % f32(value)
    if isinstance(value, int):
        return '%d' % value
    if isinstance(value, str):
        return json.dumps(value)
    if value is None:
        return 'null'
    return '[' + ','.join(fmt(v) for v in value) + ']'


def floats(values):
    return [float(v) for v in values]


def dump_mesh(mesh):
    if mesh is None:
        return 'null'
    parts = [mesh['type'], mesh['frameCount'], mesh['matFrameCount'], mesh['parent'], floats(mesh['bounds']),
             floats(mesh['center']), float(mesh['radius']), mesh['vertsPerFrame'], s32(mesh['typeWord']),
             mesh['primitives'], mesh['indices'], [floats(p) for p in mesh['positions']],
             [floats(p) for p in mesh['normals']], [floats(p) for p in mesh['uvs']]]
    carries_uv2 = bool(mesh['uvs2']) or bool(mesh['typeWord'] & FLAG_UV2)
    carries_colors = bool(mesh['colors']) or bool(mesh['typeWord'] & FLAG_COLORS)
    parts.append([floats(p) for p in mesh['uvs2']] if carries_uv2 else None)
    parts.append(mesh['colors'] if carries_colors else None)
    if mesh['type'] == 1:
        skin = mesh['skin']
        parts.append([skin['maxInfluences'], skin['boneNodes'], [floats(m) for m in skin['bindTransforms']],
                      [[v, b, float(w)] for v, b, w in skin['influences']]])
    elif mesh['type'] == 3:
        sorted_part = mesh['sorted']
        parts.append([sorted_part['clusters']] + sorted_part['lists'] + [sorted_part['depth']])
    return fmt(parts)


def dump(shape):
    lines = []

    def put(key, value):
        lines.append('"%s":%s' % (key, value))

    put('version', fmt(shape['version']))
    put('exporter', fmt(shape['exporter']))
    put('radius', fmt(float(shape['radius'])))
    put('auxRadius', fmt(float(shape['auxRadius'])))
    put('center', fmt(floats(shape['center'])))
    put('bounds', fmt(floats(shape['bounds'])))
    put('names', fmt(shape['names']))
    put('nodes', fmt(shape['nodes']))
    put('objects', fmt(shape['objects']))
    put('subShapes', fmt(shape['subShapes']))
    put('objectStates', fmt([[float(a), b, c] for a, b, c in shape['objectStates']]))
    put('details', fmt([d[:3] + floats(d[3:6]) + d[6:10] + [float(d[10]), d[11]] for d in shape['details']]))
    put('rootRotations', fmt(shape['rootRotations']))
    put('rootTranslations', fmt([floats(p) for p in shape['rootTranslations']]))
    put('keyRotations', fmt(shape['keyRotations']))
    put('keyTranslations', fmt([floats(p) for p in shape['keyTranslations']]))
    put('uniformScales', fmt(floats(shape['uniformScales'])))
    put('alignedScales', fmt([floats(p) for p in shape['alignedScales']]))
    put('arbitraryRotations', fmt(shape['arbitraryRotations']))
    put('arbitraryFactors', fmt([floats(p) for p in shape['arbitraryFactors']]))
    put('groundRotations', fmt(shape['groundRotations']))
    put('groundTranslations', fmt([floats(p) for p in shape['groundTranslations']]))
    put('triggers', fmt([[t[0], float(t[1])] for t in shape['triggers']]))
    seqs = []
    for q in shape['sequences']:
        seqs.append([q['name'], q['flags'], q['numKeyframes'], float(q['duration']), q['priority'],
                     q['firstGroundFrame'], q['numGroundFrames'], q['baseRotation'], q['baseTranslation'],
                     q['baseScale'], q['baseObjectState'], q['firstTrigger'], q['numTriggers'],
                     float(q['startTime']), q['rotationMatters'], q['translationMatters'], q['scaleMatters'],
                     q['visMatters'], q['frameMatters'], q['matFrameMatters']])
    put('sequences', fmt(seqs))
    put('materials', fmt([[m[0], m[1], m[2], m[3], m[4], float(m[5]), float(m[6])] for m in shape['materials']]))
    put('meshes', '[' + ',\n'.join(dump_mesh(m) for m in shape['meshes']) + ']')
    return '{\n' + ',\n'.join(lines) + '\n}\n'


# --- DSQ ----------------------------------------------------------------------------------------------------


def build_dsq(desc, version):
    """The bytes of a DSQ file: node names, keys, sequences (no name index) and triggers."""
    out = bytearray(struct.pack('<I', version))
    nodes = desc.get('nodes', [])
    out += struct.pack('<I', len(nodes))
    for name in nodes:
        encoded = name.encode()
        out += struct.pack('<I', len(encoded)) + encoded
    out += struct.pack('<II', 0, 0)
    keys = desc.get('keys', {})
    rotations = keys.get('rotations', [])
    translations = keys.get('translations', [])
    ground = desc.get('ground', {})
    if version >= 22:
        out += struct.pack('<I', len(rotations))
        for q in rotations:
            out += struct.pack('<hhhh', *q)
        out += struct.pack('<I', len(translations))
        for p in translations:
            out += struct.pack('<fff', *p)
        uniform = keys.get('uniformScales', [])
        out += struct.pack('<I', len(uniform))
        for value in uniform:
            out += struct.pack('<f', value)
        aligned = keys.get('alignedScales', [])
        out += struct.pack('<I', len(aligned))
        for p in aligned:
            out += struct.pack('<fff', *p)
        arbitrary_rotations = keys.get('arbitraryRotations', [])
        out += struct.pack('<I', len(arbitrary_rotations))
        for q in arbitrary_rotations:
            out += struct.pack('<hhhh', *q)
        for p in keys.get('arbitraryFactors', []):
            out += struct.pack('<fff', *p)
        out += struct.pack('<I', len(ground.get('translations', [])))
        for p in ground.get('translations', []):
            out += struct.pack('<fff', *p)
        for q in ground.get('rotations', []):
            out += struct.pack('<hhhh', *q)
    else:
        if len(rotations) != len(translations):
            raise ValueError('versions before 22 keep one translation per rotation')
        out += struct.pack('<I', len(rotations))
        for q, p in zip(rotations, translations):
            out += struct.pack('<hhhh', *q) + struct.pack('<fff', *p)
    out += struct.pack('<I', 0)
    sequences = desc.get('sequences', [])
    out += struct.pack('<I', len(sequences))
    for q in sequences:
        q = dict(q)
        q['fileBaseRotation'] = q.get('baseRotation', 0)
        q['fileFirstGroundFrame'] = q.get('firstGroundFrame', 0)
        q['fileBaseObjectState'] = q.get('baseObjectState', 0)
        encoded = q.get('name', '').encode()
        out += struct.pack('<I', len(encoded)) + encoded
        write_sequence(out, q, version, None, name_index=False)
    triggers = desc.get('triggers', [])
    out += struct.pack('<I', len(triggers))
    for t in triggers:
        out += struct.pack('<If', t[0], t[1])
    return bytes(out)


def main(argv):
    if len(argv) == 5 and argv[1] == 'build':
        with open(argv[2]) as f:
            desc = json.load(f)
        with open(argv[4], 'wb') as f:
            f.write(build(desc, int(argv[3])))
        return 0
    if len(argv) == 3 and argv[1] == 'dump':
        with open(argv[2], 'rb') as f:
            sys.stdout.write(dump(read_dts(f.read())))
        return 0
    if len(argv) == 5 and argv[1] == 'dsq':
        with open(argv[2]) as f:
            desc = json.load(f)
        with open(argv[4], 'wb') as f:
            f.write(build_dsq(desc, int(argv[3])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
