#!/usr/bin/python3
"""What a run of ansible-playbook with the json callback says, one line per host, for the tests.

    results.py RUN.json status TASK           host and changed|ok|failed|unreachable|skipped
    results.py RUN.json changes TASK HOST     kind purpose before -> after, a line each
    results.py RUN.json not-taken TASK HOST   kind purpose reason, a line each
    results.py RUN.json field TASK HOST KEY...  a key of the host's result (keys of keys), as JSON
    results.py RUN.json diff TASK HOST SIDE   the before or after text of the host's diff
    results.py RUN.json stats                 host ok changed failures unreachable
    results.py SHOW.json holds ENTRY...       whether an "ecr-xch show --json" document holds each
                                              ENTRY, V<purpose>=<number> or C<purpose>=<text>

A task's results are gathered over all the play's batches.
"""

import json
import sys


def task_results(run, name):
    found = {}
    for play in run['plays']:
        for task in play['tasks']:
            if task['task']['name'] == name:
                found.update(task['hosts'])
    return found


def status(result):
    if result.get('unreachable'):
        return 'unreachable'
    if result.get('failed'):
        return 'failed'
    if result.get('skipped'):
        return 'skipped'
    return 'changed' if result.get('changed') else 'ok'


def holds(document, entries):
    values = dict((str(entry['purpose']), entry['value']) for entry in document.get('values', []))
    captions = dict((str(entry['purpose']), entry['text']) for entry in document.get('captions', []))
    wrong = []
    for entry in entries:
        kind, rest = entry[0], entry[1:]
        purpose, expected = rest.split('=', 1)
        if kind == 'V':
            held = values.get(purpose)
            if held is None or float(held) != float(expected):
                wrong.append('value %s is %r, not %s' % (purpose, held, expected))
        else:
            held = captions.get(purpose)
            if held != expected:
                wrong.append('caption %s is %r, not %r' % (purpose, held, expected))
    return wrong


def main(path, command, *rest):
    with open(path, encoding='utf-8') as stream:
        document = json.load(stream)
    if command == 'holds':
        wrong = holds(document, rest)
        print('\n'.join(wrong))
        return 1 if wrong else 0
    if command == 'stats':
        for host, stats in sorted(document['stats'].items()):
            print(host, stats['ok'], stats['changed'], stats['failures'], stats['unreachable'])
        return 0
    results = task_results(document, rest[0])
    if command == 'status':
        for host in sorted(results):
            print(host, status(results[host]))
        return 0
    result = results.get(rest[1], {})
    if command == 'changes':
        for change in result.get('changes', []):
            print(change['kind'], change['purpose'], json.dumps(change['before'], ensure_ascii=False),
                  '->', json.dumps(change['after'], ensure_ascii=False))
    elif command == 'not-taken':
        for item in result.get('not_taken', []):
            print(item['kind'], item['purpose'], item['reason'])
    elif command == 'field':
        for key in rest[2:]:
            result = result.get(key) if isinstance(result, dict) else None
        print(json.dumps(result, ensure_ascii=False))
    elif command == 'diff':
        sys.stdout.write((result.get('diff') or {}).get(rest[2], ''))
    else:
        sys.exit('results.py: unknown command %s' % command)
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
