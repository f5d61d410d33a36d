# klayout -b -r measure.py -rd files=A.gds,B.cif
# Prints per file and layer: the file, the layer number, the merged area in
# square micrometres and the bounding box in micrometres. CIF layers named
# "L<n>" count as layer n.
import re

import pya

for name in files.split(","):
    ly = pya.Layout()
    ly.read(name)
    for li in ly.layer_indexes():
        info = ly.get_info(li)
        match = re.match(r"^L(\d+)$", info.name or "")
        number = int(match.group(1)) if match else info.layer
        region = pya.Region()
        for top in ly.top_cells():
            region += pya.Region(top.begin_shapes_rec(li))
        if region.is_empty():
            continue
        box = region.bbox()
        d = ly.dbu
        print("%s %d %.6f %.6f %.6f %.6f %.6f" % (name, number, region.merged().area() * d * d,
                                                  box.left * d, box.bottom * d, box.right * d, box.top * d))
