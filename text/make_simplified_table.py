#!/usr/bin/env python3
# Writes the Traditional-to-Simplified character table the core compiles in,
# from OpenCC's TSCharacters dictionary as `opencc_dict -t text` prints it
# ("traditional<TAB>simplified [alternatives]" a line). Only pairs whose two
# characters both have a GBK form are kept: the tool's texts are GBK, and a
# form no GBK text can hold could never be searched for from one.
#
# The table is packed small: the Traditional characters, sorted, as the steps
# between them (one byte; a zero byte then two bytes, high first, for a step
# over 255), and the Simplified character of each as a 16-bit unit.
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
    if len(pairs) < 1000:
        sys.exit(f"{source}: only {len(pairs)} pairs; is it OpenCC's TSCharacters as text?")

    steps = []
    last = 0
    for code in sorted(pairs):
        step = code - last
        if 0 < step < 256:
            steps.append(step)
        else:
            steps += [0, code >> 8, code & 0xFF]
        last = code
    simplified = [pairs[code] for code in sorted(pairs)]

    def rows(values, form, per_line):
        return "\n".join(
            "    " + " ".join(form.format(v) + "," for v in values[i : i + per_line])
            for i in range(0, len(values), per_line))

    with open(target, "w", encoding="ascii") as out:
        out.write("// Generated at build time by text/make_simplified_table.py from OpenCC's\n"
                  "// TSCharacters dictionary (Apache License 2.0). Do not edit.\n")
        out.write(f"inline constexpr unsigned kSimplifiedPairs = {len(pairs)};\n")
        out.write("inline constexpr unsigned char kTraditionalSteps[] = {\n")
        out.write(rows(steps, "{}", 24) + "\n};\n")
        out.write("inline constexpr char16_t kSimplifiedUnits[] = {\n")
        out.write(rows(simplified, "0x{:04X}", 12) + "\n};\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_simplified_table.py TSCharacters.txt table.inc")
    main(sys.argv[1], sys.argv[2])
