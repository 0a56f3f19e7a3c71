# -*- coding: utf-8 -*-
# Copyright (c) 2026 ecrwizard developers
# MIT License (see the LICENSE file of the project)

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # The options of module_utils.ecr_xch.common_argument_spec(), which every module of the
    # collection takes: how it reaches the device through ecr-xch on the managed host.
    DOCUMENTATION = r'''
options:
  device:
    description:
      - The device, as C(ecr-xch --device) takes it.
      - C(state:PATH) is an emulated device kept in the state file PATH on the managed host; a
        relative PATH is taken from the module's working folder.
      - C(dbus:NAME) is a device served on the session bus under NAME.
    type: str
    required: true
  ecr_xch:
    description:
      - The ecr-xch program, a name looked up on the managed host's C(PATH) or a path.
    type: path
    default: ecr-xch
  bus_address:
    description:
      - The session bus of a C(dbus:) device.
      - Default the module's environment C(DBUS_SESSION_BUS_ADDRESS), else the user bus
        C(unix:path=$XDG_RUNTIME_DIR/bus), the session of the cashier's login on a register.
    type: str
requirements:
  - C(ecr-xch) on the managed host (Debian package C(ecrwizard-tools))
'''
