#!/usr/bin/python3
"""ansible-test on Debian's Python packages, for a machine that reaches no Python package index.

ansible-test runs each sanity test in a virtual environment of its own, into which it installs
the test's requirements with pip. Here each such environment sees the system's site packages
(ansible-core, PyYAML, Jinja2, voluptuous, pylint, pycodestyle, yamllint from Debian) and nothing
is installed; everything else is ansible-test as it is.
"""

from ansible_test._internal import main
from ansible_test._internal.commands import sanity

create_virtual_environment = sanity.create_virtual_environment


def create_on_system_packages(args, python, path, system_site_packages=False, pip=False):
    return create_virtual_environment(args, python, path, True, pip)


def install_nothing(args, python, commands, connection):
    return None


sanity.create_virtual_environment = create_on_system_packages
sanity.run_pip = install_nothing

if __name__ == '__main__':
    main()
