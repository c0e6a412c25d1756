"""The object entries of scene and template data files, shared by the content generators.

object_maker(vec) gives an obj(...) that writes an entry's keys in the order the data files use,
with vectors written by the generator's own vec (each generator keeps its own rounding)."""


def object_maker(vec):
    def obj(name, position=None, rotation=None, scale=None, *, tag=None, layer=None, active=None,
            components=None, children=None, template=None):
        o = {}
        if template:
            o["template"] = template
        o["name"] = name
        if tag:
            o["tag"] = tag
        if layer is not None:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        if position:
            o["position"] = vec(*position)
        if rotation:
            o["rotation"] = vec(*rotation)
        if scale:
            o["scale"] = vec(*scale)
        if components:
            o["components"] = components
        if children:
            o["children"] = children
        return o
    return obj
