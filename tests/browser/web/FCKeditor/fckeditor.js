// Stand-in of the FCKeditor loader.
function FCKeditor(name) { this.InstanceName = name; }
FCKeditor.prototype.ReplaceTextarea = function () {
  if (!document.getElementsByName(this.InstanceName).length) throw new Error("FCKeditor: no field " + this.InstanceName);
};
