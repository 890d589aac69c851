#!/usr/bin/env python3
"""Writes the holiday update file the program ships: the national holidays.

Usage: gerar_feriados.py PRIMEIRO_ANO ULTIMO_ANO ARQUIVO_DE_SAIDA

For each year: the fixed national holidays, Carnival Monday and Tuesday,
Good Friday and Corpus Christi, these four computed from Easter Sunday
(the Gregorian computus). The Black Consciousness day (20 November) is a
national holiday from 2024 on. Each name ends with the day of the week, as
the holiday rows of the first versions do.

The file written is committed in data/; the build applies it to the shipped
database through the program's own holiday loader and never runs this script.
Layout: the identification line "Feriados ...", then per year a count line
("H01" and the number of that year's holidays in five digits) followed by
that many holiday lines ("H02", the date as dd/mm/yyyy, the name), and a
last line "F" with the number of lines of the file in five digits.
Text files of the program: Windows-1252, lines ended by CR LF.
"""

import datetime
import sys

DIAS_DA_SEMANA = ["2ª Feira", "3ª Feira", "4ª Feira", "5ª Feira", "6ª Feira", "Sábado", "Domingo"]

FIXOS = [
    # (month, day, name, first year)
    (1, 1, "Confraternização Universal", None),
    (4, 21, "Tiradentes", None),
    (5, 1, "Dia do Trabalho", None),
    (9, 7, "Independência do Brasil", None),
    (10, 12, "N. Sra. Aparecida", None),
    (11, 2, "Finados", None),
    (11, 15, "Proclamação da República", None),
    (11, 20, "Consciência Negra", 2024),
    (12, 25, "Natal", None),
]


def pascoa(ano):
    """Easter Sunday of a Gregorian year (the anonymous Gregorian algorithm)."""
    a = ano % 19
    b, c = divmod(ano, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    mes, dia = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(ano, mes, dia + 1)


def feriados(ano):
    p = pascoa(ano)
    dias = [(datetime.date(ano, mes, dia), nome) for mes, dia, nome, desde in FIXOS if desde is None or ano >= desde]
    dias += [
        (p - datetime.timedelta(days=48), "Carnaval"),
        (p - datetime.timedelta(days=47), "Carnaval"),
        (p - datetime.timedelta(days=2), "Paixão de Cristo"),
        (p + datetime.timedelta(days=60), "Corpus Christi"),
    ]
    return sorted(dias)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    primeiro, ultimo, saida = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    linhas = ["Feriados nacionais de %d a %d" % (primeiro, ultimo)]
    for ano in range(primeiro, ultimo + 1):
        dias = feriados(ano)
        linhas.append("H01%05d" % len(dias))
        for data, nome in dias:
            descricao = "%s - %s" % (nome, DIAS_DA_SEMANA[data.weekday()])
            assert len(descricao) <= 50, descricao
            linhas.append("H02" + data.strftime("%d/%m/%Y") + descricao)
    linhas.append("F%05d" % (len(linhas) + 1))
    with open(saida, "wb") as f:
        f.write("".join(l + "\r\n" for l in linhas).encode("cp1252"))


if __name__ == "__main__":
    main()
