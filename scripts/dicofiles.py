"""Object files and the system index of a project's dictionary, as the
server writes them: the scripts that write objects of the client's
dictionary share them."""
import os

DATE = "20261217080000"


def object_text(kind, key, name, infos):
    """The .hv text of an object: its headers, then its infos, one "[NN]"
    line per line of each."""
    lines = ["[HT]%d" % kind, "[HK]" + key, "[HN]" + name, "[HH]", "[HP]", "[HO]", "[H3]", "[HD]" + DATE, "[HC]"]
    body = []
    for i, info in enumerate(infos):
        body += ["[%02d]" % i + part for part in info.split("\r\n")]
    return "".join(l + "\r\n" for l in lines + body + ["[HE]%d" % len(body)])


def index_entry(kind, key, name):
    return "\x03".join([str(kind), key, name, "", "", "", "", DATE, ""])


def update_index(dico, kinds, entries):
    """Replaces the index lines of the given kinds by entries."""
    kinds = {str(k) for k in kinds}
    with open(os.path.join(dico, "_System.hv"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\r\n")
    rows = [l for l in lines[:-2] if l.split("\x03")[0] not in kinds] + entries
    rows.sort(key=lambda l: l.split("\x03")[1])  # by identifier, as the server writes it
    with open(os.path.join(dico, "_System.hv"), "w", encoding="utf-8", newline="") as f:
        f.write("".join(l + "\r\n" for l in rows) + "%d\r\n" % len(rows))
