#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2026 ecrwizard developers
# MIT License (see the LICENSE file of the project)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: settings_info
short_description: Read the settings of a model-106 fiscal printer
version_added: 1.0.0
description:
  - Reads a fiscal printer's settings through C(ecr-xch export) on the managed host, as the
    dialog's "Экспорт" does, and returns them as mappings purpose to number or text.
  - Changes nothing on the device; the exported file lives in a private temporary folder on the
    managed host and is removed when the module ends.
  - The device's passwords (caption purposes 121 and 249) are never read.
author:
  - ecrwizard developers (@ecrwizard)
extends_documentation_fragment:
  - ecrwizard.fiscal.ecr_xch
options:
  groups:
    description:
      - The groups to read, as C(ecr-xch export --groups) takes them, by name or number
        (C(0) Настройки, everything; C(1) Основные; C(2) Оплата; C(3) Клише/реклама).
      - A group holds the settings that the model's export table gives it, not every setting of its
        tab of the dialog.
      - Default everything, the picture memory included.
    type: list
    elements: raw
notes:
  - Read C(values) as C(result['values']) in a template, since C(result.values) is the mapping's
    own method there.
seealso:
  - module: ecrwizard.fiscal.settings
attributes:
  check_mode:
    support: full
    description: Reads the device as in a normal run; it never changes anything.
'''

EXAMPLES = r'''
- name: The payment settings of every register
  ecrwizard.fiscal.settings_info:
    device: dbus:org.ecrwizard.FpEmulator
    groups: [Оплата]
  register: payments

- name: Show the name of payment method 1
  ansible.builtin.debug:
    msg: "{{ payments.captions['66'] | default('') }}"

- name: Everything, the pictures included
  ecrwizard.fiscal.settings_info:
    device: state:/var/lib/register/device.json
  register: device
'''

RETURN = r'''
model:
  description: The device the settings were read from, from the export's header.
  returned: always
  type: dict
  contains:
    number:
      description: The model number.
      type: int
    description:
      description: The model's name.
      type: str
    serial_number:
      description: The serial number.
      type: str
    version:
      description: The firmware version and build.
      type: str
    code_page:
      description: The device's code page.
      type: int
    fiscal:
      description: Whether the device is fiscalised.
      type: bool
  sample: {number: 106, description: "ПИЛОТ ФР-106Ф", serial_number: "0106004217", version: "3.0.2417", code_page: 1251, fiscal: true}
values:
  description: The numeric settings read, value purpose (as text) to number.
  returned: always
  type: dict
  sample: {"0": 1, "34": 5, "60": 3}
captions:
  description: The text settings read, caption purpose (as text) to text.
  returned: always
  type: dict
  sample: {"0": "КАССИР 1", "69": "ООО Ромашка"}
pictures:
  description: The picture memory, when it was read (every group).
  returned: when the pictures were read
  type: dict
  contains:
    pictures:
      description: How many pictures.
      type: int
    records:
      description: How many records they take.
      type: int
  sample: {pictures: 2, records: 3}
groups:
  description: The groups read, as ecr-xch names them.
  returned: always
  type: list
  elements: str
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.ecrwizard.fiscal.plugins.module_utils.ecr_xch import (
    EcrXch, EcrXchError, common_argument_spec, private_folder)


def number(text):
    try:
        return int(text)
    except (TypeError, ValueError):
        return text


def model_of(header):
    return dict(number=number(header.get('ModelNumber')),
                description=header.get('ModelDescription'),
                serial_number=header.get('SerialNumber'),
                version=header.get('Version'),
                code_page=number(header.get('CodePage')),
                fiscal=header.get('Fiscal') == 'Yes')


def main():
    argument_spec = common_argument_spec()
    argument_spec.update(groups=dict(type='list', elements='raw'))
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)

    groups = []
    for group in module.params['groups'] or []:
        if isinstance(group, bool) or not isinstance(group, (str, int)):
            module.fail_json(msg="groups: %r is neither a group's name nor its number" % (group,))
        groups.append(str(group))

    tool = EcrXch(module)
    with private_folder(module) as folder:
        exported = os.path.join(folder, 'export.xch')
        arguments = ['export', '--json']
        if groups:
            arguments.append('--groups=' + ','.join(groups))
        try:
            export = tool.run(arguments + [exported])
            shown = tool.run_without_device(['show', '--json', exported])
        except EcrXchError as error:
            module.fail_json(msg=error.message)

    result = dict(
        changed=False,
        model=model_of(shown.get('header') or {}),
        values=dict((str(entry['purpose']), entry['value']) for entry in shown.get('values') or []),
        captions=dict((str(entry['purpose']), entry['text']) for entry in shown.get('captions') or []),
        groups=export.get('groups') or [],
    )
    pictures = shown.get('pictures') or {}
    if export.get('all'):
        result['pictures'] = dict(pictures=pictures.get('count'), records=pictures.get('records'))
    module.exit_json(**result)


if __name__ == '__main__':
    main()
