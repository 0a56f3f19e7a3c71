# -*- coding: utf-8 -*-
# Copyright (c) 2026 ecrwizard developers
# MIT License (see the LICENSE file of the project)
"""Running ecr-xch for the modules, writing a partial exchange file and reading ecr-xch's JSON."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import math
import os
import re
import shutil
import tempfile
from contextlib import contextmanager

from ansible.module_utils.common.text.converters import to_native

# The device's passwords: ecr-xch never prints or writes them from a file, and neither do we.
PASSWORD_CAPTIONS = frozenset((121, 249))

DEVICE_PATTERN = re.compile(r'^(state|dbus):.+$', re.DOTALL)
NUMBER_PATTERN = re.compile(r'^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?\s*$')
PURPOSE_PATTERN = re.compile(r'^\s*[+-]?\d+\s*$')

# ecr-xch's words for what the device will not take, as the modules return them.
SKIP_REASONS = ('read-only', 'refused', 'not-supported', 'out-of-range', 'password')
KINDS = {'Values': 'value', 'Captions': 'caption', 'Pictures': 'pictures'}
SECTIONS = dict((kind, section) for section, kind in KINDS.items())

ESCAPE = u'\x7f'
CRLF = u'\r\n'


def common_argument_spec():
    """The options every module of the collection takes."""
    return dict(
        device=dict(type='str', required=True),
        ecr_xch=dict(type='path', default='ecr-xch'),
        bus_address=dict(type='str'),
    )


class EcrXchError(Exception):
    """ecr-xch failed: its message, and the document it printed (when it printed one)."""

    def __init__(self, message, document=None):
        super(EcrXchError, self).__init__(message)
        self.message = message
        self.document = document or {}


class EcrXch:
    """ecr-xch on the managed host, for one device."""

    def __init__(self, module):
        self.module = module
        self.device = module.params['device']
        if not DEVICE_PATTERN.match(self.device):
            module.fail_json(msg="device must be state:PATH or dbus:NAME, not %r" % self.device)
        self.program = self._find_program(module.params['ecr_xch'])
        self.environment = self._environment(module.params.get('bus_address'))

    def _find_program(self, program):
        if os.sep in program:
            if not (os.path.isfile(program) and os.access(program, os.X_OK)):
                self.module.fail_json(msg="ecr-xch was not found at %s (ecr_xch)" % program)
            return program
        found = self.module.get_bin_path(program)
        if not found:
            self.module.fail_json(msg="%s was not found on the PATH of the managed host "
                                      "(install the package ecrwizard-tools, or set ecr_xch)" % program)
        return found

    def _environment(self, bus_address):
        # Messages in English whatever the host's language; the JSON never depends on it.
        environment = {'LC_ALL': 'C.UTF-8', 'LANG': 'C.UTF-8', 'LANGUAGE': ''}
        if self.device.startswith('dbus:'):
            environment['DBUS_SESSION_BUS_ADDRESS'] = bus_address or default_bus_address()
        return environment

    def run(self, arguments):
        """Runs ecr-xch with --json and returns its document; raises EcrXchError on a failure."""
        command = [self.program, '--device=' + self.device] + list(arguments)
        return self.run_command(command)

    def run_without_device(self, arguments):
        return self.run_command([self.program] + list(arguments))

    def run_command(self, command):
        # An argument list, taken as it is: no shell, no expansion of ~ or $VARIABLES.
        rc, out, err = self.module.run_command(command, environ_update=self.environment,
                                               expand_user_and_vars=False)
        document = None
        try:
            document = json.loads(out) if out.strip() else None
        except ValueError:
            document = None
        if not isinstance(document, dict):
            document = None
        if rc != 0 or document is None or 'error' in document:
            raise EcrXchError(failure_message(rc, document, err, command[0]), document)
        return document


def failure_message(rc, document, err, program):
    """ecr-xch's own message, as it printed it."""
    if document and document.get('error'):
        return to_native(document['error'])
    lines = [line for line in (err or '').splitlines() if line.strip()]
    if lines:
        return lines[-1]
    return "%s ended with exit status %s and printed no JSON document" % (program, rc)


def default_bus_address():
    """The session bus of the module's environment, else the user bus of a logged-in user."""
    address = os.environ.get('DBUS_SESSION_BUS_ADDRESS')
    if address:
        return address
    runtime = os.environ.get('XDG_RUNTIME_DIR') or '/run/user/%d' % os.getuid()
    return 'unix:path=%s/bus' % runtime


@contextmanager
def private_folder(module):
    """A folder only the module's user may enter (mode 0700), removed with all it holds."""
    folder = tempfile.mkdtemp(prefix='ecrwizard-', dir=module.tmpdir)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def purpose_of(key, option):
    """A mapping's key as a purpose number: an integer or the text of one."""
    if isinstance(key, bool) or not (isinstance(key, int) or
                                     (isinstance(key, str) and PURPOSE_PATTERN.match(key))):
        raise ValueError("%s: the key %r is not a purpose number" % (option, key))
    return int(key)


def number_of(purpose, value):
    """A value entry's number: an int, a float or the text of a number."""
    if isinstance(value, bool):
        raise ValueError("values: purpose %d: %r is not a number" % (purpose, value))
    if isinstance(value, str):
        if not NUMBER_PATTERN.match(value):
            raise ValueError("values: purpose %d: %r is not a number" % (purpose, value))
        value = float(value.strip().replace(',', '.'))
    if not isinstance(value, (int, float)):
        raise ValueError("values: purpose %d: %r is not a number" % (purpose, value))
    if isinstance(value, float) and not math.isfinite(value):
        raise ValueError("values: purpose %d: %r is not a finite number" % (purpose, value))
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        value = int(value)
    return value


def text_of(purpose, value):
    """A caption entry's text: a string (a whole number is taken as its digits)."""
    if isinstance(value, bool) or not isinstance(value, (str, int)):
        raise ValueError("captions: purpose %d: %r is not a text" % (purpose, value))
    text = str(value)
    if ESCAPE in text:
        # A file cannot carry it: it is the escape character of the captions.
        raise ValueError("captions: purpose %d: the text holds the character DEL (127), "
                         "which an exchange file cannot carry" % purpose)
    return text


def checked_entries(mapping, option, convert):
    """The mapping as {purpose: converted value}; a purpose given twice is refused."""
    entries = {}
    for key, value in (mapping or {}).items():
        purpose = purpose_of(key, option)
        if purpose in entries:
            raise ValueError("%s: purpose %d is given twice" % (option, purpose))
        entries[purpose] = convert(purpose, value)
    return entries


def format_number(value):
    """The number as an exchange file's value: plain digits, a point for a fraction."""
    if isinstance(value, int):
        return str(value)
    return repr(value)  # the shortest text that reads back as the same number


def escape_caption(text):
    """A caption's text for its entry: each character below 32 as DEL and the character plus 32."""
    return u''.join(ESCAPE + chr(ord(c) + 32) if ord(c) < 32 else c for c in text)


def write_partial_file(path, values, captions):
    """An exchange file of only [Values] and [Captions], in UTF-8 with a byte-order mark."""
    lines = []
    if values:
        lines.append(u'[Values]')
        lines.extend(u'%d=%s' % (purpose, format_number(values[purpose])) for purpose in sorted(values))
    if captions:
        lines.append(u'[Captions]')
        lines.extend(u'%d="%s"' % (purpose, escape_caption(captions[purpose])) for purpose in sorted(captions))
    data = (u'\ufeff' + u''.join(line + CRLF for line in lines)).encode('utf-8')
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, 'wb') as stream:
        stream.write(data)


def entry_kind(entry):
    return KINDS.get(entry.get('section'), entry.get('section'))


def change_of(entry):
    """A differing entry of ecr-xch as the modules return it."""
    return dict(kind=entry_kind(entry), purpose=entry.get('purpose'),
                before=entry.get('device'), after=entry.get('file'))


def not_taken_of(entry):
    """An entry the device will not take; a password's texts are never part of it."""
    item = dict(kind=entry_kind(entry), purpose=entry.get('purpose'), reason=entry.get('state'))
    if item['reason'] != 'password':
        if 'device' in entry:
            item['device'] = entry['device']
        if 'file' in entry:
            item['requested'] = entry['file']
    return item


def shown(kind, value):
    """A setting's value on one line, as a person reads it."""
    if kind == 'caption' and isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    if kind == 'pictures' and isinstance(value, dict):
        return '%s pictures, %s records' % (value.get('pictures'), value.get('records'))
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return 'none' if value is None else str(value)


def diff_lines(changes, side):
    """Before or after, one line a setting: "[Values] 60 = 7"."""
    lines = []
    for change in changes:
        kind = change['kind']
        name = '[%s]' % SECTIONS.get(kind, kind)
        if change.get('purpose') is not None:
            name += ' %s' % change['purpose']
        lines.append('%s = %s\n' % (name, shown(kind, change.get(side))))
    return ''.join(lines)
