// Stand-in of overlib: popups on mouse-over.
function overlib(text) { return true; }
function nd() { return true; }
