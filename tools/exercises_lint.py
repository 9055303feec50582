#!/usr/bin/env python3
"""Checks content/exercises.yaml against the practice format before the app's own loader sees it.

Usage: tools/exercises_lint.py [content/exercises.yaml]

What it checks: ids (unique, [a-z0-9-], at most 40 characters), lessons (a lesson start of the tree's table or
the tree's own lesson at panel 9; every lesson has at least two exercises), topics, the keys of each shape, that
en and tr have the same shape, indexes in range, that listed wrong answers really differ from the accepted ones,
chips holding every first accepted text, one check hint per expect, question lengths, and the count in all.
Prints a count per shape and per section. Exit status 1 on any fault.
"""
import re
import sys
from pathlib import Path

import yaml

ROOT = Path(__file__).resolve().parent.parent
MIN_TOTAL = 150
MAX_QUESTION = 300
SECTIONS = {1, 2, 8, 34, 37, 40, 43, 89, 98}
SHAPE_KEYS = {
    'choose': {'answer', 'bug'},
    'fill': {'code', 'blanks', 'chips', 'wrong'},
    'order': {'lines', 'accepted', 'wrong'},
    'number': {'answer', 'tolerance', 'wrong'},
    'tune': {'panel', 'nodes', 'set', 'run', 'goal', 'answer', 'wrong', 'values'},
    'write': {'template', 'reference', 'wrong', 'check', 'starts', 'fallback'},
}
LANG_KEYS = {'choose': {'options', 'why'}, 'tune': {'why', 'choices'}, 'write': {'checkHints'}}
CHECK_KEYS = {'nodes', 'on', 'component', 'hook', 'bind', 'then', 'run'}


class Loader(yaml.SafeLoader):
    """YAML as the app reads it: only true and false are booleans (a check's key `on` stays a text)."""


Loader.yaml_implicit_resolvers = {k: [(tag, rx) for tag, rx in v if tag != 'tag:yaml.org,2002:bool']
                                  for k, v in yaml.SafeLoader.yaml_implicit_resolvers.items()}
Loader.add_implicit_resolver('tag:yaml.org,2002:bool', re.compile(r'^(?:true|false)$'), list('tf'))


def lesson_starts():
    text = (ROOT / 'src/topics/lessons.cpp').read_text()
    table = text[text.index('kLessonStarts = {'):text.index('};')]
    table = re.sub(r'//[^\n]*', '', table.split('{', 1)[1])
    starts = {int(x) for x in re.findall(r'\d+', table)} | {9, 240, 247}
    # The section overview panels (383 and on) are no lessons.
    return sorted(p for p in starts if p < 383)


def topic_branches():
    rows = yaml.safe_load((ROOT / 'content/topics.yaml').read_text())
    return {r['id']: r.get('branch') for r in rows}


def section_of(topic, branches):
    if topic in SECTIONS or topic == 0:
        return topic
    return branches.get(topic)


def blank_count(code):
    return len({int(m) for m in re.findall(r'\{(\d{1,2})\}', code)})


def expects(check):
    return sum(1 for part in ('then', 'run') for line in str(check.get(part, '')).splitlines()
               if line.strip().startswith('expect '))


def as_text(v):
    if isinstance(v, bool):
        return 'true' if v else 'false'
    return str(v)


class Lint:
    def __init__(self):
        self.faults = []

    def fault(self, eid, what):
        self.faults.append(f'{eid}: {what}')

    def fill(self, eid, f, where):
        code = f.get('code', '')
        n = blank_count(code)
        if n == 0:
            self.fault(eid, f'{where}code has no blank')
        blanks = f.get('blanks', [])
        if len(blanks) != n:
            self.fault(eid, f'{where}blanks lists {len(blanks)}, the code has {n}')
        chips = [as_text(c) for c in f.get('chips', [])]
        for b in blanks:
            if not b or as_text(b[0]) not in chips:
                self.fault(eid, f'{where}chips lack the first accepted text of {b}')
        for w in f.get('wrong', []):
            if len(w) != n:
                self.fault(eid, f'{where}wrong fill {w} has not one text per blank')
            elif all(as_text(w[i]).strip() in [as_text(a).strip() for a in blanks[i]] for i in range(n)):
                self.fault(eid, f'{where}wrong fill {w} would be accepted')
        if not f.get('wrong'):
            self.fault(eid, f'{where}no wrong fills listed')

    def exercise(self, e, starts, branches):
        eid = e.get('id', '?')
        if not re.fullmatch(r'[a-z0-9-]{1,40}', str(eid)):
            self.fault(eid, 'bad id')
        shape = e.get('shape')
        if shape not in SHAPE_KEYS:
            self.fault(eid, f'unknown shape {shape}')
            return
        extra = set(e) - {'id', 'lesson', 'topic', 'shape', 'en', 'tr'} - SHAPE_KEYS[shape]
        if extra:
            self.fault(eid, f'unknown keys {sorted(extra)}')
        if e.get('lesson') not in starts:
            self.fault(eid, f'lesson {e.get("lesson")} is no lesson start')
        if e.get('topic') not in branches:
            self.fault(eid, f'topic {e.get("topic")} is no topic')
        langs = []
        for lg in ('en', 'tr'):
            t = e.get(lg)
            if not isinstance(t, dict):
                self.fault(eid, f'{lg} missing')
                return
            bad = set(t) - {'question', 'hint', 'why'} - LANG_KEYS.get(shape, set())
            if shape == 'choose':
                bad = set(t) - {'question', 'hint', 'options', 'why'}
            if bad:
                self.fault(eid, f'{lg} has unknown keys {sorted(bad)}')
            for k in ('question', 'hint'):
                if not str(t.get(k, '')).strip():
                    self.fault(eid, f'{lg}.{k} is empty')
            if len(str(t.get('question', ''))) >= MAX_QUESTION:
                self.fault(eid, f'{lg}.question is {len(t["question"])} characters')
            langs.append(t)
        en, tr = langs
        for k in ('options', 'why', 'choices', 'checkHints'):
            a, b = en.get(k), tr.get(k)
            if isinstance(a, list) or isinstance(b, list):
                if not isinstance(a, list) or not isinstance(b, list) or len(a) != len(b):
                    self.fault(eid, f'en and tr differ in {k}')
        if ('why' in en) != ('why' in tr):
            self.fault(eid, 'why is given in one language only')
        if shape == 'choose':
            opts = en.get('options', [])
            ans = e.get('answer')
            ans = ans if isinstance(ans, list) else [ans]
            if not all(isinstance(a, int) and 0 <= a < len(opts) for a in ans):
                self.fault(eid, f'answer {ans} out of range')
            if e.get('bug') and len(ans) != 1:
                self.fault(eid, 'a bug question has one wrong line')
            if e.get('bug') and en.get('options') != tr.get('options'):
                self.fault(eid, 'a bug question shows the same code lines in both languages')
            for t, lg in ((en, 'en'), (tr, 'tr')):
                for i, w in enumerate(t.get('why', [])):
                    if (i in ans) == bool(str(w).strip()):
                        self.fault(eid, f'{lg}.why {i}: a line for each wrong option, "" for right ones')
        elif shape == 'fill':
            self.fill(eid, e, '')
        elif shape == 'order':
            lines = e.get('lines', [])
            n = len(lines)
            orders = [list(range(n))] + (e.get('accepted') or [])
            for p in orders + (e.get('wrong') or []):
                if sorted(p) != list(range(n)):
                    self.fault(eid, f'{p} is no permutation of the {n} lines')
            shown = {tuple(lines[i] for i in p) for p in orders if sorted(p) == list(range(n))}
            for p in e.get('wrong') or []:
                if sorted(p) == list(range(n)) and tuple(lines[i] for i in p) in shown:
                    self.fault(eid, f'wrong order {p} reads like an accepted one')
            if not e.get('wrong'):
                self.fault(eid, 'no wrong orders listed')
        elif shape == 'number':
            a, tol = float(e['answer']), float(e.get('tolerance', 0))
            for w in e.get('wrong', []):
                if abs(float(w) - a) <= tol:
                    self.fault(eid, f'wrong number {w} is within the tolerance')
        elif shape == 'tune':
            values = [as_text(v) for v in e.get('values') or []]
            if values:
                if as_text(e['answer']) not in values:
                    self.fault(eid, 'answer is not one of values')
                if len(en.get('choices') or []) != len(values):
                    self.fault(eid, 'choices must label each value')
            if as_text(e['answer']) in [as_text(w) for w in e.get('wrong', [])]:
                self.fault(eid, 'the answer is listed as wrong')
            if '.' not in e.get('set', {}).get('field', ''):
                self.fault(eid, 'set.field must be Component.field')
            goal = e.get('goal', {})
            if not goal.get('min', 0) <= goal.get('max', 0):
                self.fault(eid, 'goal.min is above goal.max')
        elif shape == 'write':
            check = e.get('check', {})
            if set(check) - CHECK_KEYS:
                self.fault(eid, f'check has unknown keys {sorted(set(check) - CHECK_KEYS)}')
            n = expects(check)
            if n == 0:
                self.fault(eid, 'check has no expect')
            for t, lg in ((en, 'en'), (tr, 'tr')):
                if len(t.get('checkHints', [])) != n:
                    self.fault(eid, f'{lg}.checkHints needs {n} lines')
            if len(e.get('starts', [])) < 2:
                self.fault(eid, 'fewer than two starts')
            if e.get('reference') in e.get('wrong', []) or e.get('template') == e.get('reference'):
                self.fault(eid, 'the reference is listed as wrong, or equals the template')
            if len(e.get('wrong', [])) < 2:
                self.fault(eid, 'fewer than two wrong answers')
            fb = e.get('fallback')
            if not isinstance(fb, dict):
                self.fault(eid, 'no fallback')
            else:
                self.fill(eid, fb, 'fallback.')


def main():
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / 'content/exercises.yaml'
    data = yaml.load(path.read_text(), Loader=Loader)
    starts = lesson_starts()
    branches = topic_branches()
    lint = Lint()
    ids = set()
    per_lesson = {p: 0 for p in starts}
    per_shape, per_section = {}, {}
    last_lesson = -1
    for e in data:
        if e.get('id') in ids:
            lint.fault(e.get('id'), 'duplicate id')
        ids.add(e.get('id'))
        lint.exercise(e, starts, branches)
        lesson = e.get('lesson')
        if lesson in per_lesson:
            per_lesson[lesson] += 1
            if lesson < last_lesson:
                lint.fault(e.get('id'), 'out of course order')
            last_lesson = lesson
        per_shape[e.get('shape')] = per_shape.get(e.get('shape'), 0) + 1
        sec = section_of(e.get('topic'), branches)
        per_section[sec] = per_section.get(sec, 0) + 1
        if e.get('shape') == 'choose' and e.get('bug'):
            per_shape['choose (bug)'] = per_shape.get('choose (bug)', 0) + 1
    for p, n in per_lesson.items():
        if n < 2:
            lint.fault(f'lesson {p}', f'has {n} exercises, needs at least 2')
    if len(data) < MIN_TOTAL:
        lint.fault('file', f'{len(data)} exercises, needs at least {MIN_TOTAL}')
    for s in sorted(SECTIONS):
        if not per_section.get(s):
            lint.fault(f'section {s}', 'has no exercise')
    print(f'{len(data)} exercises, {len(starts)} lessons, all covered: {all(n >= 2 for n in per_lesson.values())}')
    print('per shape:', ', '.join(f'{k} {v}' for k, v in sorted(per_shape.items())))
    print('per section:', ', '.join(f'{k} {v}' for k, v in sorted(per_section.items())))
    for f in lint.faults:
        print('FAULT', f)
    return 1 if lint.faults else 0


if __name__ == '__main__':
    sys.exit(main())
