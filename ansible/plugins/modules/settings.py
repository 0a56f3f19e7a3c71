#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2026 ecrwizard developers
# MIT License (see the LICENSE file of the project)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: settings
short_description: Make a model-106 fiscal printer hold the given settings
version_added: 1.0.0
description:
  - Writes exchange-file settings (numbers by value purpose, texts by caption purpose, the picture
    memory) into a fiscal printer through C(ecr-xch) on the managed host, and only those the device
    does not hold yet.
  - The settings are an exchange file (I(src)) and/or the mappings I(values) and I(captions),
    merged as ecr-xch merges several files, a later layer winning for a setting it sets too,
    I(src) first, then I(values) and I(captions).
  - The comparison, the backup and the writes happen under one claim of the device, so no other
    program writes between them. When the device holds every entry it can take already, nothing is
    written, no backup is made and C(changed) is false.
  - Entries the device will not take (read-only, refused, not supported, out of its range, the
    passwords) are passed over, reported in C(not_taken) and never counted as changes.
  - A bad exchange file, a device that cannot be reached or one claimed by another program fails the
    task with ecr-xch's message, before anything is written.
author:
  - ecrwizard developers (@ecrwizard)
requirements:
  - For C(dbus:) devices, a session bus with C(fpemulator-service) or the driver serving the name
extends_documentation_fragment:
  - ecrwizard.fiscal.ecr_xch
options:
  src:
    description:
      - An exchange file (C(.xch)) on the managed host, as C(ecr-xch import) reads it.
      - Its entries come first; I(values) and I(captions) replace its entries for the same settings.
    type: path
  values:
    description:
      - Numeric settings, value purpose to number (an integer, a fraction, or the text of a number
        with a point or a comma).
      - Purposes are whole numbers; the device's range is 0 to 346, and a purpose outside it is
        reported in C(not_taken) as C(out-of-range), as ecr-xch reports an entry of a file.
    type: dict
  captions:
    description:
      - Text settings, caption purpose to text. A text may hold line breaks and tabs (C(\r\n),
        C(\t)); the character DEL (127) cannot be carried by an exchange file and is refused.
      - Purposes are whole numbers; the device's range is 0 to 302, and a purpose outside it is
        reported in C(not_taken) as C(out-of-range).
      - The device's passwords (purposes 121 and 249) are never written; an entry for them is
        reported in C(not_taken) as C(password), its text kept out of the task's output.
    type: dict
  backup:
    description:
      - Keep ecr-xch's backup of what the task changes (the device's old entries, as an exchange
        file in C($XDG_DATA_HOME/Orvan/DRIVERS/backups/) of the managed host) and return its path in
        C(backup_file). Importing that file undoes the change.
      - No backup is made when nothing changes.
    type: bool
    default: true
notes:
  - Check mode compares and writes nothing; C(changes) then lists what would be written.
  - Diff mode shows the settings that change, one line each, by section and purpose
    (C([Values] 60 = 7)).
  - The merged settings are written to a private temporary folder on the managed host, removed
    when the module ends.
seealso:
  - module: ecrwizard.fiscal.settings_info
attributes:
  check_mode:
    support: full
    description: Compares the settings with the device and writes nothing.
  diff_mode:
    support: full
    description: One line per changed setting, before and after.
'''

EXAMPLES = r'''
- name: Header lines of the shop and the exchange speed
  ecrwizard.fiscal.settings:
    device: dbus:org.ecrwizard.FpEmulator
    values:
      34: 5
    captions:
      69: "{{ shop_name }}"
      70: "{{ shop_address }}"

- name: A whole exchange file, with the payment names of this chain on top
  ecrwizard.fiscal.settings:
    device: state:/var/lib/register/device.json
    src: /etc/register/standard.xch
    captions:
      67: "Карта"
  register: result

- name: Undo that change from its backup
  ecrwizard.fiscal.settings:
    device: state:/var/lib/register/device.json
    src: "{{ result.backup_file }}"
    backup: false
  when: result.backup_file
'''

RETURN = r'''
changed:
  description: Whether the device did not hold every entry it can take (in check mode, whether it would change).
  returned: always
  type: bool
changes:
  description: The entries written (in check mode, those that would be written).
  returned: always
  type: list
  elements: dict
  contains:
    kind:
      description: C(value), C(caption) or C(pictures) (the picture memory as a whole).
      type: str
    purpose:
      description: The value or caption purpose; null for the pictures.
      type: int
    before:
      description: The device's number or text; for the pictures a mapping of C(pictures) and C(records).
      type: raw
    after:
      description: The number or text written; for the pictures a mapping of C(pictures) and C(records).
      type: raw
  sample:
    - {kind: value, purpose: 60, before: 3, after: 7}
    - {kind: caption, purpose: 69, before: "ООО Ромашка", after: "ООО Василёк"}
not_taken:
  description: The entries the device will not take, which were passed over.
  returned: always
  type: list
  elements: dict
  contains:
    kind:
      description: C(value) or C(caption).
      type: str
    purpose:
      description: The value or caption purpose.
      type: int
    reason:
      description: C(read-only), C(refused), C(not-supported), C(out-of-range) or C(password).
      type: str
    device:
      description: The device's number or text, where it has one (never for a password).
      type: raw
      returned: when the device has the setting
    requested:
      description: The number or text asked for (never for a password).
      type: raw
      returned: when it is not a password
  sample:
    - {kind: value, purpose: 1, reason: read-only, device: 1, requested: 5}
    - {kind: caption, purpose: 121, reason: password}
backup_file:
  description: The backup of the device's old entries; null when there is none (nothing changed, check mode, I(backup=false)).
  returned: always
  type: str
  sample: /home/cashier/.local/share/Orvan/DRIVERS/backups/0106004217-20270105T050049Z.xch
written:
  description: How many entries were written.
  returned: always
  type: int
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ecrwizard.fiscal.plugins.module_utils.ecr_xch import (
    PASSWORD_CAPTIONS, EcrXch, EcrXchError, change_of, checked_entries, common_argument_spec,
    diff_lines, number_of, not_taken_of, private_folder, purpose_of, text_of, write_partial_file)


class SettingsModule(AnsibleModule):
    """The module, whose invocation is logged on the managed host with the passwords' texts masked."""

    def _log_invocation(self):
        # captions cannot be no_log as a whole; its password entries are masked as no_log values
        # before the invocation reaches the host's log.
        captions = self.params.get('captions')
        if isinstance(captions, dict):
            for key, text in captions.items():
                try:
                    purpose = purpose_of(key, 'captions')
                except ValueError:
                    continue
                if purpose in PASSWORD_CAPTIONS and text not in (None, ''):
                    self.no_log_values.add(str(text))
        super(SettingsModule, self)._log_invocation()


def main():
    argument_spec = common_argument_spec()
    argument_spec.update(
        src=dict(type='path'),
        values=dict(type='dict'),
        captions=dict(type='dict'),
        backup=dict(type='bool', default=True),
    )
    module = SettingsModule(argument_spec=argument_spec,
                            required_one_of=[('src', 'values', 'captions')],
                            supports_check_mode=True)
    params = module.params

    try:
        values = checked_entries(params['values'], 'values', number_of)
        captions = checked_entries(params['captions'], 'captions', text_of)
    except ValueError as error:
        module.fail_json(msg=str(error))

    # The passwords never reach a file or the output.
    not_taken = []
    for purpose in sorted(PASSWORD_CAPTIONS & set(captions)):
        module.no_log_values.add(captions.pop(purpose))
        not_taken.append(dict(kind='caption', purpose=purpose, reason='password'))

    tool = EcrXch(module)
    result = dict(changed=False, changes=[], not_taken=not_taken, backup_file=None, written=0)

    with private_folder(module) as folder:
        files = []
        if params['src'] is not None:
            # Absolute, so that no name is taken for an option or the standard input.
            files.append(os.path.abspath(params['src']))
        if values or captions:
            partial = os.path.join(folder, 'settings.xch')
            write_partial_file(partial, values, captions)
            files.append(partial)
        if not files:
            module.exit_json(**result)

        if module.check_mode:
            arguments = ['import', '--dry-run', '--json']
        else:
            arguments = ['import', '--only-differing', '--json']
            if not params['backup']:
                arguments.append('--no-backup')
        try:
            document = tool.run(arguments + files)
        except EcrXchError as error:
            failed = error.document
            result.update(backup_file=failed.get('backup'), written=failed.get('written') or 0,
                          changed=bool(failed.get('written')))
            module.fail_json(msg=error.message, **result)

    for warning in document.get('warnings') or []:
        module.warn(str(warning))
    changes = [change_of(entry) for entry in document.get('changes') or []]
    known = set((item['kind'], item['purpose']) for item in not_taken)
    not_taken.extend(item for item in (not_taken_of(entry) for entry in document.get('skipped') or [])
                     if (item['kind'], item['purpose']) not in known)
    result.update(changes=changes, not_taken=not_taken, changed=bool(changes),
                  backup_file=document.get('backup'), written=document.get('written') or 0)
    if module._diff:
        result['diff'] = dict(before=diff_lines(changes, 'before'), after=diff_lines(changes, 'after'),
                              before_header=params['device'], after_header=params['device'])
    module.exit_json(**result)


if __name__ == '__main__':
    main()
