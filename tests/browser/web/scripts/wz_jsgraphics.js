// Stand-in of wz_jsgraphics: a canvas that must exist; drawing calls are noted.
window.lomCalls = window.lomCalls || [];
function jsGraphics(id) {
  if (!document.getElementById(id)) throw new Error("jsGraphics: no canvas " + id);
  window.lomCalls.push("jsGraphics " + id);
}
["setColor", "setPrintable", "setFont", "drawLine", "drawPolyLine", "drawPolygon", "fillPolygon", "drawRect",
 "fillRect", "drawEllipse", "fillEllipse", "drawString", "drawImage", "paint"].forEach(function (name) {
  jsGraphics.prototype[name] = function () { window.lomCalls.push("jsGraphics." + name); };
});
