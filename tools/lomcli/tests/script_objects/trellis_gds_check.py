# klayout -b -r trellis_gds_check.py -rd gds=FILE: prints the layers with shapes, then
# "area A box X1 Y1 X2 Y2" of the merged shapes of layer 5 in micrometres.
import pya

layout = pya.Layout()
layout.read(gds)
top = layout.top_cells()[0]
layers = []
for index in layout.layer_indexes():
    if not top.begin_shapes_rec(index).at_end():
        info = layout.get_info(index)
        layers.append("%d/%d" % (info.layer, info.datatype))
print("layers " + " ".join(sorted(layers)))
region = pya.Region(top.begin_shapes_rec(layout.layer(5, 0))).merged()
box = region.bbox()
dbu = layout.dbu
print("area %.3f box %.3f %.3f %.3f %.3f" % (region.area() * dbu * dbu, box.left * dbu, box.bottom * dbu,
                                               box.right * dbu, box.top * dbu))
