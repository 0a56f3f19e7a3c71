#!/usr/bin/python3
"""Holds a device on the bus for another program's work, as a second client of the service does.

    claim-holder.py BUS-ADDRESS NAME REASON

Prints "claimed" once the device is held, then stays on the bus, holding it, until it is ended
(the claim ends when its holder leaves the bus).
"""

import signal
import sys

import dbus

address, name, reason = sys.argv[1:4]
bus = dbus.bus.BusConnection(address)
device = dbus.Interface(bus.get_object(name, '/FiscalPrinter'), 'org.ecrwizard.FiscalPrinter')
device.Claim(reason, timeout=120)
print('claimed', flush=True)
while True:
    signal.pause()
