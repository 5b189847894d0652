#!/usr/bin/env python3
"""Assembles the embedded solver pack and model JSON from their parts.

Each topic keeps its capabilities in a fragment of its own, so topics are
written and reviewed apart:

  pack  OUT BASE FRAG...  BASE holds the top level ("distribution", "model",
                          "version", "kinds", "relations", "procedures",
                          "labels", "terms", "forms"); each fragment may hold
                          "kinds", "labels", "terms", "procedures", "forms".
  model OUT BASE FRAG...  BASE holds the model's top level with "caps" and
                          "explain"; each fragment may hold "caps", "explain".

Procedures and capabilities come out in key order; documented questions keep
their order, base first, then the fragments by file name. A name defined twice with different content is an error.
"""
import json
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def merge_map(into, extra, what, path):
    for k, v in extra.items():
        if k in into and into[k] != v:
            sys.exit(f"{path}: {what} '{k}' is defined differently elsewhere")
        into[k] = v


def pack(out, base_path, frags):
    doc = load(base_path)
    procs = {p["key"]: p for p in doc.get("procedures", [])}
    forms = list(doc.get("forms", []))
    for path in frags:
        frag = load(path)
        merge_map(doc.setdefault("kinds", {}), frag.get("kinds", {}), "kind", path)
        merge_map(doc.setdefault("labels", {}), frag.get("labels", {}), "label", path)
        for name, items in frag.get("terms", {}).items():
            target = doc.setdefault("terms", {}).setdefault(name, [] if isinstance(items, list) else {})
            if isinstance(items, list):
                target.extend(i for i in items if i not in target)
            else:
                merge_map(target, items, f"term {name}", path)
        for p in frag.get("procedures", []):
            if p["key"] in procs:
                sys.exit(f"{path}: procedure '{p['key']}' is defined twice")
            procs[p["key"]] = p
        forms.extend(frag.get("forms", []))
    doc["kinds"] = dict(sorted(doc["kinds"].items()))
    doc["labels"] = dict(sorted(doc.get("labels", {}).items()))
    doc["procedures"] = [procs[k] for k in sorted(procs)]
    doc["forms"] = forms
    # The pack's top-level keys are kept in alphabetical order.
    write(out, dict(sorted(doc.items())))


def model(out, base_path, frags):
    doc = load(base_path)
    for path in frags:
        frag = load(path)
        for section in ("caps", "explain"):
            merge_map(doc.setdefault(section, {}), frag.get(section, {}), section, path)
    doc["caps"] = dict(sorted(doc["caps"].items()))
    doc["explain"] = dict(sorted(doc["explain"].items()))
    write(out, doc)


def write(out, doc):
    text = json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in ("pack", "model"):
        sys.exit(__doc__)
    {"pack": pack, "model": model}[sys.argv[1]](sys.argv[2], sys.argv[3], sorted(sys.argv[4:]))
