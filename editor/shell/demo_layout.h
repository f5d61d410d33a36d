// A small layout built in memory: a few symbols on several layers, placed by
// references and an array, with every common kind of object.
#pragma once

namespace lom {

class Layout;

void BuildDemoLayout(Layout& layout);

}  // namespace lom
