#!/usr/bin/env python3
"""Writes the character-set test files: the same person, "Zoë Nørgaard" ("Zoë Nörgaard" in
IBMPC, which has no ø), in each set the import reads, with a note only some sets can hold;
and two files that are not the set they declare."""


def family(char, note, name="Zoë /Nørgaard/"):
    lines = ["0 HEAD", "1 GEDC", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED"]
    if char:
        lines.append("1 CHAR " + char)
    lines += ["0 @I1@ INDI", "1 NAME " + name, "1 SEX F", "1 NOTE " + note, "0 TRLR", ""]
    return lines


def write(name, data):
    open(name, "wb").write(data)


text = "\r\n".join(family("UTF-8", "Łódź, 🌳 and “quotes”")).encode("utf-8")
write("charset_utf8.ged", text)
write("charset_utf8_bom.ged", b"\xef\xbb\xbf" +
      "\r\n".join(family("ANSEL", "Łódź, 🌳 and “quotes”")).encode("utf-8"))
write("charset_utf8_nochar.ged", "\n".join(family(None, "Łódź")).encode("utf-8"))
unicode = "\r\n".join(family("UNICODE", "Łódź, 🌳 and “quotes”"))
write("charset_utf16le.ged", b"\xff\xfe" + unicode.encode("utf-16-le"))
write("charset_utf16be.ged", b"\xfe\xff" + unicode.encode("utf-16-be"))
write("charset_utf16le_nobom.ged", unicode.encode("utf-16-le"))
write("charset_ansi.ged", "\r\n".join(family("ANSI", "€5 – “quotes”")).encode("cp1252"))
write("charset_ascii.ged", "\r\n".join(family("ASCII", "café")).encode("cp1252"))
write("charset_ibmpc.ged", "\r\n".join(family("IBMPC", "café", "Zoë /Nörgaard/")).encode("cp437"))
write("charset_mac.ged", "\r".join(family("MACINTOSH", "café")).encode("mac_roman"))
# ANSEL: the combining mark comes before its letter. "Zo" + diaeresis + "e"; "N" +
# o-slash; Łódź as L-stroke, acute + o, d, acute + z; a q with an acute (no precomposed
# form); e with circumflex and tilde (ễ).
ansel = (b"0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSEL\r\n"
         b"0 @I1@ INDI\r\n1 NAME Zo\xe8e /N\xb2rgaard/\r\n1 SEX F\r\n"
         b"1 NOTE \xa1\xe2od\xe2z, \xe2q, Nguy\xe3\xe4en, \xb9 \xc3\r\n0 TRLR\r\n")
write("charset_ansel.ged", ansel)
# Files as many programs write them: UTF-8 that declares ANSEL, Latin-1 that declares UTF-8.
write("faults/ansel_utf8.ged", ("0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n"
                                "1 NAME José /Müller/\r\n1 NOTE 徳川 家康, Łódź\r\n0 TRLR\r\n").encode("utf-8"))
write("faults/latin1_utf8.ged", ("0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n"
                                 "1 NAME Renée /Gaßmann/\r\n1 NOTE Née à Genève\r\n0 TRLR\r\n").encode("latin-1"))
