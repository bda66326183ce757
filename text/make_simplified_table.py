#!/usr/bin/env python3
# Writes the Traditional-to-Simplified character table the core compiles in,
# from OpenCC's TSCharacters dictionary as `opencc_dict -t text` prints it
# ("traditional<TAB>simplified [alternatives]" a line), the first
# alternative being OpenCC's choice. Only pairs whose two characters both
# have a GBK form are kept (the tool's texts are GBK, and the table's pairs
# must show and type alike in both builds).
#
# The table is packed small, since it goes into a size-bounded exe: the
# pairs sorted by the Traditional character, each written as two numbers,
# the step from the previous Traditional character and the step from the
# previous Simplified one (zigzag: 0, -1, 1, -2...), each number in 4-bit
# units holding 3 bits and a "more follows" bit (8), low bits first; two
# units a byte, the first in the low half.
import sys


def has_gbk_form(ch):
    try:
        ch.encode("gbk")
    except UnicodeEncodeError:
        return False
    return True


def main(source, target):
    pairs = {}
    with open(source, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 2:
                continue
            traditional, simplified = fields[0], fields[1].split(" ")[0]
            if len(traditional) != 1 or len(simplified) != 1 or traditional == simplified:
                continue
            if has_gbk_form(traditional) and has_gbk_form(simplified):
                pairs[ord(traditional)] = ord(simplified)
    if len(pairs) < 2500:
        sys.exit(f"{source}: only {len(pairs)} pairs; is it OpenCC's TSCharacters as text?")

    units = []

    def put(number):
        while True:
            low = number & 7
            number >>= 3
            units.append(low | (8 if number else 0))
            if not number:
                return

    last_traditional = last_simplified = 0
    for code in sorted(pairs):
        put(code - last_traditional)
        step = pairs[code] - last_simplified
        put(2 * step if step >= 0 else -2 * step - 1)
        last_traditional, last_simplified = code, pairs[code]
    if len(units) % 2:
        units.append(0)
    packed = [units[i] | (units[i + 1] << 4) for i in range(0, len(units), 2)]

    def rows(values, per_line):
        return "\n".join(
            "    " + " ".join(f"{v}," for v in values[i : i + per_line])
            for i in range(0, len(values), per_line))

    with open(target, "w", encoding="ascii") as out:
        out.write("// Generated at build time by text/make_simplified_table.py from OpenCC's\n"
                  "// TSCharacters dictionary (Apache License 2.0). Do not edit.\n")
        out.write(f"inline constexpr unsigned kSimplifiedPairs = {len(pairs)};\n")
        out.write("inline constexpr unsigned char kSimplifiedPacked[] = {\n")
        out.write(rows(packed, 20) + "\n};\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_simplified_table.py TSCharacters.txt table.inc")
    main(sys.argv[1], sys.argv[2])
