#!/usr/bin/env python3
"""Computes the two content digests of one content object, written independently of
Ferrio's code, so that its tests can compare their results with these.

Usage: content_digests.py OBJECT.json
The object: {"encoding": Python codec of the deployment encoding, "algorithm": hashlib
name, "name": text, "id": signed 32-bit, "fields": [{"name", "number", "contents"}]}.
Prints the hexadecimal digests A and B on one line, separated by a blank.
"""

import hashlib
import json
import sys

XML_VALUED = {"ActionSettings", "BaselineSettings", "ComponentsXML",
              "GroupSpecificationXML", "SuccessCriteria"}
EXCLUDED = {"SMIME", "__FieldCount"}


def escape(data: bytes) -> bytes:
    return data.replace(b"\\", b"\\\\").replace(b"\n", b"\\n")


def serialise(field, encoding, utf8_xml):
    name = field["name"]
    if utf8_xml and name in XML_VALUED:
        contents = field["contents"].encode("utf-8")
    else:
        contents = field["contents"].encode(encoding)
    return (escape(name.encode("utf-8")) + b"\n" + escape(contents) + b"\n" +
            str(field["number"]).encode("ascii"))


def digest(obj, utf8_xml):
    encoding = obj["encoding"]
    serialised = [(serialise(f, encoding, utf8_xml), f["name"]) for f in obj["fields"]]
    # Python's sort is stable and orders bytes as unsigned, a prefix first.
    serialised.sort(key=lambda pair: pair[0])
    h = hashlib.new(obj["algorithm"])
    for data, name in serialised:
        if name in EXCLUDED:
            continue
        h.update(data + b"\n\n")
    h.update(escape(obj["name"].encode(encoding)) + b"\n" +
             str(obj["id"] & 0xFFFFFFFF).encode("ascii"))
    return h.hexdigest()


def main():
    with open(sys.argv[1], encoding="utf-8") as source:
        obj = json.load(source)
    print(digest(obj, True), digest(obj, False))


if __name__ == "__main__":
    main()
