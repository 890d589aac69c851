#!/usr/bin/env python3
"""Writes the CNAE update files the program ships, from the IBGE tables.

Usage: gerar_arquivos_cnae.py PASTA_DAS_TABELAS PASTA_DE_SAIDA

The tables are the CSV files of the official CNAE 2.0, 2.1, 2.2 and 2.3
structures (columns nivel, codigo, codigo_numerico, descricao, codigo_pai)
and the 2.2 to 2.3 change list (subclasse_2_2, subclasse_2_3,
codigo_preferencial). The converted files are committed in data/; the build
never runs this script.

Each file holds the whole structure of its version, parents before children:
H01 sections, H02 divisions, H03 groups, H04 classes and H05 subclasses, all
active ("S"), followed in H05 by every subclass that left the classification
up to that version, inactive ("N"), with the active code that replaces it.
Text files of the program: Windows-1252, lines ended by CR LF.
"""

import csv
import os
import sys

VERSOES = [
    # (version, structure table, file written)
    ("2.0", "cnae-2.0-subclasses.csv", "ATUALIZACAOCNAEKVO_02_03_2007.CNAE"),
    ("2.1", "cnae-2.1-subclasses-reconstruida.csv", "ATUALIZACAOCNAEKVO_03_01_2011.CNAE"),
    ("2.2", "cnae-2.2-subclasses.csv", "ATUALIZACAOCNAEKVO_03_01_2012.CNAE"),
    ("2.3", "cnae-2.3-subclasses.csv", "AtualizacaoCNAE_2_3.CNAE"),
]

# The code that replaces each subclass removed from 2.0 to 2.1 and from 2.1
# to 2.2 (no official correspondence table is at hand): the subclass of the
# same class that keeps the removed one's wording or its general case, and,
# where the activity moved to another class, that class's subclass.
SUCESSORES = {
    "1091-1/00": "1091-1/01",
    "1822-9/00": "1822-9/99",
    "2539-0/00": "2539-0/01",
    "3091-1/00": "3091-1/01",
    "3250-7/08": "3250-7/05",
    "3511-5/00": "3511-5/01",
    "4721-1/01": "1091-1/02",
    "4751-2/00": "4751-2/01",
    "9609-2/01": "9602-5/02",
    "2013-4/00": "2013-4/02",
    "5239-7/00": "5239-7/99",
    "5812-3/00": "5812-3/01",
    "5822-1/00": "5822-1/01",
    "6201-5/00": "6201-5/01",
    "7410-2/01": "7410-2/99",
    "8020-0/00": "8020-0/01",
    "9412-0/00": "9412-0/99",
    "9609-2/03": "9609-2/08",
}

# Sections whose activities are not the provision of services (agriculture,
# extraction, manufacturing, electricity and gas, trade).
SECOES_SEM_SERVICO = {"A", "B", "C", "D", "G"}


def ler_estrutura(caminho):
    with open(caminho, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def ler_alteracoes_23(caminho):
    sucessores = {}
    with open(caminho, encoding="utf-8", newline="") as f:
        for linha in csv.DictReader(f):
            if linha["codigo_preferencial"].strip().lower() == "x" and linha["subclasse_2_2"] != linha["subclasse_2_3"]:
                sucessores[linha["subclasse_2_2"]] = linha["subclasse_2_3"]
    return sucessores


def numero(codigo_numerico):
    return int(codigo_numerico)


def campo_numero(valor):
    return "" if valor is None else "%07d" % valor


def campo_texto(texto, largura):
    texto = " ".join(texto.split())
    if len(texto) > largura:
        raise ValueError("texto maior que %d: %s" % (largura, texto))
    return texto.ljust(largura)


def secao_de(linhas):
    """Section letter of every code, found through the parents."""
    pai = {l["codigo"]: l["codigo_pai"] for l in linhas}
    nivel = {l["codigo"]: l["nivel"] for l in linhas}

    def subir(codigo):
        while nivel[codigo] != "secao":
            codigo = pai[codigo]
        return codigo

    return {l["codigo"]: subir(l["codigo"]) for l in linhas}


def registros(linhas, inativas):
    """The five sections of one file as lists of record lines."""
    por_codigo = {l["codigo"]: l for l in linhas}
    secao = secao_de(linhas)
    h = {n: [] for n in ("H01", "H02", "H03", "H04", "H05")}
    for l in linhas:
        nv, ds = l["nivel"], l["descricao"]
        if nv == "secao":
            h["H01"].append("L" + l["codigo"] + campo_texto(ds, 120))
        elif nv == "divisao":
            h["H02"].append("L" + campo_numero(numero(l["codigo_numerico"])) + l["codigo_pai"] + campo_texto(ds, 255))
        elif nv == "grupo":
            pai = por_codigo[l["codigo_pai"]]
            h["H03"].append("L" + campo_numero(numero(pai["codigo_numerico"]))
                            + campo_numero(numero(l["codigo_numerico"])) + campo_texto(ds, 255))
        elif nv == "classe":
            pai = por_codigo[l["codigo_pai"]]
            h["H04"].append("L" + campo_numero(numero(l["codigo_numerico"]))
                            + campo_numero(numero(pai["codigo_numerico"])) + campo_texto(ds, 255))
        elif nv == "subclasse":
            h["H05"].append(registro_cnae(l, por_codigo, secao[l["codigo"]], "S", None))
        else:
            raise ValueError("nivel desconhecido: " + nv)
    for linha_antiga, secao_antiga, sucessor in inativas:
        h["H05"].append(registro_cnae(linha_antiga, None, secao_antiga, "N", sucessor))
    for linhas_secao in h.values():
        for r in linhas_secao:
            assert len(r) in (122, 264, 270, 279), (len(r), r)
    return h


def registro_cnae(l, por_codigo, secao, ativo, sucessor):
    # The class of a subclass is its first five digits.
    classe = numero(l["codigo_numerico"][:5])
    servico = "N" if secao in SECOES_SEM_SERVICO else "S"
    return ("L" + campo_numero(numero(l["codigo_numerico"])) + campo_numero(classe)
            + campo_texto(l["descricao"], 255) + servico + ativo + campo_numero(sucessor).ljust(7))


def gravar(caminho, versao, h):
    linhas = ["CNAE - Classificacao Nacional de Atividades Economicas " + versao]
    for nome in ("H01", "H02", "H03", "H04", "H05"):
        linhas.append("%s%05d" % (nome, len(h[nome])))
        linhas.extend(h[nome])
    linhas.append("F%05d" % (len(linhas) + 1))
    with open(caminho, "wb") as f:
        for linha in linhas:
            f.write(linha.encode("cp1252") + b"\r\n")
    return len(linhas)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    origem, destino = sys.argv[1], sys.argv[2]
    sucessores = dict(SUCESSORES)
    sucessores.update(ler_alteracoes_23(os.path.join(origem, "cnae-2.2-para-2.3-alteracoes.csv")))

    removidas = {}  # code -> (row, section) of the last version that had it
    anteriores = None
    for versao, tabela, arquivo in VERSOES:
        linhas = ler_estrutura(os.path.join(origem, tabela))
        secao = secao_de(linhas)
        atuais = {l["codigo"]: l for l in linhas if l["nivel"] == "subclasse"}
        if anteriores is not None:
            for codigo, (l, s) in anteriores.items():
                if codigo not in atuais:
                    removidas[codigo] = (l, s)
        for codigo in list(removidas):
            if codigo in atuais:
                del removidas[codigo]
        inativas = []
        for codigo in sorted(removidas):
            alvo = codigo
            while alvo not in atuais:
                if alvo not in sucessores:
                    sys.exit("sem sucessor para %s na versao %s" % (alvo, versao))
                alvo = sucessores[alvo]
            l, s = removidas[codigo]
            inativas.append((l, s, numero(atuais[alvo]["codigo_numerico"])))
        h = registros(linhas, inativas)
        total = gravar(os.path.join(destino, arquivo), versao, h)
        print("%s: %d linhas (%s)" % (arquivo, total, ", ".join("%s %d" % (n, len(h[n])) for n in h)))
        anteriores = {c: (l, secao[c]) for c, l in atuais.items()}


if __name__ == "__main__":
    main()
