# Files replaced whole through a sibling and a rename.
tr2l_sources(tr2l_bt_wx replacefile.cpp)
