#!/usr/bin/env python3
"""Writes tests/fixtures/real6/vectors.txt: expected 6-byte reals of decimal
texts, of the four operations and of the fixed-point writer, computed with
exact fractions and decimals (an implementation independent of the suite's).

Lines:  text <input> <hex|fail>
        add|sub|mul|div <hex a> <hex b> <hex|overflow>
        fixed <hex> <width> <decimals> <text, blanks as _>
"""
import os
import random
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction

getcontext().prec = 500
random.seed(61)


def to_real6(x):
    """Nearest 6-byte real, ties away from zero: bytes, or None on overflow."""
    if x == 0:
        return bytes(6)
    neg, a = x < 0, abs(x)
    k = a.numerator.bit_length() - a.denominator.bit_length() - 39
    while a / Fraction(2) ** k >= 2 ** 40:
        k += 1
    while a / Fraction(2) ** k < 2 ** 39:
        k -= 1
    q = a / Fraction(2) ** k + Fraction(1, 2)
    m = q.numerator // q.denominator
    if m == 2 ** 40:
        m //= 2
        k += 1
    e = k + 168
    if e > 255:
        return None
    if e < 1:
        return bytes(6)
    frac = m - 2 ** 39
    b = bytes([e]) + frac.to_bytes(5, "little")
    if neg:
        b = b[:5] + bytes([b[5] | 0x80])
    return b


def value(b):
    if b[0] == 0:
        return Fraction(0)
    frac = int.from_bytes(b[1:5] + bytes([b[5] & 0x7F]), "little")
    v = Fraction(2 ** 39 + frac, 2 ** 39) * Fraction(2) ** (b[0] - 129)
    return -v if b[5] & 0x80 else v


def rand_real(lo=100, hi=160):
    m = random.getrandbits(39)
    if random.random() < 0.1:
        m = 0
    e = random.randint(lo, hi)
    b = bytes([e]) + m.to_bytes(5, "little")
    if random.random() < 0.5:
        b = b[:5] + bytes([b[5] | 0x80])
    return b


def near(b):
    """A value a few units from b, for cancellations."""
    v = to_real6(value(b) * (1 + Fraction(random.randint(-8, 8), 2 ** 39)))
    return v or b


def fixed(b, width, decimals):
    d = Decimal(value(b).numerator) / Decimal(value(b).denominator)
    neg = b[0] != 0 and b[5] & 0x80
    a = abs(d)
    if a != 0:
        a = a.quantize(Decimal(1).scaleb(a.adjusted() - 10), rounding=ROUND_HALF_UP)
    a = a.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    text = ("-" if neg else "") + format(a, "f")
    return text.rjust(width)


def main():
    lines = []
    texts = ["0.1", "1.19", "1.005", "2.675", "1099511627777", "1099511627779", "-1099511627777",
             "100", "10", "1", "5.", ".5", "-0", "0", "1e38", "1.7014118346e38", "1.7014118347e38",
             "2.9387358771e-39", "2.9387358770e-39", "1e-39", "1e-45", "1E3", "12.50",
             "0.000000000000000000000000000000123456789", "123456789012345678901234567890",
             "3.14159265358979323846264338327950288", "99999999999999999999.5", "1e39",
             "-", "", "1.", "1e", "1e+", "1.5e-3", "4.4E+10", "abc", "1,5", "00012.500"]
    for _ in range(150):
        digits = "".join(random.choice("0123456789") for _ in range(random.randint(1, 30)))
        p = random.randint(0, len(digits))
        t = digits[:p] + "." + digits[p:] if random.random() < 0.7 else digits
        if random.random() < 0.3:
            t += "e" + str(random.randint(-45, 40))
        if random.random() < 0.3:
            t = "-" + t
        texts.append(t)
    for t in texts:
        try:
            if not t or t in ("-", "1e", "1e+", "abc", "1,5"):
                raise ValueError
            x = Fraction(Decimal(t))
            b = to_real6(x)
        except Exception:
            b = None
        lines.append(f"text {t if t else '<empty>'} {b.hex() if b else 'fail'}")
    ops = {"add": lambda a, b: a + b, "sub": lambda a, b: a - b,
           "mul": lambda a, b: a * b, "div": lambda a, b: a / b}
    for _ in range(400):
        op = random.choice(list(ops))
        a = rand_real()
        r = random.random()
        if r < 0.2:
            b = near(a)
        elif r < 0.35:
            b = rand_real(a[0] - 46, a[0] - 38) if a[0] > 60 else rand_real()
        elif r < 0.45:
            b = bytes([random.randint(120, 140)]) + bytes(5)  # powers of two
        else:
            b = rand_real()
        if op == "div" and b[0] == 0:
            continue
        res = to_real6(ops[op](value(a), value(b)))
        lines.append(f"{op} {a.hex()} {b.hex()} {res.hex() if res else 'overflow'}")
    for a, b in [("ff" + "ff" * 4 + "7f", "ff" + "ff" * 4 + "7f")]:
        res = to_real6(value(bytes.fromhex(a)) + value(bytes.fromhex(b)))
        lines.append(f"add {a} {b} {res.hex() if res else 'overflow'}")
    for _ in range(300):
        b = rand_real(90, 170)
        w, d = random.randint(0, 14), random.randint(0, 6)
        lines.append(f"fixed {b.hex()} {w} {d} {fixed(b, w, d).replace(' ', '_')}")
    for t, w, d in [("1.005", 0, 2), ("2.675", 0, 2), ("0.125", 0, 2), ("-0.125", 0, 2),
                    ("1e20", 0, 2), ("123456789012.5", 0, 2), ("-0.001", 6, 2), ("0", 5, 2),
                    ("3.14159", 6, 2), ("99999999999.5", 0, 0), ("1e-20", 0, 30),
                    ("1.5e-30", 0, 40), ("1.7e38", 0, 1)]:
        b = to_real6(Fraction(Decimal(t)))
        lines.append(f"fixed {b.hex()} {w} {d} {fixed(b, w, d).replace(' ', '_')}")
    out = os.path.join(os.path.dirname(__file__), "..", "fixtures", "real6", "vectors.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
