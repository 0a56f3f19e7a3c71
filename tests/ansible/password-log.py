#!/usr/bin/python3
"""ecrwizard.fiscal.settings run as Ansible runs it on a managed host, with a password among its
captions: what the module logs there (AnsibleModule.log, the host's journal or syslog) and what it
returns hold the password's text nowhere.

    password-log.py <collection folder> <ecr-xch folder> <work folder>
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # nothing left beside the collection's sources
collection, tools, work = sys.argv[1:4]
os.makedirs(os.path.join(work, 'collections', 'ansible_collections', 'ecrwizard'), exist_ok=True)
link = os.path.join(work, 'collections', 'ansible_collections', 'ecrwizard', 'fiscal')
if not os.path.islink(link):
    os.symlink(collection, link)
sys.path.insert(0, os.path.join(work, 'collections'))
os.environ['PATH'] = tools + os.pathsep + os.environ.get('PATH', '')

PASSWORD = 'Pa55-Пароль'
arguments = os.path.join(work, 'arguments.json')
with open(arguments, 'w', encoding='utf-8') as stream:
    json.dump({'ANSIBLE_MODULE_ARGS': {
        'device': 'state:' + os.path.join(work, 'device.json'),
        'values': {'60': 7},
        'captions': {'121': PASSWORD, 249: PASSWORD, '69': 'ООО «Север»'},
        '_ansible_check_mode': True,
        '_ansible_remote_tmp': os.path.join(work, 'remote-tmp'),
    }}, stream)
sys.argv = ['settings', arguments]

from ansible.module_utils import basic  # noqa: E402

logged = []
basic.AnsibleModule.log = lambda self, msg, log_args=None: logged.append(msg)

from ansible_collections.ecrwizard.fiscal.plugins.modules import settings  # noqa: E402

output = os.path.join(work, 'result.json')
with open(output, 'w', encoding='utf-8') as stream:
    saved, sys.stdout = sys.stdout, stream
    try:
        settings.main()
    except SystemExit:
        pass
    finally:
        sys.stdout = saved
with open(output, encoding='utf-8') as stream:
    returned = stream.read()

result = json.loads(returned)
if not logged or not logged[0].startswith('Invoked with'):
    sys.exit('password-log: the module logged no invocation: %r' % logged)
if any(PASSWORD in message for message in logged):
    sys.exit('password-log: the password is in what the module logs: %r' % logged)
if PASSWORD in returned:
    sys.exit('password-log: the password is in what the module returns: %s' % returned)
taken = sorted((item['purpose'], item['reason']) for item in result.get('not_taken', []))
if taken != [(121, 'password'), (249, 'password')] or result.get('failed'):
    sys.exit('password-log: the module did not report both passwords as not taken: %s' % returned)
print('password-log: the passwords are neither logged nor returned')
