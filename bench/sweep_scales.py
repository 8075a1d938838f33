#!/usr/bin/python3
"""Accuracy sweep of every continuous family moved to other scales and places: the density (Pdf),
its logarithm (LogPdf), the distribution function (Cdf), the survival (Surv) and the quantile
(Inv) of one build of qv_eval_families against mpmath at 60 digits.

Usage: sweep_scales.py EXE [OUT_CSV [ID,ID,...]]

Each parameter set of sweep_families.py is carried through x -> c x + d: its scale parameters
multiplied by c (rates divided by it, a log-scale location moved by ln c, the Nakagami's spread by
c^2), its location parameters taken to c g + d, for c from 1e-300 to 1e300 with d = 0, and with the
location held far from 0 (d = 1e6 and -1e12) where c is large enough for some point to stay well
conditioned. Families without a scale are moved only in place. The points x are sweep_families.py's
points at the unmoved parameters (the engine's quantiles there and the far upper tail solved in
mpmath) carried along; a quantile's reference is the root of the moved tail. Points are kept as in
sweep_families.py (condition number times 2^-53 at most 1e-13), and a point fails where its error
exceeds 7e-13 relative (a subnormal value: also two units of its spacing); wherever a value is
determined to within a factor e (condition number times 2^-53 below 1), an answer that is not a
finite number, a zero for a normal double, or an error fails whatever its condition.
Prints the failures by family; writes every checked point to OUT_CSV (scale_sweep.csv).
"""
import math
import sys
import time
from multiprocessing import Pool

from mpmath import mp, mpf

import sweep_families as sf

mp.dps = sf.mp.dps
GOAL = 7e-13
DBL_TRUE_MIN = mpf(2) ** -1074
DBL_MAX = mpf(sys.float_info.max)
SCALES = [1e-300, 1e-150, 1e-30, 1e-8, 1e8, 1e30, 1e150, 1e300]
FAR_PLACES = [1e6, -1e12]
FAR_PLACE_MIN_SCALE = 1e8
FUNCS = ('Pdf', 'Cdf', 'Surv', 'LogPdf')


def scaled(c, d):
    return lambda v: v * c


def placed(c, d):
    return lambda v: v * c + d


def rate(c, d):
    return lambda v: v / c


def log_place(c, d):
    return lambda v: v + math.log(c)


def squared(c, d):
    return lambda v: v * c * c


def same(c, d):
    return lambda v: v


S, L, R, G, Q, K = scaled, placed, rate, log_place, squared, same

# id: how each parameter moves with x -> c x + d; whether the family has a scale, a location.
MOVES = {
    1: (R, L), 2: (K, S, L), 3: (K, G, L), 4: (S, L), 5: (K, S, L), 6: (R, L, R, L), 7: (K, S, L, K, S, L),
    8: (K, K, L, L), 9: (L, L), 10: (K, L), 11: (S, L), 13: (S, L), 14: (S, L), 15: (R, L),
    16: (S, K, S, K, L), 17: (S, L), 18: (K, S, L), 19: (S, S, L), 20: (K, S), 21: (L, L, L),
    22: (K, S, L), 23: (K, S, L), 24: (L, L, L), 25: (K, S, L), 26: (R,), 27: (S, L), 28: (K, L, L),
    29: (K, S, L), 30: (K, K, S, L), 31: (K, K, S, L), 32: (K, S, L), 41: (K, S, L), 43: (K, K, S, L),
    44: (K, K, S, L), 45: (K, S, L), 46: (K, K, S, L), 47: (S, L), 48: (K, K, L, L), 49: (S, L),
    51: (K, K, G), 52: (K, Q), 53: (K, S), 54: (K, S, L), 55: (K, K, S, L), 56: (S, S), 57: (S, S),
}


def moves(fid):
    rule = MOVES[fid]
    has_scale = any(m is not K and m is not L for m in rule) or rule.count(L) > 1
    has_place = L in rule
    out = []
    if has_scale:
        out += [(c, 0.0) for c in SCALES]
    if has_place:
        out += [(c, d) for c in ([1.0] if not has_scale else SCALES) if c >= FAR_PLACE_MIN_SCALE or not has_scale
                for d in FAR_PLACES]
    return out


def moved(fid, params, c, d):
    out = []
    for rule, v in zip(MOVES[fid], params):
        w = float(rule(c, d)(mpf(v)))
        if not math.isfinite(w) or (w == 0 and v != 0):
            return None
        out.append(w)
    return tuple(out)


def sensitivities(fn, p, x, ints):
    """max |v d(value)/dv| over x and the real parameters, for the density, distribution function
    and survival from the same evaluations."""
    best = [mpf(0)] * 3
    for i in [None] + [i for i in range(len(p)) if i not in ints and p[i] != 0]:
        v = x if i is None else p[i]
        if v == 0:
            continue
        h = abs(v) * mpf('1e-22')
        vals = []
        for sgn in (1, -1):
            q = list(p)
            if i is not None:
                q[i] = v + sgn * h
            r = sf.safe(fn, q, v + sgn * h if i is None else x)
            if r is None:
                return [mp.inf] * 3
            vals.append(r)
        for which in range(3):
            best[which] = max(best[which], abs(v * (vals[0][which] - vals[1][which]) / (2 * h)))
    return best


def base_points(fid, params, inv):
    """The unmoved parameters' points: the engine's quantiles and the far upper tail."""
    _, fn, _, _, _ = sf.FAMILIES[fid]
    p = [mpf(v) for v in params]
    xs = set()
    for q in sf.P_POINTS:
        v = sf.as_float(inv.get(q, 'x'))
        if v is not None and math.isfinite(v):
            xs.add(v)
    start = sf.as_float(inv.get(repr(1 - 1e-10), 'x'))
    if start is not None and math.isfinite(start):
        for s in sf.S_TARGETS:
            x = sf.tail_root(fn, p, mpf(start), False, mpf(s))
            if x is not None:
                xs.add(float(x))
    roots = {}
    for q in sf.P_INV:
        pm = mpf(float(q))
        lower = pm <= mpf(1) / 2
        ours = sf.as_float(inv.get(q, 'x'))
        if ours is not None and math.isfinite(ours):
            x = sf.tail_root(fn, p, mpf(ours), lower, pm if lower else 1 - pm)
            if x is not None:
                roots[q] = x
    return sorted(xs), roots


def task(args):
    started = time.time()
    fid, params, c, d, xs, roots = args
    try:
        rows = task_rows(fid, params, c, d, xs, roots)
    except ValueError as failure:
        print('%d %s x%g%+g: no reference: %s' % (fid, params, c, d, str(failure).split('\n')[0]), file=sys.stderr,
              flush=True)
        rows = []
    if time.time() - started > 60:
        print('%d %s x%g%+g: %.0f s' % (fid, params, c, d, time.time() - started), file=sys.stderr, flush=True)
    return rows


def task_rows(fid, params, c, d, xs, roots):
    _, fn, _, ints, _ = sf.FAMILIES[fid]
    mp_params = moved(fid, params, c, d)
    if mp_params is None:
        return []
    p = [mpf(v) for v in mp_params]
    rows = []
    for x0 in xs:
        x = float(mpf(x0) * c + d)
        if not math.isfinite(x):
            continue
        xm = mpf(x)
        r = sf.safe(fn, p, xm)
        if r is None or r[0] <= 0:
            continue
        sens = sensitivities(fn, p, xm, ints)
        for which, func in enumerate(FUNCS):
            if func == 'LogPdf':
                ref = mp.log(r[0])
                cond = sens[0] / r[0] / abs(ref) if ref != 0 else mp.inf
            else:
                ref = r[which]
                if ref <= 0:
                    continue
                cond = sens[which] / ref
            rows.append((mp_params, func, x, ref, cond))
    for q, root0 in roots.items():
        pm = mpf(float(q))
        lower = pm <= mpf(1) / 2
        target = pm if lower else 1 - pm
        start = root0 * c + d
        if not mp.isfinite(start) or abs(start) > mpf('1.7e308'):
            continue
        x = sf.tail_root(fn, p, start, lower, target)
        if x is None or x == 0:
            continue
        r = sf.safe(fn, p, x)
        sens = sf.sensitivity(fn, p, x, 1 if lower else 2, ints, True)
        cond = max(target, sens) / (r[0] * abs(x))
        rows.append((mp_params, 'Inv', float(q), x, cond))
    return rows


def judge(func, ref, cond, text):
    """'' for a pass, else what is wrong."""
    value = sf.as_float(text)
    determined = cond * sf.EPS < 1
    if abs(ref) > DBL_MAX:
        return ''
    if value is None or not math.isfinite(value):
        return text if determined else ''
    if cond > sf.COND_LIMIT:
        return 'zero' if determined and value == 0 and ref != 0 and func != 'LogPdf' and ref >= sf.TINY else ''
    if func != 'LogPdf' and (ref < DBL_TRUE_MIN / 2 or ref > DBL_MAX):
        return ''
    err = abs(mpf(value) - ref)
    limit = GOAL * abs(ref) + (2 * DBL_TRUE_MIN if func != 'LogPdf' else 0)
    return '' if err <= limit else 'off %.2g' % float(err / abs(ref))


def main():
    if len(sys.argv) < 2 or sys.argv[1] in ('-h', '--help'):
        sys.exit(__doc__)
    exe = sys.argv[1]
    out_csv = sys.argv[2] if len(sys.argv) > 2 else 'scale_sweep.csv'
    only = {int(v) for v in sys.argv[3].split(',')} if len(sys.argv) > 3 else set(MOVES)
    cases = [(fid, params) for fid in sorted(MOVES) if fid in only for params in sf.FAMILIES[fid][4]]
    probs = sorted(set(sf.P_POINTS + sf.P_INV), key=float)
    inv_out = sf.run(exe, [sf.line(fid, params, 'Inv', q) for fid, params in cases for q in probs])
    with Pool(3) as pool:
        bases = pool.starmap(base_points, [(fid, params, dict(zip(probs, inv_out[i * len(probs):(i + 1) * len(probs)])))
                                           for i, (fid, params) in enumerate(cases)])
        jobs = [(fid, params, c, d, xs, roots) for (fid, params), (xs, roots) in zip(cases, bases)
                for c, d in moves(fid)]
        results = pool.map(task, jobs, chunksize=1)
    refs = [(job[0], row) for job, rows in zip(jobs, results) for row in rows]
    outs = sf.run(exe, [sf.line(fid, params, func, x) for fid, (params, func, x, _, _) in refs])
    failures = {}
    with open(out_csv, 'w') as f:
        f.write('# written by bench/sweep_scales.py: engine values against mpmath (60 digits) at moved parameters;\n')
        f.write('# Inv rows hold the probability in x and the quantile in reference; cond is the condition number\n')
        f.write('id,family,params,function,x,reference,cond,value,fault\n')
        for (fid, (params, func, x, ref, cond)), text in zip(refs, outs):
            fault = judge(func, ref, cond, text)
            f.write(','.join([str(fid), '"%s"' % sf.FAMILIES[fid][0], ' '.join(repr(v) for v in params), func,
                              repr(x), mp.nstr(ref, 20), mp.nstr(cond, 3), text, fault]) + '\n')
            if fault:
                failures.setdefault(fid, []).append((params, func, x, mp.nstr(ref, 17), fault))
    checked = sum(1 for _ in refs)
    print('%d points checked, %d failing' % (checked, sum(len(v) for v in failures.values())))
    for fid, items in sorted(failures.items()):
        print('%d %s: %d' % (fid, sf.FAMILIES[fid][0], len(items)))
        for params, func, x, ref, fault in items:
            print('   %s %s x=%r ref=%s: %s' % (' '.join(repr(v) for v in params), func, x, ref, fault))


if __name__ == '__main__':
    main()
