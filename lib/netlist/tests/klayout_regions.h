// The head of the klayout scripts of the peer tests that compare our GDS-II
// file with a reference: both layouts read (ours from oursfile, the
// reference from reffile, given with -rd), and region(layout, layer), the
// merged region of a layer (empty where the layout has no such layer). A
// test writes it, then its own lines.
#pragma once

constexpr const char* kKlayoutRegions = R"(import pya
ours = pya.Layout()
ours.read(oursfile)
ref = pya.Layout()
ref.read(reffile)
def region(layout, layer):
    index = layout.find_layer(layer, 0)
    if index is None:
        return pya.Region()
    return pya.Region(layout.top_cell().begin_shapes_rec(index)).merged()
)";
