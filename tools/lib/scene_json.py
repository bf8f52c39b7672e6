# Writing scene and prefab files for the scene generators (tools/make_*_scene*.py).
#
#   from scene_json import write_scene, write_prefab, place
#   write_prefab("Chest", {"name": "Chest", "components": [...], "children": [...]})
#   write_scene("menu", {"objects": [place("Chest", "FreeChest", [250, 1390],
#                                          {"TimeBasedItem.itemIndex": 1})]})
#
# Files are written compactly: a list or object that fits on one line stays on one line, so a
# scene reads as its tree of objects.
import json
import os

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
WIDTH = 100


def _one_line(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def _format(value, indent, used=0):
    """value as it starts a line at indent, after `used` characters (a key) on that line."""
    flat = _one_line(value)
    if indent + used + len(flat) <= WIDTH or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + _format(v, indent + 2) for v in value]
    else:
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + _format(v, indent + 2, len(key)))
    close = "]" if isinstance(value, list) else "}"
    return ("[" if close == "]" else "{") + "\n" + ",\n".join(items) + "\n" + " " * indent + close


def dumps(value):
    return _format(value, 0) + "\n"


def _write(path, value):
    with open(path, "w") as out:
        out.write(dumps(value))


def write_scene(name, scene):
    _write(os.path.join(CONTENT, "scenes", name + ".json"), scene)


def write_prefab(name, obj):
    os.makedirs(os.path.join(CONTENT, "prefabs"), exist_ok=True)
    _write(os.path.join(CONTENT, "prefabs", name + ".json"), obj)


def place(prefab, name=None, position=None, overrides=None, **members):
    """A placement of a prefab: {"prefab", "name", "position", "overrides", ...}."""
    p = {"prefab": prefab}
    if name is not None: p["name"] = name
    if position is not None: p["position"] = position
    if overrides: p["overrides"] = overrides
    p.update(members)
    return p
